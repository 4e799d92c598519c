#include "print/PrintDevices.h"

#include "engine/core/LogError.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

constexpr double Letter[2] = {612, 792}; // points
constexpr double Margin = 36;            // half an inch all round
constexpr double CourierAdvance = 0.6;   // em per character of a fixed-pitch font
constexpr double LineLead = 1.133;       // line height per em of Courier New

struct PrintedLine {
    QString text;
    ReportFont font;
};
using Page = QList<PrintedLine>;

QString RightTrimmed(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    return line.left(end);
}

// Collects a job's pages; a renderer draws them at EndDoc.
class PagedJob : public ReportSink {
  public:
    bool IsScreen() const override { return false; }
    void AddLine(const QString& line, qint64) override { pages_.last().append({RightTrimmed(line), font_}); }
    void NewPage() override { pages_.append(Page()); }
    void SetFont(const ReportFont& font) override { font_ = font; }
    void SetPageLines(int lines) override { pageLines_ = std::max(1, lines); }
    void EndDoc() override {
        if (pages_.size() > 1 && pages_.last().isEmpty()) pages_.removeLast();
        Render();
    }

  protected:
    virtual void Render() = 0;
    // The font scale (at most 1) that fits the widest line into width and the planned lines
    // of a page into height, both in points, for a font whose line height is lead em.
    double Scale(double width, double height, double lead) const {
        double scale = 1;
        for (const Page& page : pages_)
            for (const PrintedLine& line : page) {
                const double w = line.text.size() * CourierAdvance * line.font.size;
                if (w > width) scale = std::min(scale, width / w);
            }
        double size = 0;
        for (const Page& page : pages_)
            for (const PrintedLine& line : page)
                size = std::max(size, line.font.size);
        if (size > 0 && pageLines_ * size * lead > height)
            scale = std::min(scale, height / (pageLines_ * size * lead));
        return scale;
    }
    QList<Page> pages_{Page()};
    ReportFont font_;
    int pageLines_ = 71;
};

