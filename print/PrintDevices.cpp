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
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr double Margin = 36;      // points, half an inch all round
constexpr double LineLead = 1.133; // line height per em when no font can be measured
const QPageSize Letter(QPageSize::Letter);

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

// A job's pages as they come, kept in a private temporary file (a report of a large payroll runs
// to thousands of pages, and the job must not hold them all in memory), with what the layout needs
// measured on the way: the widest line and the largest font. At the end they are read back one
// line at a time. The file is written a chunk at a time straight to its descriptor, so a full
// disk fails with the system's reason.
class PageSpool {
  public:
    PageSpool() {
        if (!file_.open()) Fail(errno);
    }
    void NewPage() {
        Put('\0');
        ++pages_;
        linesOnPage_ = 0;
    }
    // text, in font, whose width per character and point of size is advance.
    void Add(const QString& text, const ReportFont& font, double advance) {
        qint32 f = 0;
        while (f < fonts_.size() && !(fonts_[f].name == font.name && fonts_[f].size == font.size &&
                                      fonts_[f].bold == font.bold && fonts_[f].underline == font.underline))
            ++f;
        if (f == fonts_.size()) fonts_.append(font);
        const qint32 length = qint32(text.size());
        chunk_.append('\1');
        chunk_.append(reinterpret_cast<const char*>(&f), sizeof f);
        chunk_.append(reinterpret_cast<const char*>(&length), sizeof length);
        Put(reinterpret_cast<const char*>(text.utf16()), length * qsizetype(sizeof(char16_t)));
        ++linesOnPage_;
        widest_ = std::max(widest_, text.size() * advance * font.size);
        largestFont_ = std::max(largestFont_, font.size);
    }
    // The widest line in points at the fonts' own sizes, and the largest font size.
    double Widest() const { return widest_; }
    double LargestFont() const { return largestFont_; }
    // Reads the pages back: newPage() before every page but the first, line(text, font) for each
    // line. A last page left empty is not a page.
    template <typename NewPage, typename Line> void Replay(NewPage newPage, Line line) {
        Drain();
        if (::lseek(file_.handle(), 0, SEEK_SET) != 0) Fail(errno);
        qsizetype pagesLeft = pages_ - 1;
        const bool dropLast = pages_ > 1 && linesOnPage_ == 0;
        QString text;
        for (char kind; Read(&kind, 1, true);) {
            if (kind == 0) {
                if (--pagesLeft == 0 && dropLast) break;
                newPage();
                continue;
            }
            qint32 font = 0, length = 0;
            Read(&font, sizeof font);
            Read(&length, sizeof length);
            if (font < 0 || font >= fonts_.size() || length < 0) Fail(0);
            text.resize(length);
            Read(text.data(), length * qsizetype(sizeof(char16_t)));
            line(text, fonts_[font]);
        }
    }

