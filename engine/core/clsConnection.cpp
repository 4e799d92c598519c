#include "engine/core/clsConnection.h"

#include "engine/core/LibPq.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

int clsConnection::BusyTimeoutMs = 5000;

namespace {
std::atomic<int> g_connectionSerial{0};
// How many server databases are open in this program: while one is, Db::Quote lower-cases.
std::atomic<int> g_serversOpen{0};
std::atomic<int> g_serverStatementSerial{0};

// libpq, loaded on the first server database (engine/core/LibPq.h).
const LibPq::Functions& pq() {
    return LibPq::Get();
}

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

void RunOnServer(PGconn* connection, const char* sql, std::source_location where);

void RunKept(clsConnection& connection, UnitStatement statement, int level) {
    if (connection.IsServer()) {
        // The server prepares none of these; each is one round trip as it is. A unit that
        // writes takes no lock at BEGIN: the rows it changes are locked as it writes them.
        PGconn* server = connection.ServerHandle();
        if (!server) throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."));
        const UnitStatement plain =
            statement == UnitStatement::BeginImmediate ? UnitStatement::Begin : statement;
        // A COMMIT the server turned into a ROLLBACK has ended the transaction already.
        if (statement == UnitStatement::Rollback && pq().PQtransactionStatus(server) == PQTRANS_IDLE) return;
        RunOnServer(server, UnitStatementText(plain, level).toUtf8().constData(),
                    std::source_location::current());
        return;
    }
    QHash<int, QSqlQuery>& statements = KeptStatements()[&connection];
    const int key = level * 8 + int(statement);
    auto it = statements.find(key);
    if (it == statements.end()) {
        it = statements.insert(key, Db::Prepare(connection.cn(), UnitStatementText(statement, level)));
    }
    if (!it->exec()) Db::Raise(*it);
}

// The error number of a server's SQLSTATE; 0 when it is none the program reacts to.
int MapSqlState(const QByteArray& state) {
    if (state == "23505") return ErrorNumber::DuplicateKey;
    if (state == "42P01") return 3078;
    if (state == "42703") return 3265;
    if (state == "55P03" || state == "40P01" || state == "40001") return 3260;
    return 0;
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
    if (const int number = MapSqlState(error.nativeErrorCode().toLatin1())) return number;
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
// The server's message of a failed result (or of the connection when there is none), raised;
// result is cleared.
[[noreturn]] void RaiseServer(PGconn* connection, PGresult* result, std::source_location where) {
    const char* state = result ? pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? pq().PQresultErrorMessage(result) : pq().PQerrorMessage(connection);
    QString text = QString::fromUtf8(message ? message : "").trimmed();
    if (text.startsWith(QLatin1String("ERROR:"))) text = text.mid(6).trimmed();
    int number = MapSqlState(QByteArray(state ? state : ""));
    if (number == 0) number = state ? int(ErrorNumber::DatabaseError) : int(ErrorNumber::CannotOpen);
    pq().PQclear(result);
    RaiseMessage(number, text, where);
}

// Runs a statement that returns no rows straight on the server (BEGIN, SAVEPOINT ...); raises on
// failure. A COMMIT of a transaction that a failed statement aborted ends it as a ROLLBACK: that
// is raised, so no unit counts as written when it was not.
void RunOnServer(PGconn* connection, const char* sql, std::source_location where) {
    PGresult* result = pq().PQexec(connection, sql);
    if (pq().PQresultStatus(result) != PGRES_COMMAND_OK) RaiseServer(connection, result, where);
    const bool rolledBack = qstrcmp(sql, "COMMIT") == 0 && qstrcmp(pq().PQcmdStatus(result), "ROLLBACK") == 0;
    pq().PQclear(result);
    if (rolledBack)
        throw TolvarError(ErrorNumber::DatabaseError,
                          QStringLiteral("The server rolled the transaction back: a statement in it failed."),
                          where);
}

// The statement with its ? placeholders numbered as the server takes them ($1, $2 ...); a ? in a
// quoted literal, a quoted name or a comment stays as it is. count is set to the number.
QByteArray NumberedPlaceholders(const QString& sql, int& count) {
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    count = 0;
    char quote = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const qsizetype end = text.indexOf('\n', i);
            out += text.mid(i, end < 0 ? -1 : end - i);
            if (end < 0) break;
            i = end - 1;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++count);
        } else {
            out += c;
        }
    }
    return out;
}

