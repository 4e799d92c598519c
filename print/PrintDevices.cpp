#include "print/PrintDevices.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/PrivateFiles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {

constexpr double Margin = 36;      // points, half an inch all round
constexpr double LineLead = 1.133; // line height per em when no font can be measured
const QPageSize Letter(QPageSize::Letter);

struct PrintedLine {
    QString text;
    ReportFont font;
};
using Page = QList<PrintedLine>;

// A PDF file written through a passing file that takes the file's place only when the whole
// document is on disk: a full disk leaves an earlier file as it was and names its cause.
class PdfFile {
  public:
    explicit PdfFile(const QString& path) : path_(path), file_(path) {
        if (!PrivateFiles::OpenToWrite(file_, QIODevice::WriteOnly)) Fail();
    }
    QIODevice* Device() { return &file_; }
    void Commit() {
        errno = 0;
        if (!file_.flush() || file_.error() != QFileDevice::NoError) Fail(errno);
        if (!file_.commit()) Fail(errno);
    }

  private:
    [[noreturn]] void Fail(int cause = 0) {
        const QString why = cause != 0 ? QString::fromLocal8Bit(std::strerror(cause)) : file_.errorString();
        file_.cancelWriting();
        throw TolvarError(75, QStringLiteral("Cannot write %1: %2").arg(path_, why));
    }
    QString path_;
    QSaveFile file_;
};

QString RightTrimmed(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    return line.left(end);
}

bool HaveFonts() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The report's font, or the closest fixed-pitch font installed, at size points.
QFont FixedFont(const ReportFont& f, double size) {
    QFont font(f.name);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setPointSizeF(std::max(1.0, size));
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    return font;
}

// The height of a line of text in font, in points.
double LineHeightPoints(const ReportFont& font) {
    if (!HaveFonts()) return font.size * LineLead;
    const QFontMetricsF fm(FixedFont(font, font.size));
    return fm.height() * 72.0 / fm.fontDpi();
}

// Collects a job's pages and, at EndDoc, paints them on a paged device (a printer or a PDF
// file) with one renderer: the top margin and page breaks the report sends, a line that
// would run off the sheet continued on the next, and the font scaled down when the widest
// line or the planned lines of a page would not fit.
class PagedJob : public ReportSink {
  public:
    explicit PagedJob(QString title) : title_(std::move(title)) {}
    bool IsScreen() const override { return false; }
    // A control character would move the rest of the page off its place on the form.
    void AddLine(const QString& line, qint64) override {
        pages_.last().append({RightTrimmed(Lathmere::Printable(line)), font_});
    }
    void NewPage() override { pages_.append(Page()); }
    void SetFont(const ReportFont& font) override { font_ = font; }
    void SetPageLines(int lines) override { pageLines_ = std::max(1, lines); }
    // The pages are painted, and so reach the file or the printer, only at EndDoc.
    bool Flush() override { return false; }
    void EndDoc() override {
        if (pages_.size() > 1 && pages_.last().isEmpty()) pages_.removeLast();
        Render();
    }

  protected:
    virtual void Render() = 0;

    // Paints the pages on device, whose painter is already begun; its origin is the top
    // left corner of the printable area.
    void Paint(QPainter& painter, QPagedPaintDevice& device) {
        const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
        const double dpi = device.logicalDpiY();
        const double scale = Scale(area.width(), area.height());
        const double bottom = area.height() * dpi / 72.0;
        bool first = true;
        for (const Page& page : pages_) {
            if (!first) device.newPage();
            first = false;
            double y = 0;
            for (const PrintedLine& line : page) {
                const QFont font = FixedFont(line.font, line.font.size * scale);
                const QFontMetricsF fm(font, &device);
                if (y + fm.height() > bottom + 0.5) { // more lines than a sheet holds
                    device.newPage();
                    y = 0;
                }
                if (!line.text.isEmpty()) {
                    painter.setFont(font);
                    painter.drawText(QPointF(0, y + fm.ascent()), line.text);
                }
                y += fm.height();
            }
        }
    }

    QString title_;

  private:
    // The font scale (at most 1) that fits the widest line into width and the planned lines
    // of a page into height, both in points.
    double Scale(double width, double height) const {
        const QFontMetricsF probe(FixedFont(ReportFont(), 100));
        const double toPoints = 72.0 / probe.fontDpi() / 100;
        const double advance = probe.horizontalAdvance(QLatin1Char('0')) * toPoints; // per point of size
        const double lead = probe.height() * toPoints;
        double scale = 1, size = 0;
        for (const Page& page : pages_)
            for (const PrintedLine& line : page) {
                const double w = line.text.size() * advance * line.font.size;
                if (w > width) scale = std::min(scale, width / w);
                size = std::max(size, line.font.size);
            }
        if (size > 0 && pageLines_ * size * lead > height)
            scale = std::min(scale, height / (pageLines_ * size * lead));
        return scale;
    }

    QList<Page> pages_{Page()};
    ReportFont font_;
    int pageLines_ = 71;
};

// ---- The PDF printer: a letter-size PDF file drawn by Qt, the fonts embedded.
class PdfJob : public PagedJob {
  public:
    PdfJob(QString path, QString title) : PagedJob(std::move(title)), path_(std::move(path)) {}

