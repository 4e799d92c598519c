/*
 * Implements the in-memory line sink and the plain text printer. PlainTextDevice::OpenJob hands
 * out a PlainTextJob that collects the job's text. At EndDoc the job appends that text to a
 * caller's string or writes it to a file or to standard output.
 */
#include "engine/reports/ReportSink.h"

#include "engine/core/LogError.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

void LineListSink::AddLine(const QString& line, qint64 key) {
    // lines and keys grow together, one key per line, so the same index matches them.
    lines << line;
    keys << key;
}

void LineListSink::Attach(const std::shared_ptr<ReportObject>& r, clsReport* e) {
    report = r;
    engine = e;
}

void LineListSink::Clear() {
    lines.clear();
    keys.clear();
}

namespace {
// Only trailing spaces are removed; tabs and other whitespace stay.
QString RightTrimmed(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    return line.left(end);
}

// A print job on a plain text printer: the whole job is kept and written at EndDoc, so a
// failed report leaves no half-written file behind.
class PlainTextJob : public ReportSink {
  public:
    PlainTextJob(QString path, QString* text) : path_(std::move(path)), text_(text) {}
    bool IsScreen() const override { return false; }
    // Each line is right-trimmed and ended with a newline; the key is ignored.
    void AddLine(const QString& line, qint64) override { out_ += RightTrimmed(line) + QLatin1Char('\n'); }
    // A page break is written as a form feed character.
    void NewPage() override { out_ += QLatin1Char('\f'); }
    void EndDoc() override {
        // With a string target the text is appended to what the string already holds, and no file
        // is opened.
        if (text_) {
            *text_ += out_;
            return;
        }
        QFile file;
        // A path of "-" writes to standard output; any other path is truncated and rewritten.
        const bool ok = path_ == QLatin1String("-") ? file.open(stdout, QIODevice::WriteOnly)
                                                    : (file.setFileName(path_),
                                                       file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A failed open and a short write both throw error 75.
        if (!ok) throw TolvarError(75, QStringLiteral("Cannot write %1: %2").arg(path_, file.errorString()));
        const QByteArray bytes = out_.toUtf8();
        if (file.write(bytes) != bytes.size())
            throw TolvarError(75, QStringLiteral("Cannot write %1: %2").arg(path_, file.errorString()));
        file.flush();
    }

  private:
    QString path_;
    QString* text_;
    QString out_;
};
} // namespace

PlainTextDevice::PlainTextDevice(QString path, double pageHeightTwips, double twipsPerPoint)
    : path_(std::move(path)), pageHeight_(pageHeightTwips), twipsPerPoint_(twipsPerPoint) {}

PlainTextDevice::PlainTextDevice(QString* text, double pageHeightTwips, double twipsPerPoint)
    : text_(text), pageHeight_(pageHeightTwips), twipsPerPoint_(twipsPerPoint) {}

std::unique_ptr<ReportSink> PlainTextDevice::OpenJob(const QString&) {
    // Without either a string or a path, opening a job throws error 482.
    if (!text_ && path_.isEmpty()) throw TolvarError(482, QStringLiteral("No printer is installed."));
    return std::make_unique<PlainTextJob>(path_, text_);
}