  private:
    static constexpr qsizetype Chunk = 64 * 1024;
    void Put(char c) {
        chunk_.append(c);
        if (chunk_.size() >= Chunk) Drain();
    }
    void Put(const char* data, qsizetype size) {
        chunk_.append(data, size);
        if (chunk_.size() >= Chunk) Drain();
    }
    void Drain() {
        const char* p = chunk_.constData();
        qsizetype left = chunk_.size();
        while (left > 0) {
            errno = 0;
            const ssize_t n = ::write(file_.handle(), p, size_t(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
            p += n;
            left -= n;
        }
        chunk_.clear();
    }
    // Reads size bytes of what was written; at the end of the file false when atEnd is allowed.
    bool Read(void* into, qsizetype size, bool atEnd = false) {
        char* out = static_cast<char*>(into);
        while (size > 0) {
            if (next_ == readBuffer_.size()) {
                readBuffer_.resize(Chunk);
                ssize_t n;
                do {
                    n = ::read(file_.handle(), readBuffer_.data(), size_t(Chunk));
                } while (n < 0 && errno == EINTR);
                if (n < 0) Fail(errno);
                readBuffer_.resize(n);
                next_ = 0;
                if (n == 0) {
                    if (atEnd) return false;
                    Fail(0);
                }
            }
            const qsizetype take = std::min(size, readBuffer_.size() - next_);
            std::memcpy(out, readBuffer_.constData() + next_, size_t(take));
            out += take;
            next_ += take;
            size -= take;
            atEnd = false;
        }
        return true;
    }
    [[noreturn]] void Fail(int cause) {
        const QString why = cause != 0 ? QString::fromLocal8Bit(std::strerror(cause))
                                       : QStringLiteral("the file was cut short");
        throw TolvarError(
            75, QStringLiteral("Cannot keep the pages being printed in a temporary file: %1").arg(why));
    }
    QTemporaryFile file_; // for this user alone, removed when the job ends
    QByteArray chunk_;    // written, not yet in the file
    QByteArray readBuffer_;
    qsizetype next_ = 0;
    QList<ReportFont> fonts_;
    qsizetype pages_ = 1;
    qsizetype linesOnPage_ = 0;
    double widest_ = 0;
    double largestFont_ = 0;
};

// Collects a job's pages and, at EndDoc, paints them on a paged device (a printer or a PDF
// file) with one renderer: the top margin and page breaks the report sends, a line that
// would run off the sheet continued on the next, and the font scaled down when the widest
// line or the planned lines of a page would not fit. The pages wait in a PageSpool, so the
// scale is known before the first one is painted.
class PagedJob : public ReportSink {
  public:
    explicit PagedJob(QString title) : title_(std::move(title)) {
        const QFontMetricsF probe(FixedFont(ReportFont(), 100));
        toPoints_ = 72.0 / probe.fontDpi() / 100;
        advance_ = probe.horizontalAdvance(QLatin1Char('0')) * toPoints_; // per point of size
        lead_ = probe.height() * toPoints_;
    }
    bool IsScreen() const override { return false; }
    // A control character would move the rest of the page off its place on the form.
    void AddLine(const QString& line, qint64) override {
        spool_.Add(RightTrimmed(Lathmere::Printable(line)), font_, advance_);
    }
    void NewPage() override { spool_.NewPage(); }
    void SetFont(const ReportFont& font) override { font_ = font; }
    void SetPageLines(int lines) override { pageLines_ = std::max(1, lines); }
    // The pages are painted, and so reach the file or the printer, only at EndDoc.
    bool Flush() override { return false; }
    void EndDoc() override { Render(); }

  protected:
    virtual void Render() = 0;

    // Paints the pages on device, whose painter is already begun; its origin is the top
    // left corner of the printable area.
    void Paint(QPainter& painter, QPagedPaintDevice& device) {
        const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
        const double dpi = device.logicalDpiY();
        const double scale = Scale(area.width(), area.height());
        const double bottom = area.height() * dpi / 72.0;
        double y = 0;
        spool_.Replay(
            [&] {
                device.newPage();
                y = 0;
            },
            [&](const QString& text, const ReportFont& f) {
                const QFont font = FixedFont(f, f.size * scale);
                const QFontMetricsF fm(font, &device);
                if (y + fm.height() > bottom + 0.5) { // more lines than a sheet holds
                    device.newPage();
                    y = 0;
                }
                if (!text.isEmpty()) {
                    painter.setFont(font);
                    painter.drawText(QPointF(0, y + fm.ascent()), text);
                }
                y += fm.height();
            });
    }

    QString title_;

  private:
    // The font scale (at most 1) that fits the widest line into width and the planned lines
    // of a page into height, both in points.
    double Scale(double width, double height) const {
        double scale = 1;
        if (spool_.Widest() > width) scale = std::min(scale, width / spool_.Widest());
        const double size = spool_.LargestFont();
        if (size > 0 && pageLines_ * size * lead_ > height)
            scale = std::min(scale, height / (pageLines_ * size * lead_));
        return scale;
    }

    PageSpool spool_;
    ReportFont font_;
    int pageLines_ = 71;
    double toPoints_ = 0, advance_ = 0, lead_ = 0;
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