bool ServerDriver(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

// sql with each ? placeholder replaced by its value as the driver writes it as a literal (quoted
// and escaped by the driver); a ? in a quoted literal, a quoted name or a comment stays.
QString WithLiterals(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QString out;
    out.reserve(sql.size() + 16 * values.size());
    const QSqlDriver* driver = db.driver();
    qsizetype next = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            out += sql.mid(i, end < 0 ? -1 : end - i);
            if (end < 0) break;
            i = end - 1;
        } else if (c == QLatin1Char('?') && next < values.size()) {
            // A yes/no is stored as 1 or 0, as the file stores it.
            const QVariant& given = values[next++];
            const QVariant value = given.typeId() == QMetaType::Bool ? QVariant(given.toInt()) : given;
            QSqlField field(QString(), value.metaType());
            field.setValue(value);
            out += driver->formatValue(field);
        } else {
            out += c;
        }
    }
    // A count that does not match goes the prepared way, which refuses it.
    return next == values.size() ? out : QString();
}
} // namespace

bool clsConnection::IsServerUri(const QString& datasource) {
    return datasource.startsWith(QLatin1String("postgresql://")) ||
           datasource.startsWith(QLatin1String("postgres://"));
}

namespace {
struct ServerParts {
    QString host, port, dbname, user, password;
    QStringList others; // key='value' for QPSQL's connect options
};

// The parts of a server URI as libpq reads it; error is set when it cannot.
bool ParseServerUri(const QString& uri, ServerParts& parts, QString& error) {
    try {
        pq();
    } catch (const TolvarError& e) {
        error = e.Description();
        return false;
    }
    char* message = nullptr;
    PQconninfoOption* options = pq().PQconninfoParse(uri.toUtf8().constData(), &message);
    if (!options) {
        error = message ? QString::fromUtf8(message).trimmed()
                        : QStringLiteral("The server database's address cannot be read.");
        pq().PQfreemem(message);
        return false;
    }
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        const QByteArray key(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == "host")
            parts.host = value;
        else if (key == "port")
            parts.port = value;
        else if (key == "dbname")
            parts.dbname = value;
        else if (key == "user")
            parts.user = value;
        else if (key == "password")
            parts.password = value;
        else {
            QString quoted = value;
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                .replace(QLatin1Char('\''), QLatin1String("\\'"));
            parts.others << QString::fromLatin1(key) + QStringLiteral("='") + quoted + QLatin1Char('\'');
        }
    }
    pq().PQconninfoFree(options);
    return true;
}

QString ShownHost(const ServerParts& parts) {
    // A socket folder (or none) is this computer.
    if (parts.host.isEmpty() || parts.host.startsWith(QLatin1Char('/'))) return QStringLiteral("localhost");
    return parts.host;
}

QString ShownName(const ServerParts& parts) {
    const QString db = !parts.dbname.isEmpty() ? parts.dbname
                       : !parts.user.isEmpty() ? parts.user
                                               : QString::fromLocal8Bit(qgetenv("USER"));
    return QStringLiteral("%1 on %2").arg(db, ShownHost(parts));
}
} // namespace

QString clsConnection::ServerDisplayName(const QString& uri, QString* error) {
    ServerParts parts;
    QString why;
    if (!ParseServerUri(uri, parts, why)) {
        if (error) *error = why;
        return QString();
    }
    return ShownName(parts);
}

