#include "engine/app/Startup.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/core/LogError.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/clsConnection.h"
#include "engine/database/DemoData.h"
#include "engine/database/Schema.h"
#include "engine/masters/SiblingImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace TolvarGlobal {

QString UserFromCommandLine(const QStringList& arguments) {
    const QString commandLine = arguments.mid(1).join(QLatin1Char(' '));
    return commandLine.isEmpty() ? LogonUserName() : commandLine;
}

bool DemoDataAvailable() {
    return true;
}

bool NoPayrollDatabase(const QString& path) {
    const QFileInfo file(path);
    return !file.exists() || (file.isFile() && file.size() == 0);
}

int OpenPayrollDatabase(clsConnection& connection, const QString& user, const QString& path, QString& why,
                        QString& restored) {
    TV_PROC("TolvarGlobal_OpenPayrollDatabase");
    try {
        restored = DatabaseMaintenance::FinishInterruptedRestore(path);
    } catch (const TolvarError& e) {
        why = e.Description();
        return e.Number();
    }
    if (NoPayrollDatabase(path)) {
        why = QFileInfo::exists(path) ? QStringLiteral("The file is empty: it holds no payroll database.")
                                      : QStringLiteral("The file does not exist.");
        return ErrorNumber::CannotOpen;
    }
    {
        // A look that writes nothing: is it a payroll database at all?
        clsConnection probe;
        const int rc = probe.OpenDB(user, path, clsConnection::ModeRead);
        if (rc != 0) {
            why = probe.LastError();
            return rc;
        }
        bool payroll = false;
        QString unreadable;
        {
            QSqlQuery q(probe.cn());
            payroll = q.exec(QStringLiteral(
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Control'")) &&
                      q.next();
            if (q.lastError().isValid()) unreadable = q.lastError().text();
        }
        probe.CloseDB();
        if (!payroll) {
            why = unreadable.isEmpty()
                      ? QStringLiteral("The file is not a payroll database (it has no Control table).")
                      : unreadable;
            return ErrorNumber::CannotOpen;
        }
    }
    const int mode =
        clsConnection::CanWrite(path) ? clsConnection::ModeShareDenyNone : clsConnection::ModeRead;
    const int rc = connection.OpenDB(user, path, mode);
    if (rc != 0) why = connection.LastError();
    return rc;
}

namespace {
void RemoveWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}
} // namespace

bool CreateNewPayrollDatabase(const QString& path, bool demo, int generatedEmployees) {
    TV_PROC("TolvarGlobal_CreateNewPayrollDatabase");
    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateFiles::MakeFolder(folder))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The folder %1 cannot be made.").arg(folder));
    if (!NoPayrollDatabase(path))
        throw TolvarError(ErrorNumber::Refused,
                          QStringLiteral("A payroll database exists already: %1").arg(path));
    // Databases kept by a restore would be hidden behind a new, empty one.
    if (const QStringList kept = DatabaseMaintenance::KeptDatabases(path); !kept.isEmpty())
        throw TolvarError(
            ErrorNumber::Refused,
            QStringLiteral("No new payroll database is made while databases kept by a restore are in the "
                           "data folder: %1. Restore the one to work on (tolvar-cli restore FILE), or move "
                           "them out of the folder first.")
                .arg(kept.join(QStringLiteral(", "))));
    // Built under a passing name; one left by an interrupted earlier attempt is thrown away.
    const QString building = path + QStringLiteral(".creating");
    RemoveWithJournal(building);
    try {
        Schema::CreatePayrollDatabase(building);
        clsConnection connection;
        const int rc = connection.OpenDB(QString(), building, clsConnection::ModeDefault);
        if (rc != 0) throw TolvarError(rc, connection.LastError());
        if (demo) {
            DemoData::Fill(connection);
            if (generatedEmployees > 0) DemoData::AddEmployees(connection, generatedEmployees);
        }
        // The finished file holds everything itself (no write-ahead log beside it) before it
        // takes its name; the first program to open it turns the log on again.
        Db::Exec(connection.cn(), QStringLiteral("PRAGMA journal_mode = DELETE"));
        connection.CloseDB();
    } catch (...) {
        RemoveWithJournal(building);
        throw;
    }
    // An empty file under the name, and a log left beside it, belong to no database.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        RemoveWithJournal(building);
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The new database cannot be named %1: %2").arg(path, why));
    }
    {
        // In use from the start with its write-ahead log, so that other programs may read while
        // one writes.
        clsConnection connection;
        if (connection.OpenDB(QString(), path, clsConnection::ModeDefault) == 0) connection.CloseDB();
    }
    if (!demo) return false;
    // A sample Brenmar database beside the demo, to try the import on; a real one is left alone
    // and a sample that cannot be written is simply not there.
    const QString sibling = folder + QLatin1Char('/') + QLatin1String(SiblingFileName);
    if (!QFileInfo::exists(sibling)) {
        try {
            SiblingImport::WriteSampleSibling(sibling);
            PrivateFiles::SetMode(sibling); // its owners' names and addresses are the demo employer's
        } catch (const TolvarError&) {
        }
    }
    return true;
}

QString LedgerDatabasePath(const QString& dataFolder) {
    return dataFolder + QLatin1String(LedgerFileName);
}

bool ReadGeneralLedger(clsConnection& connection) {
    // A missing table, row or value leaves ledger posting off, without a message.
    QSqlQuery q(connection.cn());
    if (!q.exec(QStringLiteral("SELECT GeneralLedger FROM Control LIMIT 1")) || !q.next()) return false;
    const QVariant value = q.value(0);
    return !value.isNull() && value.toInt() != 0;
}

} // namespace TolvarGlobal
