#include "engine/core/clsConnection.h"

#include "engine/core/LogError.h"
#include "engine/core/Money.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <atomic>
#include <limits>
#include <sqlite3.h>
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

// The statements open on each connection. SQLite does not close a connection that still has
// statements (its file would stay open), so closing the connection ends them first.
QHash<const clsConnection*, QSet<Db::Statement*>>& OpenStatements() {
    static QHash<const clsConnection*, QSet<Db::Statement*>> open;
    return open;
}

void RunKept(clsConnection& connection, UnitStatement statement, int level) {
    QHash<int, QSqlQuery>& statements = KeptStatements()[&connection];
    const int key = level * 8 + int(statement);
    auto it = statements.find(key);
    if (it == statements.end()) {
        it = statements.insert(key, Db::Prepare(connection.cn(), UnitStatementText(statement, level)));
    }
    if (!it->exec()) Db::Raise(*it);
}

// The error number of a database message.
int MapErrorText(const QString& text) {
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

int MapError(const QSqlError& error) {
    return MapErrorText(error.databaseText() + QLatin1Char(' ') + error.driverText());
}

// Raises a database message as the error the program reacts to.
[[noreturn]] void RaiseMessage(int number, QString description, std::source_location where) {
    if (description.trimmed().isEmpty())
        description = QStringLiteral("The database did not run the statement.");
    if (description.contains(QLatin1String("readonly database")))
        description =
            QStringLiteral("The database cannot be changed: its file or the data folder is read-only "
                           "(%1).")
                .arg(description);
    throw TolvarError(number, description, where);
}

// The last message SQLite gave on db, raised; a statement whose step failed is reset once the
// message is read, so it can run again.
[[noreturn]] void RaiseSqlite(sqlite3* db, std::source_location where, sqlite3_stmt* failed = nullptr) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (failed) sqlite3_reset(failed);
    RaiseMessage(MapErrorText(message), message, where);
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
                // SQLite's temporary store stays its default, a file: kept in memory, a sort never
                // spills, so every ORDER BY over a large run would hold all its rows in memory.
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
    for (Db::Statement* statement : OpenStatements().take(this))
        statement->End();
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
        } catch (const TolvarError& e) {
            // A destructor cannot raise it, and the Error Log lives on this very connection.
            qWarning("A unit of work could not be rolled back: %s", qUtf8Printable(e.Description()));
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
        } catch (const TolvarError&) {
            // The COMMIT's own failure, raised next, is the one to report.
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
    RaiseMessage(MapError(error), error.databaseText().isEmpty() ? error.text() : error.databaseText(),
                 where);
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

QSqlQuery Prepare(const QSqlDatabase& db, const QString& sql, std::source_location where) {
    if (!db.isOpen())
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) Raise(q, where);
    return q;
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
               std::source_location where) {
    QSqlQuery q = Prepare(db, sql, where);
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

Statement::Statement(clsConnection& connection, const QString& sql, std::source_location where) {
    const QSqlDatabase db = connection.cn();
    if (!db.isOpen())
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
    // Qt's SQLite driver gives its connection handle out as "sqlite3*".
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw TolvarError(ErrorNumber::DatabaseError,
                          QStringLiteral("The database is not a SQLite database."), where);
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(sqlite, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        RaiseSqlite(sqlite, where);
    }
    connection_ = &connection;
    OpenStatements()[connection_].insert(this);
}

Statement::~Statement() {
    if (connection_) {
        const auto open = OpenStatements().find(connection_);
        if (open != OpenStatements().end()) open->remove(this);
    }
    sqlite3_finalize(statement_);
}

void Statement::End() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    connection_ = nullptr;
    state_ = State::Idle;
}

void Statement::finish() {
    sqlite3_reset(statement_);
    state_ = State::Idle;
}

int Statement::RowsChanged() const {
    return statement_ ? sqlite3_changes(sqlite3_db_handle(statement_)) : 0;
}