pg_conn* clsConnection::ServerHandle() const {
    if (!server_ || !registered_) return nullptr;
    const QVariant handle = cn().driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

int clsConnection::OpenServer(const QString& uri, int opentype) {
    ServerParts parts;
    if (!ParseServerUri(uri, parts, lastError_)) return ErrorNumber::CannotOpen;
    path_ = ShownName(parts);
    host_ = ShownHost(parts);
    readOnly_ = opentype == ModeRead;
    int failure = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        registered_ = true;
        server_ = true;
        ++g_serversOpen;
        if (!db.isValid()) {
            lastError_ = QStringLiteral("The PostgreSQL driver of Qt (QPSQL) is not installed.");
            failure = ErrorNumber::CannotOpen;
        } else {
            db.setHostName(parts.host);
            if (!parts.port.isEmpty()) db.setPort(parts.port.toInt());
            db.setDatabaseName(parts.dbname);
            db.setUserName(parts.user);
            db.setPassword(parts.password);
            db.setConnectOptions(parts.others.join(QLatin1Char(';')));
            // A sum of whole numbers (NUMERIC on the server) reads exact, as text.
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!db.open()) {
                lastError_ = db.lastError().databaseText().trimmed();
                if (lastError_.isEmpty()) lastError_ = db.lastError().text();
                failure = ErrorNumber::CannotOpen;
            } else {
                QSqlQuery q(db);
                // The server's messages in one form, and a lock never waited on for ever.
                bool usable = q.exec(QStringLiteral("SET lock_timeout = %1").arg(BusyTimeoutMs)) &&
                              q.exec(QStringLiteral("SET client_min_messages = error"));
                if (usable && readOnly_)
                    usable = q.exec(QStringLiteral("SET default_transaction_read_only = on"));
                if (!usable) {
                    lastError_ = q.lastError().databaseText().trimmed();
                    failure = ErrorNumber::CannotOpen;
                }
            }
        }
    }
    if (failure != 0) {
        CloseDB();
        return failure;
    }
    return 0;
}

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
    if (IsServerUri(datasource)) return OpenServer(datasource, opentype);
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
    if (server_) --g_serversOpen;
    server_ = false;
    host_.clear();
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
    // A yes/no is stored as 1 or 0 on a server too (its driver would write TRUE).
    const bool server = q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, server && values[i].typeId() == QMetaType::Bool ? QVariant(values[i].toInt())
                                                                       : values[i]);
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
    // A forward-only query on the server reads its rows one by one off the session, and any other
    // statement run meanwhile would discard the rest: there every result is read whole.
    q.setForwardOnly(!ServerDriver(db));
    if (!q.prepare(sql)) Raise(q, where);
    return q;
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
               std::source_location where) {
    if (values.isEmpty() && ServerDriver(db) && db.isOpen()) {
        // Nothing to bind: one round trip, and also for what the server cannot prepare (CREATE,
        // ALTER, SET ...).
        QSqlQuery q(db);
        if (!q.exec(sql)) Raise(q, where);
        return q;
    }
    if (ServerDriver(db) && db.isOpen()) {
        // Run once: the values go in as the driver's own literals, as its EXECUTE would send
        // them, in one round trip instead of PREPARE, EXECUTE and DEALLOCATE.
        const QString text = WithLiterals(db, sql, values);
        if (!text.isEmpty()) {
            QSqlQuery q(db);
            if (!q.exec(text)) Raise(q, where);
            return q;
        }
    }
    QSqlQuery q = Prepare(db, sql, where);
    Run(q, values, where);
    return q;
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                std::source_location where) {
    QSqlQuery q = Exec(db, sql, values, where);
    return Next(q, where) ? q.value(0) : QVariant();
}

namespace {
QString Quoted(QString name) {
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

QString Quote(const QString& name) {
    return Quoted(g_serversOpen.load() > 0 ? name.toLower() : name);
}

QString Quote(const clsConnection& connection, const QString& name) {
    return Quoted(connection.IsServer() ? name.toLower() : name);
}

namespace {
// The server's types the statement reads by kind (pg_type's oids, fixed for every server).
enum ServerType : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700,
};

bool IsServerInteger(Oid type) {
    return type == Int8Oid || type == Int4Oid || type == Int2Oid || type == OidOid;
}

// A NUMERIC's text that is a whole number within 64 bits (a sum of integers), as the file would
// give it.
bool WholeNumber(const char* text, qlonglong& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno == 0;
}

// The deallocation of the prepared statements of a server connection that could not be
// deallocated when they ended (a failed transaction takes none), done at the next chance.
QHash<const clsConnection*, QList<QByteArray>>& StatementsToRelease() {
    static QHash<const clsConnection*, QList<QByteArray>> names;
    return names;
}

void ReleaseServerStatements(const clsConnection& connection, PGconn* server) {
    if (pq().PQtransactionStatus(server) == PQTRANS_INERROR ||
        pq().PQtransactionStatus(server) == PQTRANS_ACTIVE)
        return;
    const auto it = StatementsToRelease().find(&connection);
    if (it == StatementsToRelease().end()) return;
    for (const QByteArray& name : it.value())
        pq().PQclear(pq().PQexec(server, "DEALLOCATE " + name));
    StatementsToRelease().erase(it);
}
} // namespace

Statement::Statement(clsConnection& connection, const QString& sql, std::source_location where) {
    const QSqlDatabase db = connection.cn();
    if (!db.isOpen())
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
    if (connection.IsServer()) {
        // Prepared once on the server, on the session of the connection's QSqlDatabase: the
        // statement runs in the same transaction as every unit of work.
        PGconn* server = connection.ServerHandle();
        if (!server)
            throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
        ReleaseServerStatements(connection, server);
        const QByteArray text = NumberedPlaceholders(sql, serverParameters_);
        const QByteArray name = "tolvar_s" + QByteArray::number(g_serverStatementSerial.fetch_add(1));
        PGresult* prepared = pq().PQprepare(server, name.constData(), text.constData(), 0, nullptr);
        if (pq().PQresultStatus(prepared) != PGRES_COMMAND_OK) RaiseServer(server, prepared, where);
        pq().PQclear(prepared);
        serverName_ = name;
        connection_ = &connection;
        OpenStatements()[connection_].insert(this);
        return;
    }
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
        if (!serverName_.isEmpty()) {
            pq().PQclear(result_);
            result_ = nullptr;
            StatementsToRelease()[connection_].append(serverName_);
            if (PGconn* server = connection_->ServerHandle()) ReleaseServerStatements(*connection_, server);
        }
    }
    pq().PQclear(result_);
    sqlite3_finalize(statement_);
}

