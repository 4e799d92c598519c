#pragma once
// clsConnection: one connection to the payroll database, a SQLite file or a PostgreSQL server
// database, and the few query helpers every engine function uses. Every failure is raised as
// TolvarError with the number the program reacts to (3022 for a duplicate key).
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <source_location>

struct sqlite3_stmt;
struct pg_conn;
struct pg_result;
class Money;

class clsConnection {
  public:
    // Connect modes: 16 shares the file with other programs, 0 is the default (also shared),
    // 12 keeps the file to this connection alone.
    static constexpr int ModeShareDenyNone = 16;
    static constexpr int ModeDefault = 0;
    static constexpr int ModeShareExclusive = 12;
    // 1 reads only: for a file or folder this program cannot write. Nothing is written, not even
    // the journal mode; every write fails as read-only.
    static constexpr int ModeRead = 1;
    // How long a statement waits for another program's lock before it fails.
    static int BusyTimeoutMs;

    clsConnection();
    ~clsConnection();
    clsConnection(const clsConnection&) = delete;
    clsConnection& operator=(const clsConnection&) = delete;

    QSqlDatabase cn() const;
    // Opens datasource; returns 0 on success, else the error number. userid is accepted and not
    // used. Nothing is shown. A datasource that starts with postgresql:// or postgres:// is a
    // server database, reached as libpq reads the URI (its password file and service file
    // apply); anything else is the path of a file that must exist and be a SQLite database. An
    // empty file is no database yet: it is refused like a missing one and left as it is.
    int OpenDB(const QString& userid, const QString& datasource, int opentype);
    void CloseDB();
    bool IsOpen() const;
    // The file's path, or for a server database "DBNAME on HOST" (never a password).
    QString Path() const { return path_; }
    // Whether the connection is to a PostgreSQL server database.
    bool IsServer() const { return server_; }
    // The server database's host as shown ("localhost" for a local socket); "" for a file.
    QString Host() const { return host_; }
    // Whether datasource names a server database (a postgresql:// or postgres:// URI).
    static bool IsServerUri(const QString& datasource);
    // The server URI's database and host as shown ("tolvar on db.example"), with no password;
    // error is set (libpq's text) and "" given when libpq cannot read the URI.
    static QString ServerDisplayName(const QString& uri, QString* error = nullptr);
    // Whether the connection was opened to read only.
    bool ReadOnly() const { return readOnly_; }
    // Whether this program may write the file at path and create files beside it (its journal).
    static bool CanWrite(const QString& path);
    // The description of the last OpenDB failure.
    QString LastError() const { return lastError_; }

    // Transaction depth, used by UnitOfWork.
    int& TransactionDepth() { return depth_; }

    // The libpq connection under the server database's QSqlDatabase; nullptr for a file.
    pg_conn* ServerHandle() const;

  private:
    int OpenServer(const QString& uri, int opentype);
    QString name_;
    QString path_;
    QString host_;
    QString lastError_;
    int depth_ = 0;
    bool registered_ = false;
    bool readOnly_ = false;
    bool server_ = false;
};

// One unit of work: BEGIN on the outermost level, a SAVEPOINT inside another. Commit() makes
// it stand; leaving the scope without Commit() rolls it back.
//
// A unit that writes takes the database's write lock when it begins (BEGIN IMMEDIATE), waiting
// up to the busy timeout for another program's write to end: a unit that first read and only
// then asked for the lock would fail at once when another program wrote in between. A unit
// that only reads begins deferred and never keeps another program from writing.
class UnitOfWork {
  public:
    enum class Kind { Write, Read };
    explicit UnitOfWork(clsConnection& connection, Kind kind = Kind::Write);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;
    // Makes the unit stand. When the database refuses the COMMIT (a lock, a full disk, a
    // deferred constraint) the unit is rolled back and the error raised: no transaction is left
    // open behind the failure.
    void Commit();
    void Rollback();

  private:
    clsConnection& connection_;
    int level_;
    bool open_ = true;
};

