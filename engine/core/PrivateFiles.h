#pragma once
// Payroll files hold wages, tax numbers and addresses: every file the program writes with
// payroll data (the database, its backups and restored copies, exports, reports, PDF and check
// text files) is made readable and writable by its owner alone (0600), and a folder the program
// makes for them by its owner alone (0700), whatever the umask, as ssh and GnuPG keep secrets.
// Every place that writes a payroll file goes through these functions.
#include <QString>

class QFileDevice;
class QSaveFile;

namespace PrivateFiles {

// Makes folder and every missing folder above it, each 0700; folders already there are left
// as they are. Returns false when one cannot be made.
bool MakeFolder(const QString& folder);

// Opens file to write, as QFileDevice::open would (a QFile or a QSaveFile), with the file's
// permissions 0600: a new file is created so, and an existing regular file is narrowed to
// 0600 before anything is written into it. Standard output and other non-regular files are
// written as they are. Returns false as open does, the reason in file.errorString().
bool OpenToWrite(QFileDevice& file, int openMode);

// Creates an empty file at path, 0600, for SQLite to fill (a new database, VACUUM INTO); an
// existing empty file is narrowed to 0600. Raises TolvarError(CannotOpen) when the file cannot be
// made or is not empty.
void CreateEmpty(const QString& path);

// Sets an existing regular file's permissions to mode (0600 unless a wider group bit is to be
// kept); raises TolvarError(CannotOpen) when that fails.
void SetMode(const QString& path, unsigned mode = 0600);

// The permission bits of path (0 when it does not exist).
unsigned Mode(const QString& path);

// Makes what was written to the file at path, and the folder's entry for it, durable (fsync),
// so a rename after it cannot leave a name over an empty file after a power cut.
void Sync(const QString& path);
void SyncFolder(const QString& folder);

} // namespace PrivateFiles