void Statement::End() {
    // The server forgets its prepared statements with the session.
    if (connection_) StatementsToRelease().remove(connection_);
    pq().PQclear(result_);
    result_ = nullptr;
    serverName_.clear();
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    connection_ = nullptr;
    state_ = State::Idle;
}

void Statement::finish() {
    if (!serverName_.isEmpty()) {
        pq().PQclear(result_);
        result_ = nullptr;
        row_ = -1;
    } else {
        sqlite3_reset(statement_);
    }
    state_ = State::Idle;
}

int Statement::RowsChanged() const {
    if (!serverName_.isEmpty()) return serverChanged_;
    return statement_ ? sqlite3_changes(sqlite3_db_handle(statement_)) : 0;
}

const char* Statement::ServerText(int column) const {
    if (state_ != State::OnRow || !result_ || column < 0 || column >= pq().PQnfields(result_) ||
        pq().PQgetisnull(result_, row_, column))
        return nullptr;
    return pq().PQgetvalue(result_, row_, column);
}

QVariant Statement::value(int column) const {
    if (!serverName_.isEmpty()) {
        if (state_ != State::OnRow || !result_ || column < 0 || column >= pq().PQnfields(result_)) return {};
        const char* text = ServerText(column);
        if (!text) return QVariant(QMetaType::fromType<QString>());
        const Oid type = pq().PQftype(result_, column);
        if (IsServerInteger(type)) return qlonglong(std::strtoll(text, nullptr, 10));
        switch (type) {
        case BoolOid:
            return qlonglong(text[0] == 't' ? 1 : 0);
        case Float4Oid:
        case Float8Oid:
            return std::strtod(text, nullptr);
        case NumericOid: {
            qlonglong whole = 0;
            if (WholeNumber(text, whole)) return whole;
            return std::strtod(text, nullptr);
        }
        case ByteaOid: {
            size_t length = 0;
            unsigned char* bytes =
                pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
            pq().PQfreemem(bytes);
            return out;
        }
        default:
            // Text, and dates and time stamps in their ISO form, as the file keeps them.
            return QString::fromUtf8(text, pq().PQgetlength(result_, row_, column));
        }
    }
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
    if (!serverName_.isEmpty()) {
        // The file's type of what the server gives, so every getter reads both one way.
        if (state_ != State::OnRow || !result_ || column < 0 || column >= pq().PQnfields(result_)) return 0;
        if (pq().PQgetisnull(result_, row_, column)) return SQLITE_NULL;
        const Oid type = pq().PQftype(result_, column);
        if (IsServerInteger(type) || type == BoolOid) return SQLITE_INTEGER;
        if (type == Float4Oid || type == Float8Oid) return SQLITE_FLOAT;
        if (type == NumericOid) {
            qlonglong whole = 0;
            return WholeNumber(pq().PQgetvalue(result_, row_, column), whole) ? SQLITE_INTEGER : SQLITE_FLOAT;
        }
        return type == ByteaOid ? SQLITE_BLOB : SQLITE_TEXT;
    }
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
        if (!serverName_.isEmpty()) return value(column).toLongLong();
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
        if (!serverName_.isEmpty()) return int(value(column).toLongLong());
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
        if (!serverName_.isEmpty()) return std::strtod(ServerText(column), nullptr);
        return sqlite3_column_double(statement_, column);
    case SQLITE_INTEGER:
        if (!serverName_.isEmpty()) return double(value(column).toLongLong());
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
        if (!serverName_.isEmpty())
            return QString::fromUtf8(ServerText(column), pq().PQgetlength(result_, row_, column));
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
        const qlonglong raw =
            serverName_.isEmpty() ? sqlite3_column_int64(statement_, column) : value(column).toLongLong();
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
    if (!serverName_.isEmpty()) {
        if (!result_) return {};
        const int columns = pq().PQnfields(result_);
        for (int column = 0; column < columns; ++column)
            if (qstricmp(pq().PQfname(result_, column), name) == 0) return value(column);
        return {};
    }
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

// One value as the server takes it, by the same rules: NULL as for the file, integers and
// booleans as whole numbers, doubles with every digit that tells them apart, byte arrays in
// binary, anything else its text (a date its ISO text). binary is set for a byte array.
bool ServerValue(const QVariant& value, QByteArray& text, bool& binary) {
    binary = false;
    const int type = value.userType();
    if (!value.isValid() || value.isNull() ||
        (type == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull()) ||
        (type == QMetaType::QByteArray && static_cast<const QByteArray*>(value.constData())->isNull()))
        return false;
    switch (type) {
    case QMetaType::QByteArray:
        text = *static_cast<const QByteArray*>(value.constData());
        binary = true;
        return true;
    case QMetaType::Int:
    case QMetaType::Bool:
        text = QByteArray::number(value.toInt());
        return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            text = QByteArrayLiteral("NaN");
        else if (std::isinf(d))
            text = d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        else
            text = QByteArray::number(d, 'g', 17);
        return true;
    }
    case QMetaType::UInt:
    case QMetaType::LongLong:
        text = QByteArray::number(value.toLongLong());
        return true;
    case QMetaType::QString:
        text = static_cast<const QString*>(value.constData())->toUtf8();
        return true;
    default: {
        const QString shown = value.toString();
        if (shown.isNull()) return false;
        text = shown.toUtf8();
        return true;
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
    if (!s.serverName_.isEmpty()) {
        PGconn* server = s.connection_ ? s.connection_->ServerHandle() : nullptr;
        if (!server)
            throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("The database is not open."), where);
        s.finish();
        s.serverChanged_ = 0;
        if (values.size() != s.serverParameters_)
            throw TolvarError(ErrorNumber::DatabaseError, QStringLiteral("Parameter count mismatch"), where);
        const int n = int(values.size());
        std::vector<QByteArray> texts(n);
        std::vector<const char*> pointers(n, nullptr);
        std::vector<int> lengths(n, 0);
        std::vector<int> formats(n, 0);
        for (int i = 0; i < n; ++i) {
            bool binary = false;
            if (!ServerValue(values[i], texts[i], binary)) continue;
            pointers[i] = texts[i].constData();
            lengths[i] = int(texts[i].size());
            formats[i] = binary ? 1 : 0;
        }
        PGresult* result = pq().PQexecPrepared(server, s.serverName_.constData(), n, pointers.data(),
                                               lengths.data(), formats.data(), 0);
        switch (pq().PQresultStatus(result)) {
        case PGRES_TUPLES_OK:
            s.serverChanged_ = std::atoi(pq().PQcmdTuples(result));
            s.result_ = result;
            s.row_ = -1;
            if (pq().PQntuples(result) > 0)
                s.state_ = Statement::State::RowAhead;
            else
                s.finish();
            return;
        case PGRES_COMMAND_OK:
            s.serverChanged_ = std::atoi(pq().PQcmdTuples(result));
            pq().PQclear(result);
            return;
        default:
            RaiseServer(server, result, where);
        }
    }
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
    if (!s.serverName_.isEmpty()) {
        switch (s.state_) {
        case Statement::State::RowAhead:
            s.row_ = 0;
            s.state_ = Statement::State::OnRow;
            return true;
        case Statement::State::OnRow:
            if (++s.row_ < pq().PQntuples(s.result_)) return true;
            s.finish();
            return false;
        case Statement::State::Idle:
            break;
        }
        return false;
    }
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
