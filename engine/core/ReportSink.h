#pragma once
// Where a report's lines go. The report engine (clsReport) builds fixed-pitch text lines and
// hands them to a sink: the on-screen viewer, a printer, a PDF file or a plain text file.
// A ReportDevice is a printer as the engine sees it: its name, its page and font metrics (for
// PageSize) and a way to start a print job, which is a sink of the printer kind.
#include <QString>
#include <QStringList>
#include <memory>

class clsReport;
class ReportObject;

struct ReportFont {
    QString name = QStringLiteral("Courier New");
    double size = 12;
    bool bold = false;
    bool underline = false;
};

class ReportSink {
  public:
    virtual ~ReportSink() = default;
    // A screen sink is a viewer list: a new page there is one empty row, and its font size is
    // the viewer's own. Every other sink is a printer.
    virtual bool IsScreen() const = 0;
    // One complete line; key is the record behind it (the employee number of an employee
    // line), 0 when there is none.
    virtual void AddLine(const QString& line, qint64 key) = 0;
    virtual void NewPage() {}
    virtual void EndDoc() {}
    // Makes the lines sent so far stand where the job goes, so that they are there even if this
    // program stops now: written to the disk, or shown. Returns false for a job that can only
    // deliver its pages whole when it ends (a PDF file, a printer, a file that takes its name at
    // the end); raises TolvarError when the lines cannot be written (a full disk).
    virtual bool Flush() { return true; }
    virtual void SetFont(const ReportFont& font) { (void)font; }
    // Printers: the lines per sheet the report plans with (PageSize and the top margin).
    virtual void SetPageLines(int lines) { (void)lines; }
    // Screens: the report and its engine, handed over with the first line, so the viewer can
    // run the report again (print, refresh after an edit).
    virtual void Attach(const std::shared_ptr<ReportObject>& report, clsReport* engine) {
        (void)report;
        (void)engine;
    }
};

class ReportDevice {
  public:
    virtual ~ReportDevice() = default;
    virtual QString DeviceName() const = 0;
    // The printable page height and the height of a line of text in font, both in twips;
    // 0 when the device cannot tell.
    virtual double PageHeightTwips() const = 0;
    virtual double TextHeightTwips(const ReportFont& font) const = 0;
    // Starts a print job; raises TolvarError when the device cannot print.
    virtual std::unique_ptr<ReportSink> OpenJob(const QString& title) = 0;
};

// A screen sink that keeps its lines (tests, and the CLI when it wants the viewer's text).
class LineListSink : public ReportSink {
  public:
    bool IsScreen() const override { return true; }
    void AddLine(const QString& line, qint64 key) override;
    void Attach(const std::shared_ptr<ReportObject>& report, clsReport* engine) override;
    void EndDoc() override { ++endDocs; }
    void SetFont(const ReportFont& f) override { font = f; }
    void Clear();

    QStringList lines; // as sent, 256 characters each
    QList<qint64> keys;
    ReportFont font;
    int endDocs = 0;
    std::shared_ptr<ReportObject> report; // kept like a viewer keeps it
    clsReport* engine = nullptr;
};

// A printer without paper: fixed metrics (a letter page of 15840 twips, 20 twips of line per
// font point, so a 12-point font gives 66 lines) and jobs written as plain text, each line
// right-trimmed, a form feed before each new page.
class PlainTextDevice : public ReportDevice {
  public:
    // Writes jobs to the file at path ("-" is standard output); an empty path cannot print.
    explicit PlainTextDevice(QString path = {}, double pageHeightTwips = 15840, double twipsPerPoint = 20);
    // Writes jobs into text (tests).
    explicit PlainTextDevice(QString* text, double pageHeightTwips = 15840, double twipsPerPoint = 20);
    QString DeviceName() const override { return QStringLiteral("Plain text"); }
    double PageHeightTwips() const override { return pageHeight_; }
    double TextHeightTwips(const ReportFont& font) const override { return font.size * twipsPerPoint_; }
    std::unique_ptr<ReportSink> OpenJob(const QString& title) override;
    // Jobs write into the file itself, line by line, instead of a passing file that takes its
    // place at the end: what a job flushed stays in the file even when the program stops before
    // the end (checks, whose numbers are stored only for pages on the disk).
    void SetWriteThrough(bool on) { writeThrough_ = on; }

  private:
    bool writeThrough_ = false;
    QString path_;
    QString* text_ = nullptr;
    double pageHeight_;
    double twipsPerPoint_;
};
