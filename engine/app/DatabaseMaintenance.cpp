#include "engine/app/DatabaseMaintenance.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DatabaseMaintenance {

void Compact(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_Compact");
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

[[noreturn]] void Refuse(const QString& message) {
    throw TolvarError(ErrorNumber::Refused, message);
}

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
        Db::Exec(connection.cn(), QStringLiteral("VACUUM INTO ?"), {passing});
        const QString problem = PayrollDatabaseProblem(passing);
        if (!problem.isEmpty())
            throw TolvarError(ErrorNumber::DatabaseError,
                              QStringLiteral("The copy failed its check: %1").arg(problem));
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
}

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

    // The restored database is first written whole beside the payroll database.
    const QString restoring = payrollPath + QStringLiteral(".restoring");
    RemoveWithLog(restoring);
    try {
        clsConnection from;
        const int rc = from.OpenDB(QString(), source, clsConnection::ModeRead);
        if (rc != 0) throw TolvarError(rc, from.LastError());
        Db::Exec(from.cn(), QStringLiteral("VACUUM INTO ?"), {restoring});
        from.CloseDB();
    } catch (...) {
        RemoveWithLog(restoring);
        throw;
    }

    // A log left beside the name belongs to the replaced database, never to the restored one.
    auto putInPlace = [&]() -> QString {
        QFile::remove(payrollPath + QStringLiteral("-wal"));
        QFile::remove(payrollPath + QStringLiteral("-shm"));
        QFile::remove(payrollPath + QStringLiteral("-journal"));
        if (std::rename(QFile::encodeName(restoring).constData(),
                        QFile::encodeName(payrollPath).constData()) == 0)
            return QString();
        return QStringLiteral("The restored database is %1 and cannot be named %2: %3")
            .arg(restoring, payrollPath, QString::fromLocal8Bit(std::strerror(errno)));
    };
    QString kept;
    QString failure;
    if (payrollInfo.exists() && payrollInfo.size() > 0) {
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
                    kept = payrollPath + QStringLiteral(".before-restore");
                    RemoveWithLog(kept);
                    if (std::rename(QFile::encodeName(payrollPath).constData(),
                                    QFile::encodeName(kept).constData()) != 0) {
                        failure = QStringLiteral("The payroll database cannot be kept as %1: %2")
                                      .arg(kept, QString::fromLocal8Bit(std::strerror(errno)));
                        RemoveWithLog(restoring);
                    } else {
                        failure = putInPlace();
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!busy.isEmpty()) {
            RemoveWithLog(restoring);
            Refuse(QStringLiteral("Another program has the payroll database open (%1): close it, and every "
                                  "Tolvar window, then restore again.")
                       .arg(busy));
        }
    } else {
        failure = putInPlace();
    }
    if (!failure.isEmpty()) throw TolvarError(ErrorNumber::CannotOpen, failure);
    return kept;
}

} // namespace DatabaseMaintenance
