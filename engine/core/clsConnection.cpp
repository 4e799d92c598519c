#include "engine/core/clsConnection.h"

#include "engine/core/LogError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QUrl>
#include <atomic>
#include <unistd.h>

int clsConnection::BusyTimeoutMs = 5000;

namespace {
std::atomic<int> g_connectionSerial{0};

// The statements of the units of work (BEGIN, COMMIT, SAVEPOINT uowN ...) of each open
// connection, prepared once and kept until the connection closes: a payroll run opens a unit
// of work per employee and per check.
enum class UnitStatement { Begin, BeginImmediate, Commit, Rollback, Savepoint, Release, RollbackTo };

QString UnitStatementText(UnitStatement statement, int level) {
    switch (statement) {
    case UnitStatement::Begin:
        return QStringLiteral("BEGIN");
    case UnitStatement::BeginImmediate:
        return QStringLiteral("BEGIN IMMEDIATE");
    case UnitStatement::Commit:
        return QStringLiteral("COMMIT");
    case UnitStatement::Rollback:
        return QStringLiteral("ROLLBACK");
    case UnitStatement::Savepoint:
        return QStringLiteral("SAVEPOINT uow%1").arg(level);
    case UnitStatement::Release:
        return QStringLiteral("RELEASE uow%1").arg(level);
    case UnitStatement::RollbackTo:
        return QStringLiteral("ROLLBACK TO uow%1").arg(level);
    }
    return {};
}

QHash<const clsConnection*, QHash<int, QSqlQuery>>& KeptStatements() {
    static QHash<const clsConnection*, QHash<int, QSqlQuery>> kept;
    return kept;
}

void RunKept(clsConnection& connection, UnitStatement statement, int level) {
    QHash<int, QSqlQuery>& statements = KeptStatements()[&connection];
    const int key = level * 8 + int(statement);
    auto it = statements.find(key);
    if (it == statements.end()) {
        QSqlQuery q(connection.cn());
        if (!q.prepare(UnitStatementText(statement, level))) Db::Raise(q);
        it = statements.insert(key, q);
    }
    if (!it->exec()) Db::Raise(*it);
}

int MapError(const QSqlError& error) {
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    if (text.contains(QLatin1String("UNIQUE constraint")) || text.contains(QLatin1String("PRIMARY KEY")))
        return ErrorNumber::DuplicateKey;
    if (text.contains(QLatin1String("no such table"))) return 3078;
    if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        return 3265;
    if (text.contains(QLatin1String("locked")) || text.contains(QLatin1String("busy"))) return 3260;
    if (text.contains(QLatin1String("not a database")) || text.contains(QLatin1String("malformed")))
        return 3343;
    return ErrorNumber::DatabaseError;
}
} // namespace

clsConnection::clsConnection() : name_(QStringLiteral("tolvar-%1").arg(g_connectionSerial.fetch_add(1))) {}

clsConnection::~clsConnection() {
    // The program's global connections outlive Qt's own statics; they are closed by CloseDB
    // before the program ends, so only a connection still registered is closed here.
    if (registered_) CloseDB();
}

QSqlDatabase clsConnection::cn() const {
    return registered_ ? QSqlDatabase::database(name_, false) : QSqlDatabase();
}

bool clsConnection::IsOpen() const {
    return registered_ && cn().isOpen();
}

