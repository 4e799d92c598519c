// tolvar-cli run checks: step 5 of the payroll run, the checks of the run's companies printed
// to a text file (standard output by default), a PDF file or an installed printer, behind the
// same guard and reprint question as the payroll cycle grid.
#include "cli/Cli.h"

#include "cli/Pages.h"
#include "engine/core/Progress.h"
#include "engine/core/ReportSink.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/cycle/CheckPrinting.h"
#include "engine/cycle/CycleControl.h"

#include <algorithm>

namespace Cli {

namespace {
// "N" or "N:FIRST".
pr5PrintChecks::Choice ParseCompany(const QString& text, const QList<pr5PrintChecks::CompanyRow>& rows) {
    const QStringList parts = text.split(QLatin1Char(':'));
    bool ok = parts.size() <= 2;
    pr5PrintChecks::Choice choice;
    if (ok) choice.companyNumber = parts[0].toInt(&ok);
    if (!ok) throw Refused{QStringLiteral("--company needs N or N:FIRST: %1").arg(text)};
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const pr5PrintChecks::CompanyRow& r) {
        return r.companyNumber == choice.companyNumber;
    });
    if (row == rows.end())
        throw Refused{QStringLiteral("Company %1 has no checks in this run.").arg(choice.companyNumber)};
    if (!row->valid) throw Refused{row->Label()};
    choice.firstCheck = row->firstCheck;
    if (parts.size() == 2) {
        const qint64 first = parts[1].toLongLong(&ok);
        if (!ok)
            throw Refused{QStringLiteral("The first check number must be a whole number from 1 to %1: %2")
                              .arg(pr5PrintChecks::LastCheckNumber)
                              .arg(parts[1])};
        if (const QString problem =
                pr5PrintChecks::NumberingProblem(Cli::gConnection, choice.companyNumber, first);
            !problem.isEmpty())
            throw Refused{problem};
        choice.firstCheck = int(first);
    }
    // A run from below the last used number gives numbers again: asked, so only --yes goes on.
    if (const auto used =
            pr5PrintChecks::UsedNumbers(Cli::gConnection, choice.companyNumber, choice.firstCheck)) {
        ShowError(pr5PrintChecks::ReuseQuestion(*used),
                  MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, pr5PrintChecks::Caption);
        choice.reuseNumbers = true;
    }
    return choice;
}
} // namespace

int PrintChecks(QStringList args) {
    QStringList companies;
    for (QString c; !(c = TakeOption(args, QStringLiteral("--company"))).isEmpty();)
        companies << c;
    const QString out = TakeOption(args, QStringLiteral("--out"));
    const QString pdf = TakeOption(args, QStringLiteral("--pdf"));
    const QString printer = TakeOption(args, QStringLiteral("--printer"));
    NoMoreArguments(args);
    if (int(!out.isEmpty()) + int(!pdf.isEmpty()) + int(!printer.isEmpty()) > 1)
        throw Refused{QStringLiteral("Give one of --out, --pdf and --printer.")};

    OpenPayroll();
    clsConnection& connection = Cli::gConnection;
    const int step = CycleControl::ReadCycleState(Cli::gConnection).step;
    if (!Allowed(CycleControl::PrintChecksGuard(step))) return Refusal;
    const QList<pr5PrintChecks::CompanyRow> rows = pr5PrintChecks::LoadCompanies(connection);
    if (rows.isEmpty()) throw Refused{pr5PrintChecks::NoChecksText};
    QList<pr5PrintChecks::Choice> choices;
    for (const QString& c : companies)
        choices << ParseCompany(c, rows);
    if (companies.isEmpty())
        for (const auto& row : rows)
            if (row.valid) choices << pr5PrintChecks::Choice{row.companyNumber, row.firstCheck};
    std::shared_ptr<ReportDevice> device;
    if (!printer.isEmpty()) {
        device = Pages::Module().find(printer);
        if (!device)
            throw Refused{QStringLiteral("No printer is named %1; printers: %2")
                              .arg(printer, Pages::Module().names().join(QStringLiteral(", ")))};
    } else if (!pdf.isEmpty()) {
        device = Pages::Module().pdf(pdf);
    } else {
        auto text = std::make_shared<PlainTextDevice>(out.isEmpty() ? QStringLiteral("-") : out);
        // The file holds every page whose check got its number, even when the run stops early.
        text->SetWriteThrough(true);
        device = text;
    }

    NoProgress progress;
    Out().flush();
    // Refused (nothing printed) when another program holds the run lock or has moved the step
    // since it was read above.
    const auto outcome = pr5PrintChecks::PrintChecks(connection, *device, choices, progress, step);
    for (const Message& failure : outcome.failures)
        ShowMessage(failure);
    // The summary goes with the messages when the checks themselves go to standard output.
    QTextStream& summary = out.isEmpty() && pdf.isEmpty() && printer.isEmpty() ? Err() : Out();
    for (const auto& result : outcome.companies) {
        summary << "Company " << result.companyNumber << ": " << result.printed << " checks";
        if (result.printed > 0) summary << ", numbers " << result.firstNumber << " to " << result.lastNumber;
        if (result.skipped > 0) summary << ", " << result.skipped << " skipped (no employee)";
        summary << "." << Qt::endl;
        for (const QString& notice : result.notices)
            Err() << notice << Qt::endl;
    }
    summary << "Cycle step " << CycleControl::ReadCycleState(Cli::gConnection).step << "." << Qt::endl;
    return outcome.failed == 0 ? Success : Failure;
}

} // namespace Cli
