#pragma once
// The printers a report can go to: every installed printer, and always a PDF printer that
// writes a PDF file, so printing works on a machine without printers. Both are drawn by one
// renderer (QPainter), so any name prints as typed. A print job collects
// its pages and lays them out when the document ends: the report's fixed-pitch font (or the
// closest fixed-pitch font installed), the top margin and page breaks the report sends, and
// the font scaled down when the widest line or the planned lines of a page would not fit.
#include "engine/core/ReportSink.h"
#include "engine/reports/MailingLabels.h"

#include <QStringList>
#include <memory>

namespace PrintDevices {
// The name the PDF printer has in the printer lists.
QString PdfPrinterName();
// The installed printers' names in the system's order, then the PDF printer.
QStringList Names();
// The printer of that name, or nullptr. The PDF printer writes to pdfPath.
std::shared_ptr<ReportDevice> Find(const QString& name, const QString& pdfPath = {});
// The system's default printer, else the PDF printer.
std::shared_ptr<ReportDevice> Default();
// A PDF printer writing to path (needs a QGuiApplication for its fonts; an offscreen one will do).
std::shared_ptr<ReportDevice> Pdf(const QString& path);
// Prints text placed at character columns and lines of the fixed-pitch font at size points,
// straight to the printer named (the PDF printer writes pdfPath); raises when it cannot.
void PrintPlaced(const QString& printerName, const QString& pdfPath, const QString& title,
                 const QList<MailingLabels::PlacedText>& items, double size);
} // namespace PrintDevices
