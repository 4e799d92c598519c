#pragma once
// Drawing pages for tolvar-cli: PDF files, printers and mailing labels. The drawing lives in a
// module of its own, tolvar-cli-pages (beside the program, or in its private library folder when
// installed), loaded only by a command that draws pages: every other command starts without
// QtGui, QtWidgets and QtPrintSupport and the libraries they bring, about two thirds of what a
// command cost before it did any work.
#include "engine/reports/MailingLabels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QCoreApplication;
class ReportDevice;

namespace Cli::Pages {
// What the module gives, as PrintDevices has it.
struct Table {
    // The application of a command that draws pages (an offscreen QGuiApplication).
    QCoreApplication* (*makeApplication)(int& argc, char** argv);
    std::shared_ptr<ReportDevice> (*pdf)(const QString& path);
    std::shared_ptr<ReportDevice> (*find)(const QString& name);
    QStringList (*names)();
    QString (*pdfPrinterName)();
    void (*printPlaced)(const QString& printerName, const QString& pdfPath, const QString& title,
                        const QList<MailingLabels::PlacedText>& items, double size);
};
// The module's table, loaded on first use; raises TolvarError (482) when it cannot be loaded.
const Table& Module();
} // namespace Cli::Pages

// The module's one entry point.
extern "C" const Cli::Pages::Table* tolvar_cli_pages();
