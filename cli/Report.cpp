// tolvar-cli report NAME [--out FILE] [--pdf FILE] [--condense]
// Prints a report the way the viewer prints it: to a plain text file (standard output by
// default: each line right-trimmed, a form feed before each new page) or to a PDF file.
#include "cli/Cli.h"

#include "engine/reports/ReportCatalog.h"
#include "print/PrintDevices.h"

namespace {
int Report(QStringList args) {
    const QString out = Cli::TakeOption(args, QStringLiteral("--out"));
    const QString pdf = Cli::TakeOption(args, QStringLiteral("--pdf"));
    const bool condense = Cli::TakeFlag(args, QStringLiteral("--condense"));
    if (args.isEmpty())
        throw Cli::Refused{
            QStringLiteral("Name a report: %1").arg(Reports::Names().join(QStringLiteral(", ")))};
    const QString name = args.takeFirst();
    Cli::NoMoreArguments(args);
    if (!out.isEmpty() && !pdf.isEmpty())
        throw Cli::Refused{QStringLiteral("Give --out or --pdf, not both.")};
    const Reports::Runner run = Reports::Find(name);
    if (!run)
        throw Cli::Refused{QStringLiteral("Unknown report %1; reports: %2")
                               .arg(name, Reports::Names().join(QStringLiteral(", ")))};
    Cli::OpenPayroll();
    ReportOutput output;
    output.printer = pdf.isEmpty() ? std::shared_ptr<ReportDevice>(std::make_shared<PlainTextDevice>(
                                         out.isEmpty() ? QStringLiteral("-") : out))
                                   : PrintDevices::Pdf(pdf);
    output.condense = condense;
    Cli::Out().flush();
    clsReport::StartFromMenu();
    run(output);
    if (!pdf.isEmpty()) Cli::Err() << "Wrote " << pdf << Qt::endl;
    return Cli::Success;
}

const bool registered = Cli::AddCommand(
    QStringLiteral("report"), Report,
    QStringLiteral("report NAME [--out FILE] [--pdf FILE] [--condense]   print a report as text or PDF"));
} // namespace
