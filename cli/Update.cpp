// tolvar-cli run update: step 7 of the payroll run, the posting of the run's checks, behind the
// cycle grid's guard (except for a posting of pre-paid checks only, as the pre-paid list's POST
// opens it); --yes answers the roll-over question. The check date decides the period the
// checks are posted into.
#include "cli/Cli.h"

#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/cycle/CycleControl.h"
#include "engine/cycle/PayrollUpdate.h"

namespace Cli {

int UpdatePayroll(QStringList args) {
    pr7PayUpdate::Options options;
    const bool computer = TakeFlag(args, QStringLiteral("--computer"));
    const bool prePaid = TakeFlag(args, QStringLiteral("--prepaid"));
    NoMoreArguments(args);
    options.computerChecks = computer || !prePaid;
    options.prePaidChecks = prePaid;

    OpenPayroll();
    clsConnection& connection = Cli::gConnection;
    // The engine reads the cycle step again under the write lock; this says where it will post.
    const pr7PayUpdate::Posting posting = pr7PayUpdate::PostingPeriod(connection, options);
    NoProgress progress;
    pr7PayUpdate::Outcome outcome = pr7PayUpdate::UpdatePayroll(connection, options, progress);
    if (outcome.rollNeeded != pr7PayUpdate::Period::None) {
        // Without --yes the question refuses the command with its own text.
        if (ShowError(pr7PayUpdate::RollQuestion(outcome.rollNeeded), MsgStyle::YesNo,
                      pr7PayUpdate::Caption) != MsgAnswer::Yes)
            return Refusal;
        options.allowRoll = true;
        outcome = pr7PayUpdate::UpdatePayroll(connection, options, progress);
    }
    if (outcome.failure) ShowMessage(*outcome.failure);
    if (outcome.refused) {
        Err() << outcome.refusal << Qt::endl;
        return Refusal;
    }
    if (outcome.done || outcome.posted > 0) {
        const QString where = pr7PayUpdate::PostingText(posting, options);
        if (!where.isEmpty()) Out() << where << Qt::endl;
    }
    Out() << (outcome.rolled ? "Rolled the to-date figures into the new period. " : "") << outcome.posted
          << " checks posted. Cycle step " << CycleControl::ReadCycleState(Cli::gConnection).step << "."
          << Qt::endl;
    for (const QString& notice : outcome.notices)
        Err() << notice << Qt::endl;
    if (!outcome.refusal.isEmpty()) Err() << outcome.refusal << Qt::endl;
    return outcome.done ? Success : Failure;
}

} // namespace Cli
