#include "engine/app/DatabaseMaintenance.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace DatabaseMaintenance {

namespace {
[[noreturn]] void Refuse(const QString& message) {
    throw TolvarError(ErrorNumber::Refused, message);
}
} // namespace

namespace {
// The device and inode of a file as /proc/locks names them ("fe:00:10953329"); "" when the
// file is not there. stat() opens nothing, so no lock of this program is dropped.
QString LockKey(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
        .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
        .arg(qulonglong(info.st_ino));
}
} // namespace

QList<qint64> OtherProgramsUsing(const QString& databasePath) {
    TV_PROC("DatabaseMaintenance_OtherProgramsUsing");
    // Every program that has a SQLite database open holds a lock on it or on its WAL index for
    // as long as it keeps it open. The kernel's list of locks names their holders; opening the
    // files to test the locks instead would drop this program's own.
    QStringList keys;
    for (const QString& path : {databasePath, databasePath + QStringLiteral("-shm")})
        if (const QString key = LockKey(path); !key.isEmpty()) keys << key;
    QFile locks(QStringLiteral("/proc/locks"));
    QList<qint64> others;
    if (keys.isEmpty() || !locks.open(QIODevice::ReadOnly)) return others;
    const qint64 self = QCoreApplication::applicationPid();
    // The kernel's files report no size, so the list is read to its end rather than to a size.
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // "1: POSIX  ADVISORY  READ 28041 fe:00:10953329 128 128"
        const QStringList f = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        for (int i = 1; i + 1 < f.size(); ++i) {
            if (!keys.contains(f[i + 1], Qt::CaseInsensitive)) continue;
            bool ok = false;
            const qint64 pid = f[i].toLongLong(&ok);
            if (ok && pid > 0 && pid != self && !others.contains(pid)) others << pid;
            break;
        }
    }
    return others;
}

void Compact(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_Compact");
    const QString path = connection.Path();
    if (!path.isEmpty()) {
        if (const QList<qint64> others = OtherProgramsUsing(path); !others.isEmpty()) {
            QStringList pids;
            for (qint64 pid : others)
                pids << QString::number(pid);
            Refuse(
                QStringLiteral("The payroll database was not compacted: another program (process %1) has it "
                               "open. Compacting rewrites the whole file; close the other program (another "
                               "Tolvar or tolvar-cli) and compact again.")
                    .arg(pids.join(QStringLiteral(", "))));
        }
    }
    Db::Exec(connection.cn(), QStringLiteral("VACUUM"));
}

QStringList CheckIntegrity(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_CheckIntegrity");
    QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("PRAGMA integrity_check"));
    QStringList findings;
    while (Db::Next(q))
        findings << q.value(0).toString();
    if (findings == QStringList{QStringLiteral("ok")}) findings.clear();
    return findings;
}

namespace {

void RemoveWithLog(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

bool HasLog(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("-wal")) ||
           QFileInfo::exists(path + QStringLiteral("-shm"));
}

// Why the database at path is not a sound payroll database, or "" when it is: it opens, has
// every payroll table, and passes SQLite's integrity check.
QString PayrollDatabaseProblem(const QString& path) {
    clsConnection c;
    const int rc = c.OpenDB(QString(), path, clsConnection::ModeRead);
    if (rc != 0) return QStringLiteral("it cannot be opened as a database (%1).").arg(c.LastError());
    QString problem;
    try {
        for (const Schema::Table& table : Schema::PayrollTables()) {
            // The work table of the adjustments is added by the start-up upgrade.
            if (table.name == QLatin1String("adjWork")) continue;
            if (!Db::Scalar(c.cn(),
                            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                            {table.name})
                     .isValid()) {
                problem =
                    QStringLiteral("it is not a payroll database (it has no %1 table).").arg(table.name);
                break;
            }
        }
        if (problem.isEmpty()) {
            const QStringList findings = CheckIntegrity(c);
            if (!findings.isEmpty()) problem = QStringLiteral("it is damaged (%1).").arg(findings.first());
        }
    } catch (const TolvarError& e) {
        problem = QStringLiteral("it cannot be read (%1).").arg(e.Description());
    }
    c.CloseDB();
    return problem;
}

} // namespace

QString PayrollFileProblem(const QString& path) {
    return PayrollDatabaseProblem(path);
}

