// tolvar-cli run start|calc: the payroll run's first steps, behind the same guards and
// questions as the payroll cycle grid.
#include "cli/Cli.h"

#include "engine/cycle/CycleControl.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/cycle/PayrollStart.h"
#include "engine/cycle/RunSummary.h"

#include <QDate>

// A refused guard shows its refusal, when it has text, and answers false. Otherwise each question
// is asked in order, and the first answer other than Yes stops with false. A guard with no
// questions is allowed. DefaultButton2 makes No the default answer.
bool Cli::Allowed(const CycleControl::Guard& guard) {
    if (guard.refused) {
        if (!guard.refusal.isEmpty()) ShowError(guard.refusal, MsgStyle::OK, guard.title);
        return false;
    }
    // Without --yes a question refuses the command with its own text.
    for (const QString& question : guard.questions)
        if (ShowError(question, MsgStyle::YesNo | MsgStyle::DefaultButton2, CycleControl::Caption) !=
            MsgAnswer::Yes)
            return false;
    return true;
}

namespace {

// A required date. A missing option and a malformed one are refused with different texts.
QDate TakeDate(QStringList& args, const QString& name) {
    const QString text = Cli::TakeOption(args, name);
    if (text.isEmpty()) throw Cli::Refused{QStringLiteral("%1 YYYY-MM-DD is needed.").arg(name)};
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) throw Cli::Refused{QStringLiteral("%1 needs a date YYYY-MM-DD: %2").arg(name, text)};
    return date;
}

// Everything given is parsed and checked before the payroll is opened. Then the guard is built
// from the current cycle step, the settings are saved and the transactions are processed.
int Start(QStringList args) {
    pr1PayStart::StartSettings settings;
    settings.periodEndingDate = TakeDate(args, QStringLiteral("--period"));
    settings.checkDate = TakeDate(args, QStringLiteral("--check-date"));
    const QString week = Cli::TakeOption(args, QStringLiteral("--week"));
    settings.biWeekly = Cli::TakeFlag(args, QStringLiteral("--biweekly"));
    Cli::NoMoreArguments(args);
    if (week.isEmpty()) {
        // Without --week the cycle week comes from the period ending date. A week that is given
        // must be a number from 1 to 5.
        settings.cycleWeek = pr1PayStart::CycleWeekFromDate(settings.periodEndingDate);
    } else {
        bool ok = false;
        settings.cycleWeek = week.toInt(&ok);
        if (!ok || settings.cycleWeek < 1 || settings.cycleWeek > 5)
            throw Cli::Refused{QStringLiteral("--week needs a cycle week from 1 to 5: %1").arg(week)};
    }

    // Dates that cannot be right are refused before any question is asked.
    if (const QString problem = pr1PayStart::CheckDateProblem(settings); !problem.isEmpty())
        throw Cli::Refused{problem};
    Cli::OpenPayroll();
    // Refusal is returned when the guard refuses or a question gets no Yes, and then nothing is
    // saved.
    if (!Cli::Allowed(CycleControl::StartNewCycleGuard(CycleControl::ReadCycleState(Cli::gConnection).step)))
        return Cli::Refusal;
    // The settings are saved before the transactions are processed.
    pr1PayStart::SaveSettings(Cli::gConnection, settings);
    Cli::LineProgress progress;
    const auto result = pr1PayProcess::Process_Transactions(Cli::gConnection, progress);
    Cli::Out() << "Payroll run started for the period ending "
               << settings.periodEndingDate.toString(Qt::ISODate) << " (cycle week " << settings.cycleWeek
               << (settings.biWeekly ? ", bi-weekly" : "") << "): " << result.transactions
               << " transactions for " << result.employeesPaid << " employees. Cycle step 1." << Qt::endl;
    return Cli::Success;
}

int Calc(QStringList args) {
    Cli::NoMoreArguments(args);
    Cli::OpenPayroll();
    // This one reading of the step serves both the guard and Calculate.
    const int step = CycleControl::ReadCycleState(Cli::gConnection).step;
    if (!Cli::Allowed(CycleControl::CalculatePayrollGuard(step))) return Cli::Refusal;
    Cli::LineProgress progress;
    // The calculation reads the step again inside its own write transaction and refuses when
    // another program moved it meanwhile; the warnings (checks to look at before printing)
    // come out through the closing notice.
    const auto outcome = pr4PayCalc::Calculate(Cli::gConnection, progress, step);
    // The message is shown, and any warnings written, before the refusal check, so a refused
    // calculation still reports them.
    if (outcome.message) ShowMessage(*outcome.message);
    if (!outcome.warnings.IsEmpty()) {
        // Written as it is read: the notice can hold a line for every employee of a large run.
        // Each line is cleaned as every message is.
        Cli::Err() << pr4PayCalc::Caption << ": ";
        bool first = true;
        // Called once per warning line. The flag puts a newline between lines but none before the
        // first, so the output reads "Caption: line1", then "line2" on the next line.
        pr4PayCalc::WarningText(outcome.warnings, [&first](const QString& line) {
            if (!first) Cli::Err() << '\n';
            first = false;
            Cli::Err() << LogError::BuildMessage(line, nullptr);
        });
        Cli::Err() << Qt::endl;
    }
    if (outcome.refused) return Cli::Refusal;
    // The step is read again here because the calculation moves it.
    const RunSummary::Figures figures = RunSummary::Read(Cli::gConnection);
    Cli::Out() << figures.checks << " checks, gross " << figures.gross.ToString() << ", net "
               << figures.net.ToString() << ". Cycle step "
               << CycleControl::ReadCycleState(Cli::gConnection).step << "." << Qt::endl;
    // Success only when both the payroll and the taxes were done. Otherwise the figures are still
    // printed but the result is Failure.
    return outcome.payrollDone && outcome.taxesDone ? Cli::Success : Cli::Failure;
}

// checks, update and ach are handed with the remaining arguments to Cli::PrintChecks,
// Cli::UpdatePayroll and Cli::MakeAchFile.
int Run(QStringList args) {
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    if (sub == QLatin1String("start")) return Start(args);
    if (sub == QLatin1String("calc")) return Calc(args);
    if (sub == QLatin1String("checks")) return Cli::PrintChecks(args);
    if (sub == QLatin1String("update")) return Cli::UpdatePayroll(args);
    if (sub == QLatin1String("ach")) return Cli::MakeAchFile(args);
    throw Cli::Refused{QStringLiteral(
        "usage: tolvar-cli run start --period YYYY-MM-DD --check-date YYYY-MM-DD "
        "[--week N] [--biweekly] | run calc | run checks [--company N[:FIRST]]... "
        "[--out FILE | --pdf FILE | --printer NAME] | run ach --out FILE [--effective-date YYYY-MM-DD] "
        "[--balanced] | run update [--computer] [--prepaid]")};
}

const bool registered = Cli::AddCommand(
    QStringLiteral("run"), Run,
    QStringLiteral(
        "run start --period YYYY-MM-DD --check-date YYYY-MM-DD [--week N] [--biweekly] | run calc | "
        "run checks [--company N[:FIRST]]... [--out FILE | --pdf FILE | --printer NAME] | "
        "run ach --out FILE [--effective-date YYYY-MM-DD] [--balanced] | "
        "run update [--computer] [--prepaid]   start, calculate (again at steps 3 and 4, with --yes), print "
        "the checks of, write the direct deposit file of or "
        "post the payroll run"));

} // namespace