int clsConnection::OpenDB(const QString& /*userid*/, const QString& datasource, int opentype) {
    TV_PROC("clsConnection_OpenDB");
    CloseDB();
    lastError_.clear();
    path_ = datasource;
    depth_ = 0;
    // SQLite would make an empty file of a missing one, and take an empty file for an empty
    // database and write into it; neither is a database here.
    const QFileInfo info(datasource);
    if (!info.exists() || !info.isFile()) {
        lastError_ = QStringLiteral("The file does not exist.");
        return ErrorNumber::CannotOpen;
    }
    if (info.size() == 0) {
        lastError_ = QStringLiteral("The file is empty: it holds no database.");
        return ErrorNumber::CannotOpen;
    }
    readOnly_ = opentype == ModeRead;
    int failure = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        registered_ = true;
        if (readOnly_) {
            // Read-only, through a URI. While another program has the database open its shared
            // memory file is there to read through; without it, nobody is writing (a writer
            // needs that file, and this folder may not take one), and the file is read as it
            // stands.
            const bool shared = QFileInfo::exists(datasource + QStringLiteral("-shm"));
            db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                               (shared ? QStringLiteral("?mode=ro") : QStringLiteral("?immutable=1")));
            db.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                    .arg(BusyTimeoutMs));
        } else {
            db.setDatabaseName(datasource);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        }
        if (!db.open()) {
            lastError_ = db.lastError().text();
            failure = ErrorNumber::CannotOpen;
        } else {
            QSqlQuery q(db);
            if (opentype == ModeShareExclusive) q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            // Reading the schema proves the file is a database that no one holds exclusively.
            const bool usable = q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs)) &&
                                q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next();
            if (!usable) {
                lastError_ = q.lastError().text();
                failure = MapError(q.lastError());
                if (failure == ErrorNumber::DatabaseError) failure = ErrorNumber::CannotOpen;
            } else if (!readOnly_) {
                // WAL lets a second program read while this one writes.
                q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            }
        }
    }
    if (failure != 0) {
        CloseDB();
        return failure;
    }
    return 0;
}

bool clsConnection::CanWrite(const QString& path) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    return ::access(folder.constData(), W_OK) == 0 &&
           (!info.exists() || ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0);
}

void clsConnection::CloseDB() {
    // The kept statements go before their connection.
    KeptStatements().remove(this);
    if (registered_) {
        registered_ = false;
        { QSqlDatabase::database(name_, false).close(); }
        QSqlDatabase::removeDatabase(name_);
    }
    depth_ = 0;
    readOnly_ = false;
}

UnitOfWork::UnitOfWork(clsConnection& connection, Kind kind)
    : connection_(connection), level_(connection.TransactionDepth()) {
    const UnitStatement begin = kind == Kind::Write ? UnitStatement::BeginImmediate : UnitStatement::Begin;
    RunKept(connection_, level_ == 0 ? begin : UnitStatement::Savepoint, level_);
    ++connection_.TransactionDepth();
}

UnitOfWork::~UnitOfWork() {
    if (open_) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void UnitOfWork::Commit() {
    if (!open_) return;
    try {
        RunKept(connection_, level_ == 0 ? UnitStatement::Commit : UnitStatement::Release, level_);
    } catch (const TolvarError&) {
        // The database still holds the transaction open: undo it so the next unit can begin.
        try {
            Rollback();
        } catch (...) {
        }
        throw;
    }
    open_ = false;
    --connection_.TransactionDepth();
}

void UnitOfWork::Rollback() {
    if (!open_) return;
    open_ = false;
    --connection_.TransactionDepth();
    if (level_ == 0) {
        RunKept(connection_, UnitStatement::Rollback, level_);
    } else {
        RunKept(connection_, UnitStatement::RollbackTo, level_);
        RunKept(connection_, UnitStatement::Release, level_);
    }
}

namespace Db {

void Raise(const QSqlQuery& q, std::source_location where) {
    const QSqlError error = q.lastError();
    QString description = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (description.trimmed().isEmpty())
        description = QStringLiteral("The database did not run the statement.");
    if (description.contains(QLatin1String("readonly database")))
        description =
            QStringLiteral("The database cannot be changed: its file or the data folder is read-only "
                           "(%1).")
                .arg(description);
    throw TolvarError(MapError(error), description, where);
}

void Run(QSqlQuery& q, const QVariantList& values, std::source_location where) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) Raise(q, where);
}

bool Next(QSqlQuery& q, std::source_location where) {
    if (q.next()) return true;
    if (q.lastError().type() != QSqlError::NoError) Raise(q, where);
    return false;
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
               std::source_location where) {
    if (!db.isOpen())
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) Raise(q, where);
    Run(q, values, where);
    return q;
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                std::source_location where) {
    QSqlQuery q = Exec(db, sql, values, where);
    return Next(q, where) ? q.value(0) : QVariant();
}

QString Quote(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace Db
