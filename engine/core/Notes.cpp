#include "engine/core/Notes.h"

#include "engine/core/LogError.h"

#include <QTemporaryFile>

Notes::Notes() = default;
Notes::~Notes() = default;
Notes::Notes(Notes&& other) noexcept : file_(std::move(other.file_)), count_(other.count_) {
    other.count_ = 0;
}
Notes& Notes::operator=(Notes&& other) noexcept {
    file_ = std::move(other.file_);
    count_ = other.count_;
    other.count_ = 0;
    return *this;
}

void Notes::Add(const QString& line) {
    if (!file_) {
        // QTemporaryFile makes its file readable and writable by its owner alone.
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open())
            throw TolvarError(
                ErrorNumber::CannotOpen,
                QStringLiteral("A temporary file for the notes cannot be made: %1").arg(file->errorString()));
        file_ = std::move(file);
    }
    QByteArray bytes = line.toUtf8();
    bytes += '\n';
    if (file_->write(bytes) != bytes.size())
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The notes cannot be written: %1").arg(file_->errorString()));
    ++count_;
}

void Notes::Add(const Notes& other) {
    other.ForEach([this](const QString& line) { Add(line); });
}

void Notes::Clear() {
    file_.reset();
    count_ = 0;
}

void Notes::ForEach(const std::function<void(const QString& line)>& take) const {
    if (!file_ || count_ == 0) return;
    const qint64 end = file_->pos();
    if (!file_->flush() || !file_->seek(0))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The notes cannot be read: %1").arg(file_->errorString()));
    for (qsizetype i = 0; i < count_; ++i) {
        QByteArray bytes = file_->readLine();
        if (bytes.endsWith('\n')) bytes.chop(1);
        take(QString::fromUtf8(bytes));
    }
    file_->seek(end); // later lines go after the last
}

QStringList Notes::Lines() const {
    QStringList lines;
    lines.reserve(count_);
    ForEach([&lines](const QString& line) { lines << line; });
    return lines;
}
