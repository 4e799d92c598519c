// tolvar-cli run ach: the run's direct deposit file for the bank, after the checks are printed
// and before the update. A second file for the same run is asked about first (--yes answers).
#include "cli/Cli.h"

#include "engine/cycle/AchFile.h"

#include <QDate>

namespace Cli {

int MakeAchFile(QStringList args) {
    AchFile::Options options;
    const QString out = TakeOption(args, QStringLiteral("--out"));
    const QString effective = TakeOption(args, QStringLiteral("--effective-date"));
    options.balanced = TakeFlag(args, QStringLiteral("--balanced"));
    NoMoreArguments(args);
    if (out.isEmpty()) throw Refused{QStringLiteral("run ach needs --out FILE.")};
    if (!effective.isEmpty()) {
        options.effectiveDate = QDate::fromString(effective, Qt::ISODate);
        if (!options.effectiveDate.isValid())
            throw Refused{QStringLiteral("--effective-date needs a date YYYY-MM-DD: %1").arg(effective)};
    }
    OpenPayroll();
    clsConnection& connection = Cli::gConnection;
    AchFile::Outcome outcome = AchFile::Write(connection, out, options);
    if (outcome.madeBefore) {
        // Asked: refused without --yes, made again with it.
        ShowError(outcome.refusal, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2,
                  AchFile::Caption);
        options.again = true;
        outcome = AchFile::Write(connection, out, options);
    }
    if (!outcome.written) {
        Err() << outcome.refusal << Qt::endl;
        return Refusal;
    }
    Out() << "Direct deposit file " << out << " (file ID " << outcome.modifier
          << "): " << AchFile::Summary(outcome) << "." << Qt::endl;
    return Success;
}

} // namespace Cli
