// tolvar-cli report NAME [options] [--out FILE] [--pdf FILE] [--condense]
// Prints a report the way the viewer prints it: to a plain text file (standard output by
// default: each line right-trimmed, a form feed before each new page) or to a PDF file.
#include "cli/Cli.h"

#include "cli/Pages.h"
#include "engine/core/ReportSink.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/reports/ReportCatalog.h"
#include "engine/reports/cls941.h"
#include "engine/reports/clsCheckHistory.h"
#include "engine/reports/clsRoster.h"

#include <QDate>
#include <functional>
#include <optional>

namespace {
// A missing option gives the fallback. Otherwise the text must be an ISO date: 2026-02-30 is not
// valid and is refused.
QDate DateOption(QStringList& args, const QString& name, const QDate& fallback) {
    const QString text = Cli::TakeOption(args, name);
    if (text.isEmpty()) return fallback;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw Cli::Refused{QStringLiteral("%1 takes a date as YYYY-MM-DD, not %2").arg(name, text)};
    return date;
}

// The report's own options, taken from args; the runner that writes it with them.
std::function<void(const ReportOutput&)> WithOptions(const QString& name, QStringList& args) {
    // CheckHistory and Roster names match in any case, 941 exactly. Each branch takes its own
    // options out of args now, so Report's NoMoreArguments afterwards sees only what no report
    // used. Every value is captured by copy, so the runner can be called after parsing ends.
    if (name.compare(QLatin1String(clsCheckHistory::Name), Qt::CaseInsensitive) == 0) {
        // The dates default to the current calendar year, January 1 to December 31. An empty
        // --from-id is passed on as given, while --to-id defaults to eighteen Z's as the top of
        // the range.
        const int year = QDate::currentDate().year();
        const QString fromId = Cli::TakeOption(args, QStringLiteral("--from-id"));
        QString toId = Cli::TakeOption(args, QStringLiteral("--to-id"));
        if (toId.isEmpty()) toId = QString(18, QLatin1Char('Z'));
        const QDate from = DateOption(args, QStringLiteral("--from"), QDate(year, 1, 1));
        const QDate to = DateOption(args, QStringLiteral("--to"), QDate(year, 12, 31));
        const bool byDepartment = Cli::TakeFlag(args, QStringLiteral("--by-department"));
        const bool totalsOnly = Cli::TakeFlag(args, QStringLiteral("--totals-only"));
        return [=](const ReportOutput& output) {
            RunCheckHistory(Cli::gConnection, fromId, toId, from, to, byDepartment, totalsOnly, output);
        };
    }
    if (name.compare(QLatin1String(clsRoster::Name), Qt::CaseInsensitive) == 0) {
        const QString selection = Cli::TakeOption(args, QStringLiteral("--selection"));
        const QStringList choices{QStringLiteral("all"), QStringLiteral("active"),
                                  QStringLiteral("terminated")};
        // Matched after lowering the case: all is 0, active 1, terminated 2, and an empty
        // selection is 0. Anything else makes indexOf return -1 and is refused.
        const int index = selection.isEmpty() ? 0 : int(choices.indexOf(selection.toLower()));
        if (index < 0) throw Cli::Refused{QStringLiteral("--selection is all, active or terminated")};
        return [=](const ReportOutput& output) { clsRoster::Create(Cli::gConnection, index, output); };
    }
    if (name == QLatin1String(cls941::Name)) {
        const QString quarterText = Cli::TakeOption(args, QStringLiteral("--quarter"));
        const QString yearText = Cli::TakeOption(args, QStringLiteral("--year"));
        const QString companyText = Cli::TakeOption(args, QStringLiteral("--company"));
        const QString limitText = Cli::TakeOption(args, QStringLiteral("--state-max"));
        bool ok = false;
        // An empty --quarter or --year fails toInt, so both are required. A year must lie from
        // 1900 to 9999.
        const int quarter = quarterText.toInt(&ok);
        if (!ok || quarter < 1 || quarter > 4)
            throw Cli::Refused{QStringLiteral("--quarter takes 1, 2, 3 or 4")};
        const int year = yearText.toInt(&ok);
        if (!ok || year < 1900 || year > 9999)
            throw Cli::Refused{QStringLiteral("--year takes a year such as 2026")};
        // An empty --company means 0 and leaves ok as the year check set it, which is true by
        // then. Negative company numbers are refused.
        const qint64 company = companyText.isEmpty() ? 0 : companyText.toLongLong(&ok);
        if (!ok || company < 0) throw Cli::Refused{QStringLiteral("--company takes a company number")};
        std::optional<Money> limit;
        if (!limitText.isEmpty()) {
            // Parse gives no value for text it cannot read. That text is refused, as is a negative
            // amount; zero is accepted.
            limit = Money::Parse(limitText);
            if (!limit || *limit < Money())
                throw Cli::Refused{QStringLiteral("--state-max takes an amount such as 7000")};
        }
        return [=](const ReportOutput& output) {
            // A limit given is kept in the control table, as the dialog keeps it.
            if (limit) StoreStateMaximum(Cli::gConnection, *limit);
            Run941(Cli::gConnection, quarter, year, company,
                   limit ? *limit : StoredStateMaximum(Cli::gConnection), output);
        };
    }
    // Any other name is looked up in the report catalog. An unknown name is refused with the list
    // of known reports.
    const Reports::Runner run = Reports::Find(name);
    if (!run)
        throw Cli::Refused{QStringLiteral("Unknown report %1; reports: %2")
                               .arg(name, Reports::Names().join(QStringLiteral(", ")))};
    return [=](const ReportOutput& output) { run(Cli::gConnection, output); };
}

// The output flags are taken first, then the report name and its own options, then any leftover is
// refused. Two outputs are refused before the payroll is opened.
int Report(QStringList args) {
    const QString out = Cli::TakeOption(args, QStringLiteral("--out"));
    const QString pdf = Cli::TakeOption(args, QStringLiteral("--pdf"));
    const bool condense = Cli::TakeFlag(args, QStringLiteral("--condense"));
    if (args.isEmpty())
        throw Cli::Refused{
            QStringLiteral("Name a report: %1").arg(Reports::Names().join(QStringLiteral(", ")))};
    const QString name = args.takeFirst();
    const auto run = WithOptions(name, args);
    Cli::NoMoreArguments(args);
    if (!out.isEmpty() && !pdf.isEmpty())
        throw Cli::Refused{QStringLiteral("Give --out or --pdf, not both.")};
    Cli::OpenPayroll();
    ReportOutput output;
    // Without --pdf the report goes to a PlainTextDevice for --out, or for "-" when no --out is
    // given. Only --pdf loads the pages module, which raises error 482 when it is missing.
    output.printer = pdf.isEmpty() ? std::shared_ptr<ReportDevice>(std::make_shared<PlainTextDevice>(
                                         out.isEmpty() ? QStringLiteral("-") : out))
                                   : Cli::Pages::Module().pdf(pdf);
    output.condense = condense;
    // Anything already buffered on standard output is written before the report's device starts
    // writing.
    Cli::Out().flush();
    run(output);
    // Written to standard error.
    if (!pdf.isEmpty()) Cli::Err() << "Wrote " << pdf << Qt::endl;
    return Cli::Success;
}

const bool registered = Cli::AddCommand(
    QStringLiteral("report"), Report,
    QStringLiteral("report NAME [--out FILE] [--pdf FILE] [--condense]   print a report as text or PDF\n"
                   "      CheckHistory [--from-id A] [--to-id B] [--from DATE] [--to DATE] [--by-department] "
                   "[--totals-only]\n"
                   "      Roster [--selection all|active|terminated]\n"
                   "      941 --quarter Q --year Y [--company N] [--state-max AMOUNT]"));
} // namespace