void Copy(clsConnection& connection, const QString& target) {
    TV_PROC("DatabaseMaintenance_Copy");
    const QFileInfo targetInfo(target);
    const QString source = QFileInfo(connection.Path()).canonicalFilePath();
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == source)
        throw TolvarError(ErrorNumber::Refused, QStringLiteral("A database cannot be copied onto itself."));
    if (!targetInfo.absoluteDir().exists())
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The folder %1 does not exist.").arg(targetInfo.absolutePath()));
    // A database with its log beside it is open in another program (or was left by one that
    // stopped): its log would be read into the copy.
    if (HasLog(targetInfo.absoluteFilePath()))
        Refuse(QStringLiteral("%1 is in use by another program (its -wal or -shm file is beside it).")
                   .arg(target));
    const QString passing = targetInfo.absoluteFilePath() + QStringLiteral(".copying");
    RemoveWithLog(passing);
    try {
        // The copy is private from its first page on.
        PrivateFiles::CreateEmpty(passing);
        Db::Exec(connection.cn(), QStringLiteral("VACUUM INTO ?"), {passing});
        const QString problem = PayrollDatabaseProblem(passing);
        if (!problem.isEmpty())
            throw TolvarError(ErrorNumber::DatabaseError,
                              QStringLiteral("The copy failed its check: %1").arg(problem));
        PrivateFiles::Sync(passing);
    } catch (...) {
        RemoveWithLog(passing);
        throw;
    }
    if (std::rename(QFile::encodeName(passing).constData(),
                    QFile::encodeName(targetInfo.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        RemoveWithLog(passing);
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The copy cannot be named %1: %2").arg(target, why));
    }
    PrivateFiles::SyncFolder(targetInfo.absolutePath());
}

namespace {
// The restored copy while it is written, and once it is whole and checked, waiting for the
// payroll database's name.
QString RestoringName(const QString& payrollPath) {
    return payrollPath + QStringLiteral(".restoring");
}
QString ReadyName(const QString& payrollPath) {
    return payrollPath + QStringLiteral(".restore-ready");
}

// A name no kept database has yet: the payroll database's name, ".before-restore-" and the
// time, with "-2", "-3" ... for a second restore within the same second.
QString NewKeptName(const QString& payrollPath) {
    const QString base = payrollPath + QStringLiteral(".before-restore-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

bool Rename(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool HasDatabase(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

// Puts the whole restored copy in the payroll database's place. A log left beside the name
// belongs to the replaced database, never to the restored one. Returns "" or the failure.
QString PutReadyInPlace(const QString& payrollPath) {
    const QString ready = ReadyName(payrollPath);
    QFile::remove(payrollPath + QStringLiteral("-wal"));
    QFile::remove(payrollPath + QStringLiteral("-shm"));
    QFile::remove(payrollPath + QStringLiteral("-journal"));
    if (Rename(ready, payrollPath)) return QString();
    const int cause = errno;
    // Another program opening the database finished the restore in between.
    if (cause == ENOENT && !QFileInfo::exists(ready) && HasDatabase(payrollPath)) return QString();
    return QStringLiteral("The restored database is %1 and cannot be named %2: %3")
        .arg(ready, payrollPath, QString::fromLocal8Bit(std::strerror(cause)));
}
} // namespace

QString Restore(const QString& payrollPath, const QString& source) {
    TV_PROC("DatabaseMaintenance_Restore");
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || sourceInfo.size() == 0)
        Refuse(QStringLiteral("%1 is not a database to restore from (no such file, or an empty one).")
                   .arg(source));
    const QFileInfo payrollInfo(payrollPath);
    if (payrollInfo.exists() && payrollInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
        Refuse(QStringLiteral("A database cannot be restored from itself."));
    if (const QString problem = PayrollDatabaseProblem(source); !problem.isEmpty())
        Refuse(QStringLiteral("%1 cannot be restored: %2").arg(source, problem));

    // The restored database is first written whole beside the payroll database, private, and
    // made durable; only then does it take the name that says it is whole. Copies left by an
    // earlier interrupted restore are of no use any more.
    const QString restoring = RestoringName(payrollPath);
    const QString ready = ReadyName(payrollPath);
    RemoveWithLog(restoring);
    RemoveWithLog(ready);
    const bool replacing = HasDatabase(payrollPath);
    try {
        PrivateFiles::CreateEmpty(restoring);
        clsConnection from;
        const int rc = from.OpenDB(QString(), source, clsConnection::ModeRead);
        if (rc != 0) throw TolvarError(rc, from.LastError());
        Db::Exec(from.cn(), QStringLiteral("VACUUM INTO ?"), {restoring});
        from.CloseDB();
        // Readable by the owner alone; a group the replaced database was shared with keeps its
        // access, other users never get any.
        PrivateFiles::SetMode(restoring,
                              replacing ? (PrivateFiles::Mode(payrollPath) & 0660u) | 0600u : 0600u);
        PrivateFiles::Sync(restoring);
        if (!Rename(restoring, ready))
            throw TolvarError(ErrorNumber::CannotOpen,
                              QStringLiteral("The restored copy cannot be named %1: %2")
                                  .arg(ready, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        RemoveWithLog(restoring);
        throw;
    }

    QString kept;
    QString failure;
    if (replacing) {
        // No other program may have the database open: taking it exclusively fails while one
        // has. Its log is then written into the file, so the kept file is whole by itself, and
        // the files change places while this program still holds the database, so no program
        // opens it in between.
        const QString name = QStringLiteral("tolvar-restore");
        QString busy;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(payrollPath);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
            if (!db.open()) {
                busy = db.lastError().text();
            } else {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) ||
                    !q.exec(QStringLiteral("BEGIN EXCLUSIVE")) ||
                    !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
                    busy = q.lastError().text();
                else if (!q.exec(QStringLiteral("COMMIT")) ||
                         !q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")))
                    busy = q.lastError().text();
                q.finish();
                if (busy.isEmpty()) {
                    kept = NewKeptName(payrollPath);
                    if (!Rename(payrollPath, kept)) {
                        failure = QStringLiteral("The payroll database cannot be kept as %1: %2")
                                      .arg(kept, QString::fromLocal8Bit(std::strerror(errno)));
                        kept.clear();
                        RemoveWithLog(ready);
                    } else {
                        failure = PutReadyInPlace(payrollPath);
                        // The replaced database goes back under its name rather than leave none.
                        if (!failure.isEmpty() && !QFileInfo::exists(payrollPath) &&
                            Rename(kept, payrollPath))
                            kept.clear();
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!busy.isEmpty()) {
            RemoveWithLog(ready);
            Refuse(QStringLiteral("Another program has the payroll database open (%1): close it, and every "
                                  "Tolvar window, then restore again.")
                       .arg(busy));
        }
    } else {
        failure = PutReadyInPlace(payrollPath);
    }
    PrivateFiles::SyncFolder(payrollInfo.absolutePath());
    if (!failure.isEmpty()) throw TolvarError(ErrorNumber::CannotOpen, failure);
    return kept;
}

QString FinishInterruptedRestore(const QString& payrollPath) {
    TV_PROC("DatabaseMaintenance_FinishInterruptedRestore");
    const QString ready = ReadyName(payrollPath);
    // While the payroll database is still there, the restore had not yet moved it aside: the
    // database is as it was, and the next restore clears the copy.
    if (!QFileInfo::exists(ready) || HasDatabase(payrollPath)) return QString();
    const QString failure = PutReadyInPlace(payrollPath);
    PrivateFiles::SyncFolder(QFileInfo(payrollPath).absolutePath());
    if (!failure.isEmpty()) throw TolvarError(ErrorNumber::CannotOpen, failure);
    const QStringList kept = KeptDatabases(payrollPath);
    return QStringLiteral("An interrupted restore was finished: %1 is the restored database%2.")
        .arg(payrollPath, kept.isEmpty()
                              ? QString()
                              : QStringLiteral("; the database it replaced is kept as %1").arg(kept.last()));
}

QStringList KeptDatabases(const QString& payrollPath) {
    const QFileInfo payroll(payrollPath);
    QDir folder = payroll.absoluteDir();
    QStringList kept;
    const QFileInfoList found =
        folder.entryInfoList({payroll.fileName() + QStringLiteral(".before-restore*")},
                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : found) {
        const QString name = f.fileName();
        // Their logs are part of them, not databases of their own.
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
            name.endsWith(QLatin1String("-journal")))
            continue;
        kept << f.absoluteFilePath();
    }
    // Newest last: the names hold the time in sortable form, the name of an older version
    // (no time) first.
    if (QFileInfo::exists(ReadyName(payrollPath))) kept << ReadyName(payrollPath);
    return kept;
}

namespace {
// SQLite's own number for a file that is not a sound database.
constexpr int DatabaseDamaged = 3343;
} // namespace

QString QuickCheck(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_QuickCheck");
    if (connection.IsServer()) return QString(); // the server checks its own pages
    QStringList findings;
    try {
        QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("PRAGMA quick_check(5)"));
        while (Db::Next(q))
            findings << q.value(0).toString();
    } catch (const TolvarError& e) {
        // A page so damaged that the check itself cannot read it. A busy database is not damaged.
        if (e.Number() != DatabaseDamaged) throw;
        findings = QStringList{e.Description()};
    }
    if (findings == QStringList{QStringLiteral("ok")}) return QString();
    return findings.join(QStringLiteral("; "));
}

void RefuseDamaged(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_RefuseDamaged");
    const QString damage = QuickCheck(connection);
    if (damage.isEmpty()) return;
    throw TolvarError(DatabaseDamaged,
                      QStringLiteral("The payroll database %1 is damaged (%2). Nothing was changed. Restore "
                                     "the last backup (tolvar-cli restore FILE, with every Tolvar window "
                                     "closed) and do the steps since then again.")
                          .arg(connection.Path(), Lathmere::Shortened(damage, 300)));
}

} // namespace DatabaseMaintenance