QVariant Statement::value(int column) const {
    if (state_ != State::OnRow || column < 0 || column >= sqlite3_column_count(statement_)) return {};
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                 sqlite3_column_bytes(statement_, column));
    }
}

int Statement::TypeOf(int column) const {
    if (state_ != State::OnRow || column < 0 || column >= sqlite3_column_count(statement_)) return 0;
    return sqlite3_column_type(statement_, column);
}

bool Statement::IsNull(int column) const {
    const int type = TypeOf(column);
    return type == 0 || type == SQLITE_NULL;
}

qlonglong Statement::Int64(int column) const {
    switch (TypeOf(column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement_, column);
    case 0:
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toLongLong();
    }
}

int Statement::Int(int column) const {
    switch (TypeOf(column)) {
    case SQLITE_INTEGER:
        return int(sqlite3_column_int64(statement_, column));
    case 0:
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toInt();
    }
}

double Statement::Double(int column) const {
    switch (TypeOf(column)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(statement_, column));
    case 0:
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toDouble();
    }
}

QString Statement::Text(int column) const {
    switch (TypeOf(column)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                 sqlite3_column_bytes(statement_, column));
    case 0:
    case SQLITE_NULL:
        return QString();
    default:
        return value(column).toString();
    }
}

Money Statement::Amount(int column) const {
    switch (TypeOf(column)) {
    case SQLITE_INTEGER: {
        const qlonglong raw = sqlite3_column_int64(statement_, column);
        // The one integer below the smallest amount goes the checked way (and is refused).
        if (raw != std::numeric_limits<qlonglong>::min()) return Money::FromRaw(raw);
        break;
    }
    case 0:
    case SQLITE_NULL:
        return Money();
    }
    return Money::FromStored(value(column));
}

QVariant Statement::value(const char* name) const {
    if (!statement_) return {};
    const int columns = sqlite3_column_count(statement_);
    for (int column = 0; column < columns; ++column)
        if (sqlite3_stricmp(sqlite3_column_name(statement_, column), name) == 0) return value(column);
    return {};
}

namespace {
// Binds one value the way Qt's SQLite driver does, so a row written through a Statement is the
// row a QSqlQuery would have written: a null string, byte array or date is NULL, integers and
// booleans are integers, doubles are reals, anything else is its text.
int BindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    const int type = value.userType();
    if (!value.isValid() || value.isNull() ||
        (type == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull()) ||
        (type == QMetaType::QByteArray && static_cast<const QByteArray*>(value.constData())->isNull()))
        return sqlite3_bind_null(statement, index);
    switch (type) {
    case QMetaType::QByteArray: {
        const QByteArray* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(value.constData());
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        if (text.isNull()) return sqlite3_bind_null(statement, index);
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

// Steps a statement: true on a row, false when it is done (and then reset); raises on an error.
bool Step(sqlite3_stmt* statement, std::source_location where) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) {
        sqlite3_reset(statement);
        return false;
    }
    RaiseSqlite(sqlite3_db_handle(statement), where, statement);
}
} // namespace

void Run(Statement& s, const QVariantList& values, std::source_location where) {
    if (!s.statement_)
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
    s.finish();
    if (values.size() != sqlite3_bind_parameter_count(s.statement_))
        throw TolvarError(ErrorNumber::DatabaseError, QStringLiteral("Parameter count mismatch"), where);
    for (int i = 0; i < values.size(); ++i)
        if (BindValue(s.statement_, i + 1, values[i]) != SQLITE_OK)
            RaiseSqlite(sqlite3_db_handle(s.statement_), where);
    if (Step(s.statement_, where)) s.state_ = Statement::State::RowAhead;
}

bool Next(Statement& s, std::source_location where) {
    switch (s.state_) {
    case Statement::State::RowAhead:
        s.state_ = Statement::State::OnRow;
        return true;
    case Statement::State::OnRow:
        if (Step(s.statement_, where)) return true;
        s.state_ = Statement::State::Idle;
        return false;
    case Statement::State::Idle:
        break;
    }
    return false;
}

} // namespace Db
