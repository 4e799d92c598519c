// tolvar-cli run update: step 7 of the payroll run, the posting of the run's checks, behind the
// cycle grid's guard (except for a posting of pre-paid checks only, as the pre-paid list's POST
// opens it); --yes answers the roll-over question.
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
    if (options.computerChecks &&
        !CycleControl::MayUpdateFiles(CycleControl::ReadCycleState(Cli::gConnection).step))
        return Refusal;
    NoProgress progress;
    const pr7PayUpdate::Outcome outcome = pr7PayUpdate::UpdatePayroll(connection, options, progress);
    Out() << (outcome.rolled ? "Rolled the to-date figures into the new period. " : "") << outcome.posted
          << " checks posted. Cycle step " << CycleControl::ReadCycleState(Cli::gConnection).step << "."
          << Qt::endl;
    return outcome.done ? Success : Failure;
}

} // namespace Cli