  protected:
    void Render() override {
        PdfFile file(path_);
        QPdfWriter writer(file.Device());
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Tolvar"));
        writer.setPageLayout(QPageLayout(Letter, QPageLayout::Portrait,
                                         QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) throw TolvarError(75, QStringLiteral("Cannot write %1.").arg(path_));
        Paint(painter, writer);
        if (!painter.end()) throw TolvarError(75, QStringLiteral("Cannot write %1.").arg(path_));
        file.Commit();
    }

  private:
    QString path_;
};

class PdfDevice : public ReportDevice {
  public:
    explicit PdfDevice(QString path) : path_(std::move(path)) {}
    QString DeviceName() const override { return PrintDevices::PdfPrinterName(); }
    double PageHeightTwips() const override {
        return (Letter.size(QPageSize::Point).height() - 2 * Margin) * 20;
    }
    double TextHeightTwips(const ReportFont& font) const override { return LineHeightPoints(font) * 20; }
    std::unique_ptr<ReportSink> OpenJob(const QString& title) override {
        if (path_.isEmpty())
            throw TolvarError(482, QStringLiteral("No PDF file was named for the PDF printer."));
        if (!HaveFonts())
            throw TolvarError(482, QStringLiteral("The PDF printer needs the program's fonts; "
                                                  "start it as a program with a (virtual) display."));
        return std::make_unique<PdfJob>(path_, title);
    }

  private:
    QString path_;
};

// ---- Installed printers.
class PrinterJob : public PagedJob {
  public:
    PrinterJob(const QPrinterInfo& info, QString title) : PagedJob(std::move(title)), info_(info) {}

  protected:
    void Render() override {
        QPrinter printer(info_, QPrinter::HighResolution);
        printer.setDocName(title_);
        printer.setPageMargins(QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&printer))
            throw TolvarError(482, QStringLiteral("The printer %1 cannot print.").arg(info_.printerName()));
        Paint(painter, printer);
        painter.end();
    }

  private:
    QPrinterInfo info_;
};

class PrinterDevice : public ReportDevice {
  public:
    explicit PrinterDevice(const QPrinterInfo& info) : info_(info) {}
    QString DeviceName() const override { return info_.printerName(); }
    double PageHeightTwips() const override {
        const QPageLayout layout(info_.defaultPageSize(), QPageLayout::Portrait,
                                 QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
        return layout.paintRect(QPageLayout::Point).height() * 20;
    }
    double TextHeightTwips(const ReportFont& font) const override { return LineHeightPoints(font) * 20; }
    std::unique_ptr<ReportSink> OpenJob(const QString& title) override {
        return std::make_unique<PrinterJob>(info_, title);
    }

  private:
    QPrinterInfo info_;
};

void PaintPlaced(QPainter& painter, QPagedPaintDevice& device, const QList<MailingLabels::PlacedText>& items,
                 double size) {
    // The printer's character grid: a column is 1/12 inch, a line 1/6 inch, whatever the font.
    const QFont font = FixedFont(ReportFont(), size);
    const QFontMetricsF fm(font, &device);
    const double column = device.logicalDpiX() / 12.0, line = device.logicalDpiY() / 6.0;
    painter.setFont(font);
    int page = 1;
    for (const MailingLabels::PlacedText& item : items) {
        for (; page < item.page; ++page)
            device.newPage();
        painter.drawText(QPointF((item.x - 1) * column, (item.y - 1) * line + fm.ascent()),
                         Lathmere::Printable(item.text));
    }
}

} // namespace

namespace PrintDevices {

void PrintPlaced(const QString& printerName, const QString& pdfPath, const QString& title,
                 const QList<MailingLabels::PlacedText>& items, double size) {
    if (!HaveFonts()) throw TolvarError(482, QStringLiteral("Printing needs the program's fonts."));
    QPainter painter;
    if (printerName == PdfPrinterName()) {
        if (pdfPath.isEmpty())
            throw TolvarError(482, QStringLiteral("No PDF file was named for the PDF printer."));
        // The printable area of a common printer: a quarter inch in from each edge.
        PdfFile file(pdfPath);
        QPdfWriter writer(file.Device());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tolvar"));
        writer.setPageLayout(
            QPageLayout(Letter, QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Point));
        if (!painter.begin(&writer)) throw TolvarError(75, QStringLiteral("Cannot write %1.").arg(pdfPath));
        PaintPlaced(painter, writer, items, size);
        if (!painter.end()) throw TolvarError(75, QStringLiteral("Cannot write %1.").arg(pdfPath));
        file.Commit();
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        throw TolvarError(482, QStringLiteral("The printer %1 is not installed.").arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(title);
    if (!painter.begin(&printer))
        throw TolvarError(482, QStringLiteral("The printer %1 cannot print.").arg(printerName));
    PaintPlaced(painter, printer, items, size);
    painter.end();
}

QString PdfPrinterName() {
    return QStringLiteral("PDF file");
}

QStringList Names() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << PdfPrinterName();
    return names;
}

std::shared_ptr<ReportDevice> Find(const QString& name, const QString& pdfPath) {
    if (name == PdfPrinterName()) return Pdf(pdfPath);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) return nullptr;
    return std::make_shared<PrinterDevice>(info);
}

std::shared_ptr<ReportDevice> Default() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) return std::make_shared<PrinterDevice>(info);
    return Pdf(QString());
}

std::shared_ptr<ReportDevice> Pdf(const QString& path) {
    return std::make_shared<PdfDevice>(path);
}

} // namespace PrintDevices
