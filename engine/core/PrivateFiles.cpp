/*
 * Wraps POSIX calls (mkdir, chmod, open, fstat, fsync) around Qt file names turned into local
 * bytes by QFile::encodeName. These keep new payroll files at 0600 and the folders made for them
 * at 0700. A failure comes back as false, or as TolvarError(CannotOpen) with the system's reason
 * from strerror.
 */
#include "engine/core/PrivateFiles.h"

#include "engine/core/LogError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {
QString Reason(int cause) {
    return QString::fromLocal8Bit(std::strerror(cause));
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool MakeFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir()) return true;
    const QString parent = QFileInfo(path).absolutePath();
    // Recursion climbs until the parent equals the path, which happens at the root, then makes the
    // folders top down. For a missing a/b under the working folder, a is made 0700 first, then b.
    if (parent != path && !MakeFolder(parent)) return false;
    // The mode is narrowed by the umask only; 0700 stays 0700 under any common umask, and
    // chmod makes it so under any other.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return errno == EEXIST && QFileInfo(path).isDir();
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

bool OpenToWrite(QFileDevice& file, int openMode) {
    const QString path = file.fileName();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    // A missing path counts as regular, so a new file is narrowed too.
    const bool regular = !exists || S_ISREG(st.st_mode);
    if (auto* saving = qobject_cast<QSaveFile*>(&file)) {
        // A QSaveFile writes a passing file that takes the name at commit: that passing file
        // carries the permissions the finished file gets.
        if (!saving->open(QIODevice::OpenMode(openMode))) return false;
        // On failure cancelWriting keeps the passing file from ever taking the name.
        if (regular && !saving->setPermissions(OwnerOnly)) {
            saving->cancelWriting();
            return false;
        }
        return true;
    }
    // A file of another owner cannot be narrowed; it is written as its owner keeps it.
    if (exists && regular && (st.st_mode & 07777) != 0600) ::chmod(name.constData(), 0600);
    auto* plain = qobject_cast<QFile*>(&file);
    if (!plain) return file.open(QIODevice::OpenMode(openMode));
    if (!plain->open(QIODevice::OpenMode(openMode), OwnerOnly)) return false;
    // A new file's bits are set outright, whatever open left them as.
    if (!exists) plain->setPermissions(OwnerOnly);
    return true;
}

void CreateEmpty(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_TRUNC or O_EXCL an existing file is opened untouched. The emptiness check below
    // decides whether it is accepted.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot create %1: %2").arg(path, Reason(errno)));
    struct stat st {};
    const bool empty = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    const int chmodRc = empty ? ::fchmod(fd, 0600) : 0;
    // errno is kept before close can change it.
    const int cause = errno;
    ::close(fd);
    if (!empty)
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot create %1: the file exists already.").arg(path));
    if (chmodRc != 0)
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot make %1 private: %2").arg(path, Reason(cause)));
}

void SetMode(const QString& path, unsigned mode) {
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot set the permissions of %1: %2").arg(path, Reason(errno)));
}

unsigned Mode(const QString& path) {
    struct stat st {};
    // A path that cannot be read gives 0, just as a missing one does.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return unsigned(st.st_mode & 07777);
}

namespace {
void SyncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    // A path that cannot be opened is passed over without an error.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

void Sync(const QString& path) {
    SyncPath(path, O_RDONLY);
}

void SyncFolder(const QString& folder) {
    // O_DIRECTORY makes the open fail on anything but a folder. Syncing the folder makes a renamed
    // entry durable.
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

} // namespace PrivateFiles