// ---- PDF: written directly, Courier being one of the fonts every PDF reader has.
QByteArray PdfText(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        const char ch = u < 256 ? char(u) : '?';
        if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

class PdfJob : public PagedJob {
  public:
    explicit PdfJob(QString path) : path_(std::move(path)) {}

  protected:
    void Render() override {
        const double width = Letter[0] - 2 * Margin, height = Letter[1] - 2 * Margin;
        const double scale = Scale(width, height, LineLead);
        QList<QByteArray> contents;
        for (const Page& page : pages_) {
            QByteArray s;
            double y = Letter[1] - Margin;
            for (const PrintedLine& line : page) {
                const double size = line.font.size * scale;
                y -= size * LineLead;
                if (y < Margin - 0.01) { // more lines than a sheet holds: continue on the next
                    contents << s;
                    s.clear();
                    y = Letter[1] - Margin - size * LineLead;
                }
                if (line.text.isEmpty()) continue;
                const char* font = line.font.bold ? "/F2" : "/F1";
                s += "BT " + QByteArray(font) + ' ' + QByteArray::number(size, 'f', 3) + " Tf " +
                     QByteArray::number(Margin, 'f', 2) + ' ' + QByteArray::number(y + size * 0.25, 'f', 3) +
                     " Td (" + PdfText(line.text) + ") Tj ET\n";
                if (line.font.underline) {
                    const double w = line.text.size() * CourierAdvance * size;
                    s += QByteArray::number(Margin, 'f', 2) + ' ' +
                         QByteArray::number(y + size * 0.1, 'f', 3) + " m " +
                         QByteArray::number(Margin + w, 'f', 2) + ' ' +
                         QByteArray::number(y + size * 0.1, 'f', 3) + " l 0.5 w S\n";
                }
            }
            contents << s;
        }
        Write(contents);
    }

  private:
    void Write(const QList<QByteArray>& contents) {
        // Objects: 1 catalog, 2 pages, 3 and 4 fonts, then per page its page and content.
        QList<QByteArray> objects;
        QByteArray kids;
        for (int i = 0; i < contents.size(); ++i)
            kids += QByteArray::number(5 + 2 * i) + " 0 R ";
        objects << "<< /Type /Catalog /Pages 2 0 R >>";
        objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(contents.size()) +
                       " >>";
        objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
        objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>";
        for (int i = 0; i < contents.size(); ++i) {
            objects
                << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                   "/F2 4 0 R >> >> /Contents " +
                       QByteArray::number(6 + 2 * i) + " 0 R >>";
            objects << "<< /Length " + QByteArray::number(contents[i].size()) + " >>\nstream\n" +
                           contents[i] + "endstream";
        }
        QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        QList<qsizetype> offsets;
        for (int i = 0; i < objects.size(); ++i) {
            offsets << pdf.size();
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype o : offsets)
            pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
               " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size())
            throw TolvarError(75, QStringLiteral("Cannot write %1: %2").arg(path_, file.errorString()));
    }
    QString path_;
};

class PdfDevice : public ReportDevice {
  public:
    explicit PdfDevice(QString path) : path_(std::move(path)) {}
    QString DeviceName() const override { return PrintDevices::PdfPrinterName(); }
    double PageHeightTwips() const override { return (Letter[1] - 2 * Margin) * 20; }
    double TextHeightTwips(const ReportFont& font) const override { return font.size * LineLead * 20; }
    std::unique_ptr<ReportSink> OpenJob(const QString&) override {
        if (path_.isEmpty())
            throw TolvarError(482, QStringLiteral("No PDF file was named for the PDF printer."));
        return std::make_unique<PdfJob>(path_);
    }

  private:
    QString path_;
};

// ---- Installed printers, drawn with QPainter in the closest fixed-pitch font.
QFont FixedFont(const ReportFont& f, double size) {
    QFont font(f.name);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setPointSizeF(std::max(1.0, size));
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    return font;
}

class PrinterJob : public PagedJob {
  public:
    PrinterJob(const QPrinterInfo& info, QString title) : info_(info), title_(std::move(title)) {}

  protected:
    void Render() override {
        QPrinter printer(info_, QPrinter::HighResolution);
        printer.setDocName(title_);
        printer.setPageMargins(QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
        const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
        const QFontMetricsF probe(FixedFont(ReportFont(), 12), &printer);
        const double lead = probe.height() / (12 * printer.logicalDpiY() / 72.0);
        const double scale = Scale(area.width(), area.height(), lead);
        QPainter painter;
        if (!painter.begin(&printer))
            throw TolvarError(482, QStringLiteral("The printer %1 cannot print.").arg(info_.printerName()));
        const double dpi = printer.logicalDpiY();
        const double bottom = area.height() * dpi / 72.0;
        bool first = true;
        for (const Page& page : pages_) {
            if (!first) printer.newPage();
            first = false;
            double y = 0;
            for (const PrintedLine& line : page) {
                const QFont font = FixedFont(line.font, line.font.size * scale);
                const QFontMetricsF fm(font, &printer);
                if (y + fm.height() > bottom + 0.5) {
                    printer.newPage();
                    y = 0;
                }
                painter.setFont(font);
                painter.drawText(QPointF(0, y + fm.ascent()), line.text);
                y += fm.height();
            }
        }
        painter.end();
    }

  private:
    QPrinterInfo info_;
    QString title_;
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
    double TextHeightTwips(const ReportFont& font) const override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return font.size * LineLead * 20;
        const QFontMetricsF fm(FixedFont(font, font.size));
        return fm.height() * 72.0 / fm.fontDpi() * 20;
    }
    std::unique_ptr<ReportSink> OpenJob(const QString& title) override {
        return std::make_unique<PrinterJob>(info_, title);
    }

  private:
    QPrinterInfo info_;
};

} // namespace

namespace PrintDevices {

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
