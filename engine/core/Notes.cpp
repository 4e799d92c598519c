/*
 * Keeps a count of lines and, from the first Add on, a temporary file that holds them as UTF-8
 * text, one line break after each. Every write goes to the file's current position, so that
 * position is always the end of the stored lines. Reading (ForEach, and Add from another Notes)
 * flushes, seeks to the start, reads up to that end and leaves the position back at the end. A
 * moved-from object keeps no file and a count of 0.
 */
#include "engine/core/Notes.h"

#include "engine/core/LogError.h"

#include <QTemporaryFile>

Notes::Notes() = default;
Notes::~Notes() = default;
// The moved-from side is left with no file and a count of 0, so IsEmpty is true and ForEach
// returns at once.
Notes::Notes(Notes&& other) noexcept : file_(std::move(other.file_)), count_(other.count_) {
    other.count_ = 0;
}
Notes& Notes::operator=(Notes&& other) noexcept {
    file_ = std::move(other.file_);
    count_ = other.count_;
    other.count_ = 0;
    return *this;
}

namespace {
[[noreturn]] void Fail(const QString& what, const QFileDevice& file) {
    throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("%1: %2").arg(what, file.errorString()));
}
} // namespace

void Notes::Open() {
    if (file_) return;
    // QTemporaryFile makes its file readable and writable by its owner alone.
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open()) Fail(QStringLiteral("A temporary file for the notes cannot be made"), *file);
    file_ = std::move(file);
}

void Notes::Add(const QString& line) {
    Open();
    QByteArray bytes = line.toUtf8();
    bytes += '\n';
    if (file_->write(bytes) != bytes.size()) Fail(QStringLiteral("The notes cannot be written"), *file_);
    ++count_;
}

void Notes::Add(const Notes& other) {
    if (other.IsEmpty()) return;
    Open();
    // Copied as it is stored, a piece at a time.
    QTemporaryFile& from = *other.file_;
    // The current position is the end of the stored lines, because every write appends there.
    // Reading stops at it, and reading up to it leaves other's position back at its end for its
    // own later Adds.
    const qint64 end = from.pos();
    if (!from.flush() || !from.seek(0)) Fail(QStringLiteral("The notes cannot be read"), from);
    while (from.pos() < end) {
        // Pieces of at most 64 KiB keep memory bounded however many lines there are. An empty read
        // before the end means the file is shorter than expected, and it fails.
        const QByteArray piece = from.read(std::min<qint64>(64 * 1024, end - from.pos()));
        if (piece.isEmpty() || file_->write(piece) != piece.size())
            Fail(QStringLiteral("The notes cannot be copied"), *file_);
    }
    count_ += other.count_;
}

void Notes::Clear() {
    file_.reset();
    count_ = 0;
}

void Notes::ForEach(const std::function<void(const QString& line)>& take) const {
    if (!file_ || count_ == 0) return;
    const qint64 end = file_->pos();
    // Flushing first makes the buffered writes readable from the start of the file.
    if (!file_->flush() || !file_->seek(0)) Fail(QStringLiteral("The notes cannot be read"), *file_);
    for (qsizetype i = 0; i < count_; ++i) {
        QByteArray bytes = file_->readLine();
        if (bytes.endsWith('\n')) bytes.chop(1);
        take(QString::fromUtf8(bytes));
    }
    // Without this seek, the next Add would write over the lines from wherever reading stopped.
    file_->seek(end); // later lines go after the last
}

QStringList Notes::Lines() const {
    QStringList lines;
    lines.reserve(count_);
    ForEach([&lines](const QString& line) { lines << line; });
    return lines;
}
