#include "engine/app/DatabaseTransfer.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/core/Dialect.h"
#include "engine/core/LogError.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"

#include <QDate>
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

namespace DatabaseTransfer {

namespace {

[[noreturn]] void Refuse(const QString& message) {
    throw TolvarError(ErrorNumber::Refused, message);
}

bool OnServer(const clsConnection& connection) {
    return connection.IsServer();
}

// Where a connection's database is, for messages: the file, or the server's database and host.
QString Where(const clsConnection& connection) {
    return connection.Path();
}

bool Holds(const QStringList& names, const QString& table) {
    return names.contains(table, Qt::CaseInsensitive);
}

QStringList ColumnList(const Schema::Table& table) {
    QStringList columns;
    for (const Schema::Column& c : table.columns)
        columns << Db::Quote(c.name);
    return columns;
}

// The table's rows and money sums as the connection sees them now.
TableFigures ReadFigures(clsConnection& connection, const Schema::Table& table) {
    QStringList parts{QStringLiteral("count(*)")};
    QStringList money;
    for (const Schema::Column& c : table.columns)
        if (c.type == Schema::ColType::Currency) {
            // The sum of a whole column of money fits the stored integer; on a server it comes
            // back as a decimal, so it is cast to stay an integer of ten-thousandths.
            parts << QStringLiteral("CAST(COALESCE(SUM(%1), 0) AS BIGINT)").arg(Db::Quote(c.name));
            money << c.name;
        }
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QStringLiteral(", ")), Db::Quote(table.name)));
    TableFigures figures;
    figures.table = table.name;
    if (Db::Next(q)) {
        figures.rows = q.value(0).toLongLong();
        for (int i = 0; i < money.size(); ++i)
            figures.sums << qMakePair(money[i], Money::FromStored(q.value(i + 1)));
    }
    return figures;
}

// A value read from one store as the other stores it: the file keeps dates as ISO text and the
// stamp as "YYYY-MM-DD HH:MM:SS"; a server takes no empty text for a date.
QVariant ForTarget(const QVariant& value, const Schema::Column& column, bool toServer) {
    if (value.isNull()) return value;
    switch (column.type) {
    case Schema::ColType::Date:
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
        break;
    case Schema::ColType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
        break;
    default:
        return value;
    }
    if (toServer && value.toString().isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    return value;
}

// A table's rows, in row id order, inserted on to; progress counts every row copied.
void CopyRows(clsConnection& from, clsConnection& to, const Schema::Table& table, Progress& progress,
              qlonglong& done) {
    const QStringList columns = ColumnList(table);
    QSqlQuery read(from.cn());
    read.setForwardOnly(true);
    if (!read.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                          .arg(columns.join(QStringLiteral(", ")), Db::Quote(table.name))) ||
        !read.exec())
        Db::Raise(read);
    // Several rows a statement, in their order: on a server every statement is a round trip. The
    // values of one statement stay well below what either store binds.
    const int batch = qBound(1, 2000 / int(columns.size()), 100);
    const QString row =
        QStringLiteral("(%1)").arg(QStringList(columns.size(), QStringLiteral("?")).join(u','));
    const auto insertOf = [&](int rows) {
        return Db::Prepare(to.cn(), QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                        .arg(Db::Quote(table.name), columns.join(QStringLiteral(", ")),
                                             QStringList(rows, row).join(u',')));
    };
    QSqlQuery write = insertOf(batch);
    const bool toServer = OnServer(to);
    QVariantList values;
    values.reserve(batch * columns.size());
    int pending = 0;
    while (Db::Next(read)) {
        for (int i = 0; i < columns.size(); ++i)
            values << ForTarget(read.value(i), table.columns[i], toServer);
        if (++pending == batch) {
            Db::Run(write, values);
            values.clear();
            pending = 0;
        }
        if (++done % 1000 == 0) progress.Step(int(done));
    }
    if (pending > 0) {
        QSqlQuery rest = insertOf(pending);
        Db::Run(rest, values);
    }
    progress.Step(int(done));
}

// On a server, a number column the database gives out continues after the numbers copied
// into it (the file's AUTOINCREMENT follows the largest key by itself).
void ContinueNumbering(clsConnection& to, const Schema::Table& table) {
    if (!OnServer(to)) return;
    for (const Schema::Column& c : table.columns) {
        if (c.type != Schema::ColType::AutoNumber) continue;
        Db::Exec(
            to.cn(),
            QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) "
                           "FROM %2")
                .arg(Db::Quote(c.name), Db::Quote(table.name)),
            {Db::Quote(table.name.toLower()), c.name.toLower()});
    }
}

