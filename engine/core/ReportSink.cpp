#include "engine/core/ReportSink.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/PrivateFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

void LineListSink::AddLine(const QString& line, qint64 key) {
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
QStringView RightTrimmed(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    return QStringView(line).left(end);
}

// What a job gathers before it writes: a write per line would make the system calls, not the
// pages, decide how long a long job takes.
constexpr qsizetype WriteChunk = 64 * 1024;

// A print job on a plain text printer. Lines are gathered and written a chunk at a time (and
// whatever is gathered at each Flush): to standard output, to a file through a temporary file
// that takes the file's place only at EndDoc (so a failed report leaves no half-written file
// behind), and into the caller's text (tests) at EndDoc.
class PlainTextJob : public ReportSink {
  public:
    PlainTextJob(QString path, QString* text, bool writeThrough)
        : path_(std::move(path)), text_(text), writeThrough_(writeThrough) {
        if (text_) return;
        // Unbuffered: the job gathers its own chunks, and a chunk that does not fit on the disk
        // fails at its own write, with the system's reason (a write buffered by the device
        // would fail later, without one).
        constexpr auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
        bool ok = false;
        if (path_ == QLatin1String("-")) {
            ok = stdout_.open(stdout, QIODevice::WriteOnly);
            device_ = &stdout_;
        } else if (writeThrough_) {
            direct_.setFileName(path_);
            // Checks are payroll data: for this user alone, whatever the umask.
            ok = PrivateFiles::OpenToWrite(direct_, mode | QIODevice::Truncate);
            device_ = &direct_;
        } else {
            file_.setFileName(path_);
            ok = PrivateFiles::OpenToWrite(file_, mode);
            device_ = &file_;
        }
        if (!ok) Fail();
    }
    // A job that ends without EndDoc (a failed report) still leaves the lines it was given where
    // they went line by line before: on standard output or in the file written through. A
    // temporary file is dropped whole.
    ~PlainTextJob() override {
        if (text_ || device_ == &file_) return;
        try {
            Drain();
        } catch (const TolvarError& e) {
            // A destructor cannot raise it; the report's own failure is already on its way.
            qWarning("The lines of a failed report could not all be written: %s",
                     qUtf8Printable(e.Description()));
        } catch (const std::exception& e) {
            qWarning("The lines of a failed report could not all be written: %s", e.what());
        }
    }
    bool Flush() override {
        if (text_) return false;
        Drain();
        if (device_ == &file_) return false; // the lines stand only at EndDoc
        errno = 0;
        if (device_ == &stdout_) {
            if (!stdout_.flush() || std::fflush(stdout) != 0) Fail(errno);
            return true;
        }
        if (!direct_.flush() || ::fsync(direct_.handle()) != 0) Fail(errno);
        return true;
    }
    bool IsScreen() const override { return false; }
    void AddLine(const QString& line, qint64) override {
        if (text_) {
            out_ += RightTrimmed(Lathmere::Printable(line));
            out_ += QLatin1Char('\n');
            return;
        }
        // A control character would move the rest of the page off its place on the form: it is
        // written as a blank, and blanks at the end of the line are left off.
        const QChar* const text = line.constData();
        qsizetype end = line.size();
        while (end > 0 && (text[end - 1].unicode() == u' ' || text[end - 1].unicode() < 32))
            --end;
        if (std::all_of(text, text + end, [](QChar c) { return c.unicode() < 0x80; })) {
            // ASCII, the common line, copied straight in.
            const qsizetype at = pending_.size();
            pending_.resize(at + end + 1);
            char* out = pending_.data() + at;
            for (qsizetype i = 0; i < end; ++i)
                out[i] = text[i].unicode() < 32 ? ' ' : char(text[i].unicode());
            out[end] = '\n';
        } else {
            pending_ += RightTrimmed(Lathmere::Printable(line)).toUtf8();
            pending_ += '\n';
        }
        if (pending_.size() >= WriteChunk) Drain();
    }
    void NewPage() override {
        if (text_)
            out_ += QLatin1Char('\f');
        else
            pending_ += '\f';
    }
    void EndDoc() override {
        if (text_) {
            *text_ += out_;
            return;
        }
        Drain();
        errno = 0;
        if (device_ == &stdout_) {
            if (!stdout_.flush()) Fail(errno);
            return;
        }
        if (device_ == &direct_) {
            Flush();
            direct_.close();
            return;
        }
        if (!file_.flush()) Fail(errno);
        if (!file_.commit()) Fail(errno);
    }

  private:
    // Writes what was gathered; taken first, so a failed write is never tried again.
    void Drain() {
        if (pending_.isEmpty()) return;
        QByteArray bytes;
        bytes.swap(pending_);
        pending_.reserve(WriteChunk + 1024);
        errno = 0;
        if (device_->write(bytes) != bytes.size()) Fail(errno);
    }
    // A write cut short (a full disk) leaves the device without an error of its own; the
    // system's reason, when there is one, is the cause.
    [[noreturn]] void Fail(int cause = 0) {
        const QString why = cause != 0 ? QString::fromLocal8Bit(std::strerror(cause))
                            : device_  ? device_->errorString()
                                       : file_.errorString();
        throw TolvarError(75, QStringLiteral("Cannot write %1: %2").arg(path_, why));
    }

    QString path_;
    QString* text_;
    bool writeThrough_;
    QString out_;
    QByteArray pending_; // gathered, not yet written
    QSaveFile file_;
    QFile direct_;
    QFile stdout_;
    QIODevice* device_ = nullptr;
};
} // namespace

PlainTextDevice::PlainTextDevice(QString path, double pageHeightTwips, double twipsPerPoint)
    : path_(std::move(path)), pageHeight_(pageHeightTwips), twipsPerPoint_(twipsPerPoint) {}

PlainTextDevice::PlainTextDevice(QString* text, double pageHeightTwips, double twipsPerPoint)
    : text_(text), pageHeight_(pageHeightTwips), twipsPerPoint_(twipsPerPoint) {}

std::unique_ptr<ReportSink> PlainTextDevice::OpenJob(const QString&) {
    if (!text_ && path_.isEmpty()) throw TolvarError(482, QStringLiteral("No printer is installed."));
    return std::make_unique<PlainTextJob>(path_, text_, writeThrough_);
}