namespace Db {
// Maps a failed query to TolvarError (3022 for UNIQUE/PRIMARY KEY violations).
[[noreturn]] void Raise(const QSqlQuery& q, std::source_location where = std::source_location::current());
// Prepares sql on db, to be run (Run) and read (Next) as often as needed; raises on failure,
// so a statement that cannot be prepared is never run as if it had been.
QSqlQuery Prepare(const QSqlDatabase& db, const QString& sql,
                  std::source_location where = std::source_location::current());
// Prepares and runs sql with its values bound in order; raises on failure.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {},
               std::source_location where = std::source_location::current());
// Steps q to its next row; false after the last one. Every read loop goes through it: a row
// that cannot be read (a damaged page, a lock) raises its error instead of passing for the
// end of the rows, so nothing is built on a partial read.
bool Next(QSqlQuery& q, std::source_location where = std::source_location::current());
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant Scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {},
                std::source_location where = std::source_location::current());
// Runs an already prepared query after binding values; raises on failure.
void Run(QSqlQuery& q, const QVariantList& values,
         std::source_location where = std::source_location::current());
// Quotes a table or column name for SQL (names come from the schema, never from input). A
// server database holds every name in lower case: while one is open in this program the name
// is lower-cased, which the file, whose names ignore letter case, reads the same.
QString Quote(const QString& name);
// Quotes name for SQL run on connection: lower-cased for a server database only (for the SQL
// that creates tables and columns, whose names a file keeps as written).
QString Quote(const clsConnection& connection, const QString& name);

// A statement prepared once on a connection and run many times straight through SQLite (or
// libpq, on the same session as the server connection's QSqlDatabase), for the statements a
// payroll run executes per employee, check or line: it skips the copies Qt makes of every bound
// and every read value. On a server a value reads as it would from the file: a date or time
// stamp is its ISO text ("2026-03-06", "2026-03-06 14:05:00"), a whole-number sum a qlonglong. Run and Next
// work on it as on a prepared QSqlQuery, values are bound the way Qt binds them, and value() gives what
// QSqlQuery::value gives (qlonglong, double, QString, QByteArray; NULL as a null QString). Closing the
// connection ends it: a run after that fails as on a closed database.
class Statement {
  public:
    Statement(clsConnection& connection, const QString& sql,
              std::source_location where = std::source_location::current());
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // The column of the current row.
    QVariant value(int column) const;
    // The column read straight as the type wanted, for the columns read per check or line: each
    // gives what the QVariant of value() would convert to (toInt, toLongLong, toDouble, toString,
    // Money::FromStored), without making one.
    bool IsNull(int column) const;
    int Int(int column) const;
    qlonglong Int64(int column) const;
    double Double(int column) const;
    QString Text(int column) const;
    Money Amount(int column) const;
    // The column of the current row by its name in the result (case ignored, as SQLite names
    // columns); an invalid QVariant when the result has no such column.
    QVariant value(const char* name) const;
    // Ends the current read, so the statement holds nothing of the database.
    void finish();
    // The rows the statement's last run inserted, changed or deleted (asked right after Run).
    int RowsChanged() const;

  private:
    friend class ::clsConnection;
    friend void Run(Statement& s, const QVariantList& values, std::source_location where);
    friend bool Next(Statement& s, std::source_location where);
    // Finalizes the statement before its connection closes.
    void End();
    enum class State { Idle, RowAhead, OnRow };
    // The column's SQLite type on the current row; 0 when there is no such column or row.
    int TypeOf(int column) const;
    // The server's text of the column on the current row; nullptr for NULL or no such column.
    const char* ServerText(int column) const;
    clsConnection* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    State state_ = State::Idle;
    // The server side: the prepared statement's name, its parameter count, the last run's
    // result and the row read.
    QByteArray serverName_;
    int serverParameters_ = 0;
    pg_result* result_ = nullptr;
    int row_ = -1;
    int serverChanged_ = 0;
};
// Binds values in order and runs s; a statement that returns rows stands before its first row.
void Run(Statement& s, const QVariantList& values,
         std::source_location where = std::source_location::current());
// Steps s to its next row; false after the last one (and s is finished).
bool Next(Statement& s, std::source_location where = std::source_location::current());
} // namespace Db
