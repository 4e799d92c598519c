// tolvar-cli import-sibling companies|departments [--replace | --clear] [--from FILE]
//            sibling-sample [FILE]
#include "cli/Cli.h"

#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/masters/SiblingImport.h"

namespace Cli {
namespace {

// Takes the flags and --from first, so they may stand anywhere among the arguments, then the one
// kind word. The kind picks companies or departments. The path falls back to the stored sibling
// setting. A clear is asked about before anything is written, then the import runs. Every message
// and the summary are printed whether or not the import committed.
int ImportSibling(QStringList args) {
    const QString usage =
        QStringLiteral("usage: import-sibling companies|departments [--replace | --clear] [--from FILE]");
    SiblingImport::Options options;
    options.replace = TakeFlag(args, QStringLiteral("--replace"));
    options.clear = TakeFlag(args, QStringLiteral("--clear"));
    QString path = TakeOption(args, QStringLiteral("--from"));
    // A command with no kind named is refused with the usage text. So is a command that gives both
    // --replace and --clear.
    if (args.isEmpty() || (options.replace && options.clear)) throw Refused{usage};
    const QString what = args.takeFirst();
    NoMoreArguments(args);
    SiblingImport::Kind kind;
    if (what == QLatin1String("companies"))
        kind = SiblingImport::Kind::Companies;
    else if (what == QLatin1String("departments"))
        kind = SiblingImport::Kind::Departments;
    else
        throw Refused{usage};
    // An empty or all-space path is reported with InvalidInputText and ends in Failure, not in a
    // Refused. The trimmed path is what Look and Import receive.
    if (path.isEmpty()) path = SiblingImport::SiblingDatabasePath();
    if (path.trimmed().isEmpty()) {
        Err() << SiblingImport::InvalidInputText << Qt::endl;
        return Failure;
    }
    OpenPayroll();
    // Clearing deletes rows: asked first, with how many (refused without --yes).
    if (options.clear) {
        // Look gets the same trimmed path, kind and options as Import, so the question describes
        // the rows this import would clear. Any answer but Yes returns Failure before Import runs.
        const SiblingImport::Preview preview =
            SiblingImport::Look(Cli::gConnection, path.trimmed(), kind, options);
        if (ShowError(SiblingImport::Question(kind, options, preview),
                      MsgStyle::YesNo | MsgStyle::DefaultButton2,
                      QLatin1String(SiblingImport::MessageTitle)) != MsgAnswer::Yes)
            return Failure;
    }
    const SiblingImport::Result result =
        SiblingImport::Import(Cli::gConnection, path.trimmed(), kind, options);
    for (const QString& message : result.messages)
        Out() << message << Qt::endl;
    Out() << result.Summary(kind) << Qt::endl;
    // Success only when the import committed, even though its messages and summary were printed
    // either way.
    return result.committed ? Success : Failure;
}

int SiblingSample(QStringList args) {
    // With no FILE the sample goes into the data folder under TolvarGlobal::SiblingFileName. More
    // than one argument is refused by NoMoreArguments.
    const QString path = args.isEmpty() ? Cli::Paths.dataFolder + QLatin1String(TolvarGlobal::SiblingFileName)
                                        : args.takeFirst();
    NoMoreArguments(args);
    SiblingImport::WriteSampleSibling(path);
    Out() << "Created the sample Brenmar database " << path << Qt::endl;
    return Success;
}

// Each command is registered while the program's statics are initialized, through the
// namespace-scope bool. The last string is the help line.
const bool importRegistered =
    AddCommand(QStringLiteral("import-sibling"), ImportSibling,
               QStringLiteral("import-sibling companies|departments [--replace | --clear] [--from FILE]   "
                              "copy the Brenmar owners or buildings (default FILE: the Brenmar setting)"));
const bool sampleRegistered =
    AddCommand(QStringLiteral("sibling-sample"), SiblingSample,
               QStringLiteral("sibling-sample [FILE]   write a small Brenmar database to try the import on "
                              "(default: brenmar.db in the data folder)"));

} // namespace
} // namespace Cli
