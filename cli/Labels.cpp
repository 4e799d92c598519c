// tolvar-cli labels [--from-id A] [--to-id B] [--shift-down N] [--shift-right N] --pdf FILE
// Prints the mailing labels of the employees from ID A to ID B (default: every ID of digits
// and capitals) to a PDF file, the top margin moved down N lines and every label column
// moved right N characters (negative numbers move up and left).
#include "cli/Cli.h"

#include "cli/Pages.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/reports/MailingLabels.h"

namespace {
int IntOption(QStringList& args, const QString& name) {
    const QString text = Cli::TakeOption(args, name);
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -99 || value > 99)
        throw Cli::Refused{QStringLiteral("%1 takes a whole number from -99 to 99, not %2").arg(name, text)};
    return value;
}

int PrintLabels(QStringList args) {
    QString from = Cli::TakeOption(args, QStringLiteral("--from-id"));
    QString to = Cli::TakeOption(args, QStringLiteral("--to-id"));
    MailingLabels::Shifts shifts;
    shifts.top = IntOption(args, QStringLiteral("--shift-down"));
    shifts.column.fill(IntOption(args, QStringLiteral("--shift-right")));
    const QString pdf = Cli::TakeOption(args, QStringLiteral("--pdf"));
    Cli::NoMoreArguments(args);
    if (pdf.isEmpty()) throw Cli::Refused{QStringLiteral("Name the PDF file: --pdf FILE")};
    if (from.trimmed().isEmpty()) from = QString(18, QLatin1Char('0'));
    if (to.trimmed().isEmpty()) to = QString(18, QLatin1Char('Z'));
    Cli::OpenPayroll();
    const auto labels = MailingLabels::Labels(Cli::gConnection, from.toUpper(), to.toUpper(), shifts);
    const Cli::Pages::Table& pages = Cli::Pages::Module();
    pages.printPlaced(pages.pdfPrinterName(), pdf, QStringLiteral("Mailing Labels"), labels,
                      MailingLabels::FontSize);
    Cli::Out() << labels.size() / 3 << " labels" << Qt::endl;
    Cli::Err() << "Wrote " << pdf << Qt::endl;
    return Cli::Success;
}

const bool registered = Cli::AddCommand(
    QStringLiteral("labels"), PrintLabels,
    QStringLiteral(
        "labels [--from-id A] [--to-id B] [--shift-down N] [--shift-right N] --pdf FILE   mailing labels"));
} // namespace