QString DescribeOne(const TableFigures& f) {
    QString text = QStringLiteral("%1: %2 rows").arg(f.table).arg(f.rows);
    for (const auto& [column, sum] : f.sums)
        text += QStringLiteral(", %1 %2").arg(column, sum.ToString());
    return text;
}

// Reads the source in one snapshot: everything copied and checked is of one moment.
class Snapshot {
  public:
    explicit Snapshot(clsConnection& connection) : connection_(connection) {
        if (OnServer(connection))
            Db::Exec(connection.cn(), QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        else
            Db::Exec(connection.cn(), QStringLiteral("BEGIN DEFERRED"));
        ++connection.TransactionDepth();
    }
    ~Snapshot() {
        --connection_.TransactionDepth();
        QSqlQuery(connection_.cn()).exec(QStringLiteral("ROLLBACK"));
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

  private:
    clsConnection& connection_;
};

// Copies the payroll tables of from into the empty tables of to, inside the caller's unit of
// work on to, and checks them; raises on any difference.
QList<TableFigures> CopyTables(clsConnection& from, clsConnection& to, Progress& progress) {
    if (from.TransactionDepth() != 0)
        throw TolvarError(
            ErrorNumber::DatabaseError,
            QStringLiteral("The payroll database cannot be copied inside another unit of work."));
    Snapshot snapshot(from);
    QList<TableFigures> source;
    qlonglong total = 0;
    for (const Schema::Table& table : Schema::PayrollTables()) {
        source << ReadFigures(from, table);
        total += source.last().rows;
    }
    progress.Start(QStringLiteral("Copying the payroll database"), int(qMin<qlonglong>(total, INT_MAX)));
    qlonglong done = 0;
    const QList<Schema::Table>& tables = Schema::PayrollTables();
    for (int i = 0; i < tables.size(); ++i) {
        CopyRows(from, to, tables[i], progress, done);
        ContinueNumbering(to, tables[i]);
        const TableFigures copied = ReadFigures(to, tables[i]);
        if (copied != source[i])
            throw TolvarError(
                ErrorNumber::DatabaseError,
                QStringLiteral("The copy of %1 does not match, nothing was kept. %2 has %3; the "
                               "copy has %4.")
                    .arg(tables[i].name, Where(from), DescribeOne(source[i]), DescribeOne(copied)));
    }
    progress.Finish();
    return source;
}

// Refuses a source this program cannot copy whole: one at another upgrade than this program's.
void CheckSource(clsConnection& from) {
    const int version = Schema::StoredVersion(from);
    if (version != Schema::LatestVersion())
        Refuse(QStringLiteral("%1 is at database upgrade %2, this program at %3: open it with this program "
                              "(which upgrades it) before it is copied.")
                   .arg(Where(from))
                   .arg(version)
                   .arg(Schema::LatestVersion()));
}

// Makes sure to is a database the payroll may be copied into: none of its tables holds a row
// (the tables are made when it has none). Runs inside the unit of work on to.
void PrepareTarget(clsConnection& to) {
    const QStringList names = Dialect::Tables(to);
    if (names.isEmpty()) {
        Schema::CreateTables(to);
        return;
    }
    QStringList missing;
    for (const Schema::Table& table : Schema::PayrollTables())
        if (!Holds(names, table.name)) missing << table.name;
    if (!missing.isEmpty())
        Refuse(QStringLiteral(
                   "%1 is not empty and is not a payroll database (it has the tables %2): copy into a "
                   "new, empty database.")
                   .arg(Where(to), names.join(QStringLiteral(", "))));
    for (const Schema::Table& table : Schema::PayrollTables())
        if (Db::Scalar(to.cn(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(Db::Quote(table.name)))
                .isValid())
            Refuse(QStringLiteral("%1 is not empty: its table %2 holds rows. Copy into a new, empty database "
                                  "(tolvar-cli makes the tables itself).")
                       .arg(Where(to), table.name));
    if (Schema::StoredVersion(to) != Schema::LatestVersion())
        Refuse(QStringLiteral("%1 has the payroll tables of another upgrade (%2, this program %3).")
                   .arg(Where(to))
                   .arg(Schema::StoredVersion(to))
                   .arg(Schema::LatestVersion()));
}

void RemoveWithLog(const QString& path) {
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// Opens a new, empty private file as a database (a file with no page is not one yet).
void OpenNewFile(const QString& path, clsConnection& connection) {
    PrivateFiles::CreateEmpty(path);
    const QString name = QStringLiteral("tolvar-transfer-create");
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 1")))
            why = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty())
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("Cannot create %1: %2").arg(path, why));
    // The page just written makes it a database, with no table yet.
    if (const int rc = connection.OpenDB(QString(), path, clsConnection::ModeDefault); rc != 0)
        throw TolvarError(rc, connection.LastError());
}

} // namespace

QString FolderDatabase(const QString& folder) {
    return QDir(folder).absoluteFilePath(QStringLiteral("tolvar.db"));
}

QList<TableFigures> Copy(clsConnection& from, clsConnection& to, Progress& progress) {
    TV_PROC("DatabaseTransfer_Copy");
    CheckSource(from);
    UnitOfWork work(to);
    PrepareTarget(to);
    QList<TableFigures> figures = CopyTables(from, to, progress);
    work.Commit();
    return figures;
}

QList<TableFigures> CopyToFile(clsConnection& from, const QString& path, bool replace, Progress& progress) {
    TV_PROC("DatabaseTransfer_CopyToFile");
    const QFileInfo target(path);
    if (!OnServer(from) && target.exists() &&
        target.canonicalFilePath() == QFileInfo(from.Path()).canonicalFilePath())
        Refuse(QStringLiteral("A database cannot be copied onto itself."));
    if (target.exists() && !replace)
        Refuse(QStringLiteral("%1 exists already: a payroll is only copied into a new file.").arg(path));
    if (!target.absoluteDir().exists())
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The folder %1 does not exist.").arg(target.absolutePath()));
    if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-shm")))
        Refuse(QStringLiteral("%1 is in use by another program (its -wal or -shm file is beside it).")
                   .arg(path));
    const QString passing = target.absoluteFilePath() + QStringLiteral(".copying");
    RemoveWithLog(passing);
    QList<TableFigures> figures;
    try {
        clsConnection to;
        OpenNewFile(passing, to);
        figures = Copy(from, to, progress);
        to.CloseDB();
        PrivateFiles::Sync(passing);
    } catch (...) {
        RemoveWithLog(passing);
        throw;
    }
    if (!replace && QFileInfo::exists(path)) {
        RemoveWithLog(passing);
        Refuse(QStringLiteral("%1 was made by another program meanwhile; nothing was replaced.").arg(path));
    }
    if (std::rename(QFile::encodeName(passing).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        RemoveWithLog(passing);
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The copy cannot be named %1: %2").arg(path, why));
    }
    PrivateFiles::SyncFolder(target.absolutePath());
    return figures;
}

QList<TableFigures> ReplaceFromFile(const QString& source, clsConnection& to,
                                    const std::function<void(clsConnection&)>& guard, Progress& progress) {
    TV_PROC("DatabaseTransfer_ReplaceFromFile");
    if (!OnServer(to) && QFileInfo(source).canonicalFilePath() == QFileInfo(to.Path()).canonicalFilePath())
        Refuse(QStringLiteral("A database cannot be restored from itself."));
    if (const QString problem = DatabaseMaintenance::PayrollFileProblem(source); !problem.isEmpty())
        Refuse(QStringLiteral("%1 cannot be restored: %2").arg(source, problem));
    clsConnection from;
    if (const int rc = from.OpenDB(QString(), source, clsConnection::ModeRead); rc != 0)
        throw TolvarError(rc, from.LastError());
    CheckSource(from);
    UnitOfWork work(to);
    // A payroll step taking the run lock waits for the restore to end; one that holds it
    // already is refused by the guard.
    if (OnServer(to)) Db::Exec(to.cn(), QStringLiteral("LOCK TABLE RunLock IN EXCLUSIVE MODE"));
    guard(to);
    if (OnServer(to)) {
        // Emptied at once, their row numbering started again; other sessions wait for the commit.
        QStringList names;
        for (const Schema::Table& table : Schema::PayrollTables())
            names << Db::Quote(table.name);
        Db::Exec(to.cn(),
                 QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY").arg(names.join(QStringLiteral(", "))));
    } else {
        for (const Schema::Table& table : Schema::PayrollTables())
            Db::Exec(to.cn(), QStringLiteral("DELETE FROM %1").arg(Db::Quote(table.name)));
    }
    QList<TableFigures> figures = CopyTables(from, to, progress);
    work.Commit();
    from.CloseDB();
    return figures;
}

QString Describe(const QList<TableFigures>& figures) {
    QStringList lines;
    for (const TableFigures& f : figures)
        lines << DescribeOne(f);
    return lines.join(QLatin1Char('\n'));
}

} // namespace DatabaseTransfer
