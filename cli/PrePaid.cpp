// tolvar-cli prepaid list|add|delete: the pre-paid checks (written by hand, posted by the
// payroll update like printed checks).
#include "cli/Cli.h"

#include "engine/core/TolvarGlobal.h"
#include "engine/cycle/PrePaidChecks.h"
#include "engine/database/CsvTransfer.h"

#include <QFile>

namespace {

// Prints one line per pre-paid check: employee, name, check number, date (or "no date") and net.
// The count comes last.
int List(QStringList args) {
    Cli::NoMoreArguments(args);
    Cli::OpenPayroll();
    const auto rows = PrePaidChecks::List(Cli::gConnection);
    for (const auto& r : rows)
        Cli::Out() << "Employee " << r.key.employee << " (" << r.employeeName << "), check "
                   << r.key.checkNumber << ", "
                   << (r.checkDate.isValid() ? r.checkDate.toString(Qt::ISODate) : QStringLiteral("no date"))
                   << ", net " << r.net.ToString() << Qt::endl;
    Cli::Out() << rows.size() << " pre-paid checks." << Qt::endl;
    return Cli::Success;
}

int Add(QStringList args) {
    const QString adjustments = Cli::TakeOption(args, QStringLiteral("--adjustments"));
    // --adjustments is taken first, so exactly the checks file must remain. Any extra word, an
    // unknown flag included, counts against the one and is refused.
    if (args.size() != 1)
        throw Cli::Refused{QStringLiteral("usage: tolvar-cli prepaid add FILE [--adjustments FILE]")};
    const QString checks = args.takeFirst();
    Cli::OpenPayroll();
    QStringList warnings;
    int added = 0;
    try {
        // Row by row: a file of any size costs the memory of a row.
        added = PrePaidChecks::ImportFiles(Cli::gConnection, checks, adjustments, &warnings);
    } catch (const TolvarError& e) {
        // A Refused error from the import becomes a Cli::Refused with " Nothing was added."
        // appended. Any other error is rethrown unchanged. Warnings are printed only once the
        // import has returned.
        if (e.Number() == ErrorNumber::Refused)
            throw Cli::Refused{e.Description() + QStringLiteral(" Nothing was added.")};
        throw;
    }
    for (const QString& w : warnings)
        Cli::Err() << w << Qt::endl;
    Cli::Out() << added << " pre-paid checks added." << Qt::endl;
    return Cli::Success;
}

int Delete(QStringList args) {
    const QString employee = Cli::TakeOption(args, QStringLiteral("--employee"));
    const QString check = Cli::TakeOption(args, QStringLiteral("--check"));
    Cli::NoMoreArguments(args);
    bool okEmployee = false, okCheck = false;
    // A missing option is empty and fails to parse, so both --employee and --check are required.
    // The check number is read as a long long, the employee as an int.
    const PrePaidChecks::Key key{employee.toInt(&okEmployee), check.toLongLong(&okCheck)};
    if (!okEmployee || !okCheck)
        throw Cli::Refused{QStringLiteral("usage: tolvar-cli prepaid delete --employee N --check N")};
    Cli::OpenPayroll();
    // Loading first gives a check that never existed its own refusal. A Delete that then returns
    // false means the row went away between the two calls, hence the second message.
    if (!PrePaidChecks::Load(Cli::gConnection, key))
        throw Cli::Refused{
            QStringLiteral("Employee %1 has no pre-paid check %2.").arg(key.employee).arg(key.checkNumber)};
    if (!PrePaidChecks::Delete(Cli::gConnection, key))
        throw Cli::Refused{QStringLiteral("Employee %1 has no pre-paid check %2 any more (the payroll update "
                                          "posted it meanwhile); nothing was deleted.")
                               .arg(key.employee)
                               .arg(key.checkNumber)};
    Cli::Out() << "Pre-paid check " << key.checkNumber << " of employee " << key.employee
               << " deleted with its adjustments." << Qt::endl;
    return Cli::Success;
}

// Dispatches on the first word and passes the remaining arguments on. A missing or unknown
// subcommand is refused with the combined usage.
int PrePaid(QStringList args) {
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    if (sub == QLatin1String("list")) return List(args);
    if (sub == QLatin1String("add")) return Add(args);
    if (sub == QLatin1String("delete")) return Delete(args);
    throw Cli::Refused{
        QStringLiteral("usage: tolvar-cli prepaid list | prepaid add FILE [--adjustments FILE] | "
                       "prepaid delete --employee N --check N")};
}

const bool registered = Cli::AddCommand(
    QStringLiteral("prepaid"), PrePaid,
    QStringLiteral("prepaid list | add FILE [--adjustments FILE] | delete --employee N --check N   "
                   "the pre-paid (hand-written) checks"));
} // namespace
