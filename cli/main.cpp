// tolvar-cli [--data-folder DIR] [--user NAME] [--yes] COMMAND [ARGS]
#include "cli/Cli.h"

#include "database/Schema.h"
#include "shell/TolvarGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <functional>

namespace Cli {

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err() {
    static QTextStream err(stderr);
    return err;
}

int CliPresenter::Show(const QString& text, int buttons, const QString& title) {
    const int kind = buttons & 7;
    if (kind == 4 || kind == 3) {
        if (yes) return MsgAnswer::Yes;
        throw Refused{text};
    }
    Err() << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) << text << Qt::endl;
    return MsgAnswer::OK;
}

QString TakeOption(QStringList& args, const QString& name) {
    const qsizetype i = args.indexOf(name);
    if (i < 0) return QString();
    if (i + 1 >= args.size()) throw Refused{QStringLiteral("%1 needs a value.").arg(name)};
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool TakeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

void NoMoreArguments(const QStringList& args) {
    if (!args.isEmpty()) throw Refused{QStringLiteral("Unexpected argument: %1").arg(args.first())};
}

void OpenPayroll() {
    const int rc = TolvarGlobal::gConnection.OpenDB(TolvarGlobal::CurrentUser, TolvarGlobal::PayrollDatabasePath,
                                                    clsConnection::ModeShareDenyNone);
    if (rc != 0)
        throw TolvarError(rc, QStringLiteral("Error openning PR Database (%1): %2 %3")
                                  .arg(TolvarGlobal::PayrollDatabasePath)
                                  .arg(rc)
                                  .arg(TolvarGlobal::gConnection.LastError()));
    Schema::ApplyStartupUpgrades(TolvarGlobal::gConnection);
}

int Init(QStringList args) {
    const bool demo = TakeFlag(args, QStringLiteral("--demo"));
    NoMoreArguments(args);
    if (demo) throw Refused{QStringLiteral("Demo data is not available in this build.")};
    if (QFileInfo::exists(TolvarGlobal::PayrollDatabasePath))
        throw Refused{QStringLiteral("A payroll database exists already: %1").arg(TolvarGlobal::PayrollDatabasePath)};
    QDir().mkpath(TolvarGlobal::DataFolder);
    Schema::CreatePayrollDatabase(TolvarGlobal::PayrollDatabasePath);
    Out() << "Created " << TolvarGlobal::PayrollDatabasePath << Qt::endl;
    return Success;
}

int Status(QStringList args) {
    NoMoreArguments(args);
    Out() << "Data folder: " << TolvarGlobal::DataFolder << Qt::endl;
    Out() << "Payroll database: " << TolvarGlobal::PayrollDatabasePath << Qt::endl;
    OpenPayroll();
    QSqlQuery q = Db::Exec(TolvarGlobal::gConnection.cn(),
                           QStringLiteral("SELECT CycleStep, CycleStepDateStamp FROM Control LIMIT 1"));
    if (q.next()) {
        Out() << "Cycle step: " << q.value(0).toInt() << Qt::endl;
        Out() << "Cycle step time stamp: " << (q.value(1).isNull() ? QStringLiteral("(none)") : q.value(1).toString())
              << Qt::endl;
    } else {
        Out() << "Cycle step: (no Control row)" << Qt::endl;
    }
    return Success;
}

} // namespace Cli

namespace {
int Usage() {
    Cli::Err() << "usage: tolvar-cli [--data-folder DIR] [--user NAME] [--yes] COMMAND [ARGS]\n"
                  "commands:\n"
                  "  init [--demo]                   create tolvar.db in the data folder\n"
                  "  status                          data folder, database and payroll cycle step\n"
                  "  import TABLE FILE [--replace]   add the rows of a CSV file to TABLE\n"
                  "  export TABLE [FILE]             write TABLE as CSV\n"
               << Qt::flush;
    return Cli::Refusal;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tolvar"));
    QStringList args = app.arguments().mid(1);
    Cli::CliPresenter presenter;
    LogError::SetPresenter(&presenter);
    const QMap<QString, std::function<int(QStringList)>> commands{
        {QStringLiteral("init"), Cli::Init},     {QStringLiteral("status"), Cli::Status},
        {QStringLiteral("import"), Cli::Import}, {QStringLiteral("export"), Cli::Export},
    };
    try {
        const QString folder = Cli::TakeOption(args, QStringLiteral("--data-folder"));
        const QString user = Cli::TakeOption(args, QStringLiteral("--user"));
        presenter.yes = Cli::TakeFlag(args, QStringLiteral("--yes"));
        if (args.isEmpty() || !commands.contains(args.first())) return Usage();
        TolvarGlobal::CurrentUser = user.isEmpty() ? TolvarGlobal::LogonUserName() : user;
        TolvarGlobal::ResolveDataFolder(folder);
        const QString command = args.takeFirst();
        const int status = commands.value(command)(args);
        Cli::Out().flush();
        return status;
    } catch (const Cli::Refused& refused) {
        Cli::Out().flush();
        Cli::Err() << refused.message << Qt::endl;
        return Cli::Refusal;
    } catch (const TolvarError& error) {
        Cli::Out().flush();
        Cli::Err() << error.Description() << " (error " << error.Number() << ")" << Qt::endl;
        return error.Number() == ErrorNumber::Refused ? Cli::Refusal : Cli::Failure;
    }
}
