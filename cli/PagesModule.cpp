// The module tolvar-cli-pages: PrintDevices for the commands of tolvar-cli that draw pages
// (cli/Pages.h). The engine it uses is the program's own: the program exports its symbols.
#include "cli/Pages.h"
#include "print/PrintDevices.h"

#include <QGuiApplication>

namespace {
QCoreApplication* MakeApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

std::shared_ptr<ReportDevice> Find(const QString& name) {
    return PrintDevices::Find(name);
}

const Cli::Pages::Table Module{
    MakeApplication,          PrintDevices::Pdf, Find, PrintDevices::Names, PrintDevices::PdfPrinterName,
    PrintDevices::PrintPlaced};
} // namespace

extern "C" __attribute__((visibility("default"))) const Cli::Pages::Table* tolvar_cli_pages() {
    return &Module;
}
