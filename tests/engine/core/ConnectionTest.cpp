#include "engine/core/clsConnection.h"

#include "engine/core/Dialect.h"
#include "engine/core/LibPq.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "testkit/ServerSchema.h"
#include "testkit/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <dlfcn.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>

TEST(Connection, MissingFileIsAnErrorAndIsNotCreated) {
    QTemporaryDir dir;
    clsConnection c;
    const QString path = dir.filePath("tolvar.db");
    EXPECT_NE(c.OpenDB("u", path, 16), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(c.IsOpen());
}

TEST(Connection, FileThatIsNoDatabaseIsRefusedAndLeftUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray junk(4096, 'x');
    f.write(junk);
    f.close();
    clsConnection c;
    EXPECT_NE(c.OpenDB("u", path, 16), 0);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), junk);
}

TEST(Connection, FileOnly_FileLockedByAnotherProgramIsRefused) {
    TestDatabase db;
    db.Connection().CloseDB();
    clsConnection holder;
    ASSERT_EQ(holder.OpenDB("u", db.Path(), clsConnection::ModeShareExclusive), 0);
    Db::Exec(holder.cn(), "BEGIN EXCLUSIVE");
    Db::Exec(holder.cn(), "UPDATE Control SET CycleStep = 1");
    const int old = clsConnection::BusyTimeoutMs;
    clsConnection::BusyTimeoutMs = 100;
    clsConnection second;
    EXPECT_NE(second.OpenDB("u", db.Path(), 16), 0);
    clsConnection::BusyTimeoutMs = old;
    Db::Exec(holder.cn(), "ROLLBACK");
}

TEST(Connection, SecondProgramCanReadWhileOneWrites) {
    TestDatabase db;
    clsConnection other;
    ASSERT_EQ(other.OpenDB("u", db.Path(), 16), 0);
    UnitOfWork work(db.Connection());
    db.Exec("UPDATE Control SET CycleStep = 3");
    EXPECT_EQ(Db::Scalar(other.cn(), "SELECT CycleStep FROM Control").toInt(), 0);
    work.Commit();
    EXPECT_EQ(Db::Scalar(other.cn(), "SELECT CycleStep FROM Control").toInt(), 3);
}

TEST(Connection, UnitOfWorkRollsBackUnlessCommittedAndNestsAsSavepoint) {
    TestDatabase db;
    {
        UnitOfWork outer(db.Connection());
        db.Exec("UPDATE Control SET CycleStep = 1");
        {
            UnitOfWork inner(db.Connection());
            db.Exec("UPDATE Control SET CycleStep = 2");
        } // inner rolled back
        EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 1);
        outer.Commit();
    }
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 1);
    try {
        UnitOfWork work(db.Connection());
        db.Exec("UPDATE Control SET CycleStep = 5");
        throw TolvarError(1, "stop");
    } catch (const TolvarError&) {
    }
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 1);
}

TEST(Connection, UniqueViolationIsError3022) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 7}, {"Name", "Acme"}});
    try {
        db.Insert("Company", {{"CompanyNumber", 7}, {"Name", "Other"}});
        FAIL() << "duplicate accepted";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), 3022);
    }
}

// A statement that cannot be prepared raises where it was asked for, never running as if it had been.
TEST(Connection, PrepareRaisesWhatCannotBePrepared) {
    TestDatabase db;
    QSqlQuery ok = Db::Prepare(db.Connection().cn(), "SELECT Name FROM Company WHERE CompanyNumber = ?");
    Db::Run(ok, {7});
    EXPECT_FALSE(Db::Next(ok));
    const int line = __LINE__ + 2;
    try {
        Db::Prepare(db.Connection().cn(), "SELECT Name FROM NoSuchTable WHERE x = ?");
        FAIL() << "prepared";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("NoSuchTable")) << e.Description().toStdString();
        EXPECT_EQ(e.Line(), line);
    }
    db.Connection().CloseDB();
    try {
        Db::Prepare(db.Connection().cn(), "SELECT 1");
        FAIL() << "prepared on a closed database";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::CannotOpen);
    }
}

// Another program holds the write lock and commits a moment later. A unit that reads and then
// writes waits for it (the busy timeout) and builds on what it committed, instead of failing
// with "database is locked" on its first write.
TEST(Connection, FileOnly_WritingUnitWaitsForAnotherProgramsFileLockAndBuildsOnIt) {
    TestDatabase db;
    std::promise<void> locked;
    std::thread otherProgram([&] {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
            other.setDatabaseName(db.Path());
            other.open();
            QSqlQuery q(other);
            q.exec("BEGIN IMMEDIATE");
            q.exec("UPDATE Control SET CycleStep = 5");
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            q.exec("COMMIT");
        }
        QSqlDatabase::removeDatabase("other-program");
    });
    locked.get_future().wait();
    try {
        UnitOfWork work(db.Connection());
        const int step = db.Scalar("SELECT CycleStep FROM Control").toInt();
        db.Exec("UPDATE Control SET CycleStep = ?", {step + 1});
        work.Commit();
    } catch (const TolvarError& e) {
        ADD_FAILURE() << e.Description().toStdString();
    }
    otherProgram.join();
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 6);
}

// A COMMIT the database refuses (here a deferred foreign key) undoes the unit: nothing of it
// stays, another program can write at once, and this program's next unit saves.
TEST(Connection, RefusedCommitRollsBackAndLeavesNoTransactionOpen) {
    TestDatabase db;
    db.Exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    db.Exec("CREATE TABLE child (parent INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    if (!db.OnServer()) db.Exec("PRAGMA foreign_keys = ON"); // a server always checks them
    const int oldTimeout = clsConnection::BusyTimeoutMs;
    clsConnection::BusyTimeoutMs = 100;
    clsConnection other;
    ASSERT_EQ(other.OpenDB("u", db.Path(), 16), 0);
    clsConnection::BusyTimeoutMs = oldTimeout;
    {
        UnitOfWork work(db.Connection());
        db.Exec("INSERT INTO child VALUES (99)");
        EXPECT_THROW(work.Commit(), TolvarError);
    }
    EXPECT_EQ(db.Connection().TransactionDepth(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM child").toInt(), 0);
    EXPECT_NO_THROW(Db::Exec(other.cn(), "UPDATE Control SET CycleStep = 2"));
    UnitOfWork next(db.Connection());
    db.Exec("INSERT INTO parent VALUES (1)");
    EXPECT_NO_THROW(next.Commit());
    EXPECT_EQ(Db::Scalar(other.cn(), "SELECT count(*) FROM parent").toInt(), 1);
}

// A damaged page in the middle of a table is an error when the rows reach it, never the end of
// the rows: a loop over the table raises after the rows before it.
TEST(Connection, FileOnly_DamagedPageIsAnErrorNotTheEndOfTheRows) {
    TestDatabase db;
    db.Exec("CREATE TABLE wide (n INTEGER, text TEXT)");
    db.Exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
            "INSERT INTO wide SELECT i, printf('%0200d', i) FROM k");
    const int pageSize = db.Scalar("PRAGMA page_size").toInt();
    const int root = db.Scalar("SELECT rootpage FROM sqlite_master WHERE name = 'wide'").toInt();
    const int pages = db.Scalar("PRAGMA page_count").toInt();
    db.Connection().CloseDB();
    QFile file(db.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(root + (pages - root) / 2 - 1) * pageSize));
    QByteArray junk(pageSize, '\0');
    for (int i = 0; i < pageSize; ++i)
        junk[i] = char((i * 37 + 11) & 0xff);
    file.write(junk);
    file.close();
    ASSERT_EQ(db.Connection().OpenDB("u", db.Path(), 16), 0);
    int rows = 0;
    try {
        QSqlQuery q = Db::Exec(db.Connection().cn(), "SELECT n FROM wide ORDER BY rowid");
        while (Db::Next(q))
            ++rows;
        ADD_FAILURE() << "the loop ended after " << rows << " rows";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("malformed")) << e.Description().toStdString();
    }
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 2000);
}

// A statement stepped through SQLite directly writes and reads exactly what a QSqlQuery does:
// each value is written through both, and the stored type and value, and the value read back
// through both, agree.
TEST(Connection, FileOnly_StatementStoresSqliteTypesAndReadsAsQtDoes) {
    TestDatabase db;
    db.Exec("CREATE TABLE v (n INTEGER PRIMARY KEY, x)");
    const QList<QVariant> cases{QVariant(),
                                QVariant(QString()),
                                QVariant(QString("")),
                                QVariant(QString("Zoë Ångström – 東京")),
                                QVariant(42),
                                QVariant(true),
                                QVariant(qlonglong(-9007199254740993LL)),
                                QVariant(123.456),
                                QVariant(QByteArray("\x01\x02", 2)),
                                QVariant(QByteArray()),
                                QVariant(QDate(2026, 3, 6))};
    Db::Statement add(db.Connection(), "INSERT INTO v (n, x) VALUES (?, ?)");
    for (int i = 0; i < cases.size(); ++i) {
        db.Exec("INSERT INTO v (n, x) VALUES (?, ?)", {2 * i, cases[i]});
        Db::Run(add, {2 * i + 1, cases[i]});
    }
    Db::Statement read(db.Connection(), "SELECT x FROM v WHERE n = ?");
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantList viaQt =
            db.Rows("SELECT typeof(x), quote(x), x FROM v WHERE n = ?", {2 * i}).value(0);
        const QVariantList direct =
            db.Rows("SELECT typeof(x), quote(x), x FROM v WHERE n = ?", {2 * i + 1}).value(0);
        EXPECT_EQ(direct.value(0).toString().toStdString(), viaQt.value(0).toString().toStdString());
        EXPECT_EQ(direct.value(1).toString().toStdString(), viaQt.value(1).toString().toStdString());
        Db::Run(read, {2 * i});
        ASSERT_TRUE(Db::Next(read));
        const QVariant value = read.value(0);
        EXPECT_EQ(value.metaType(), viaQt.value(2).metaType());
        EXPECT_EQ(value.isNull(), viaQt.value(2).isNull());
        EXPECT_EQ(value, viaQt.value(2));
        EXPECT_FALSE(Db::Next(read));
    }
}

// Rows come one by one and end; a statement run again starts afresh, also when the last read
// was left before its end; a failure raises the error the program reacts to.
TEST(Connection, StatementRunsAgainAndRaisesItsErrors) {
    TestDatabase db;
    db.Exec("CREATE TABLE r (n INTEGER PRIMARY KEY)");
    Db::Statement add(db.Connection(), "INSERT INTO r (n) VALUES (?)");
    for (int n = 1; n <= 3; ++n)
        Db::Run(add, {n});
    Db::Statement above(db.Connection(), "SELECT n FROM r WHERE n > ? ORDER BY n");
    Db::Run(above, {0});
    ASSERT_TRUE(Db::Next(above));
    EXPECT_EQ(above.value(0).toInt(), 1);
    Db::Run(above, {1});
    QList<int> seen;
    while (Db::Next(above))
        seen << above.value(0).toInt();
    EXPECT_EQ(seen, (QList<int>{2, 3}));
    EXPECT_FALSE(Db::Next(above));
    EXPECT_FALSE(above.value(0).isValid());
    // Columns by name: a table's column, an alias in any letter case; a name not in the result
    // reads as nothing.
    Db::Statement named(db.Connection(), "SELECT r.n, n * 2 AS Twice FROM r WHERE n = ?");
    Db::Run(named, {3});
    ASSERT_TRUE(Db::Next(named));
    EXPECT_EQ(named.value("n").toInt(), 3);
    EXPECT_EQ(named.value("twice").toInt(), 6);
    EXPECT_FALSE(named.value("m").isValid());
    named.finish();

    try {
        Db::Run(add, {2});
        FAIL() << "duplicate accepted";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), 3022);
    }
    Db::Run(add, {4}); // the failure left the statement usable
    EXPECT_EQ(add.RowsChanged(), 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM r").toInt(), 4);
    Db::Statement raise(db.Connection(), "UPDATE r SET n = n + 10 WHERE n > ?");
    Db::Run(raise, {2});
    EXPECT_EQ(raise.RowsChanged(), 2);
    Db::Run(raise, {100});
    EXPECT_EQ(raise.RowsChanged(), 0);
    EXPECT_THROW(Db::Run(add, {}), TolvarError);
    EXPECT_THROW(Db::Statement(db.Connection(), "SELECT nothing FROM r"), TolvarError);
    clsConnection closed;
    EXPECT_THROW(Db::Statement(closed, "SELECT 1"), TolvarError);

    // Closing the connection with a read still open ends the statement and really closes the
    // file (the last connection takes its write-ahead log away); the statement then refuses.
    Db::Run(above, {0});
    ASSERT_TRUE(Db::Next(above));
    db.Connection().CloseDB();
    if (!db.OnServer()) {
        EXPECT_FALSE(QFile::exists(db.Path() + "-wal"));
    }
    EXPECT_FALSE(Db::Next(above));
    EXPECT_THROW(Db::Run(above, {0}), TolvarError);
}

// A server URI is read as libpq reads it; what is shown of it names the database and the host,
// never the password, also when the server cannot be reached or the URI cannot be read.
TEST(Connection, ServerUriIsShownWithoutItsPassword) {
    const struct {
        const char* uri;
        const char* shown;
    } cases[] = {
        {"postgresql://clerk:s3cret@payroll.example:5433/tolvar?sslmode=require",
         "tolvar on payroll.example"},
        {"postgres://clerk:s3cret@payroll.example/", "clerk on payroll.example"},
        {"postgresql:///tolvar?host=/run/postgresql&password=s3cret", "tolvar on localhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_TRUE(clsConnection::IsServerUri(c.uri));
        EXPECT_EQ(clsConnection::ServerDisplayName(c.uri).toStdString(), c.shown);
    }
    EXPECT_FALSE(clsConnection::IsServerUri("/data/postgresql://x/tolvar.db"));
    QString error;
    EXPECT_TRUE(
        clsConnection::ServerDisplayName("postgresql://clerk:s3cret@host/db?bogus=1", &error).isEmpty());
    EXPECT_TRUE(error.contains("bogus")) << error.toStdString();
    EXPECT_FALSE(error.contains("s3cret"));

    QTemporaryDir nowhere;
    clsConnection connection;
    const QString uri = "postgresql://clerk:s3cret@/payroll?host=" + nowhere.path() + "&connect_timeout=2";
    EXPECT_NE(connection.OpenDB({}, uri, clsConnection::ModeDefault), 0);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_FALSE(connection.LastError().isEmpty());
    EXPECT_FALSE(connection.LastError().contains("s3cret")) << connection.LastError().toStdString();
    EXPECT_EQ(connection.Path().toStdString(), "payroll on localhost");
}

// libpq is loaded by the first server address, never by a payroll file. Checked in a program of
// its own (the death test runs this test alone in a new process): other tests load it.
TEST(Connection, FileOnly_PayrollFileNeverLoadsLibpq) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loaded = [] { return ::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    EXPECT_EXIT(
        {
            bool fileLoaded = true;
            {
                TestDatabase db;
                db.Exec("CREATE TABLE r (n INTEGER PRIMARY KEY)");
                Db::Statement add(db.Connection(), "INSERT INTO r (n) VALUES (?)");
                Db::Run(add, {1});
                fileLoaded = loaded();
            }
            clsConnection::ServerDisplayName("postgresql://clerk@payroll.example/tolvar");
            std::_Exit(fileLoaded ? 1 : loaded() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without libpq (or with a library that lacks one of its functions) a server address is refused
// with a message saying what to install, not a crash.
TEST(Connection, MissingClientLibraryIsAClearError) {
    for (const char* file : {"libtolvar-no-such-pq.so.5", "libsqlite3.so.0"}) {
        SCOPED_TRACE(file);
        try {
            LibPq::Load(file);
            ADD_FAILURE() << "loaded";
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::CannotOpen);
            EXPECT_TRUE(
                e.Description().startsWith("The PostgreSQL client library (libpq5) is not installed: "));
            EXPECT_TRUE(e.Description().contains(file)) << e.Description().toStdString();
        }
    }
}

// The few things the stores say differently, said through the dialect, give one answer on both:
// the table and column asked for in any letter case, the schema upgrade recorded, text compared
// with case ignored, and a quoted name that finds its column.
TEST(Connection, DialectAnswersAlikeOnFileAndServer) {
    TOLVAR_NEEDS_SERVER();
    TestDatabase file(TestDatabase::Store::File);
    ServerSchema schema;
    clsConnection server;
    schema.Open(server);
    for (clsConnection* c : {&file.Connection(), &server}) {
        SCOPED_TRACE(c->IsServer() ? "server" : "file");
        Db::Exec(c->cn(),
                 QStringLiteral("CREATE TABLE %1 (%2 TEXT, %3 INTEGER)")
                     .arg(Db::Quote(*c, "Mixed Case"), Db::Quote(*c, "Name"), Db::Quote(*c, "MED-Pct")));
        Db::Exec(
            c->cn(),
            QStringLiteral("INSERT INTO %1 VALUES ('Ärger', 1), ('abc', 2)").arg(Db::Quote("Mixed Case")));
        EXPECT_TRUE(Dialect::TableExists(*c, "mixed case"));
        EXPECT_FALSE(Dialect::TableExists(*c, "Mixed"));
        EXPECT_TRUE(Dialect::ColumnExists(*c, "MIXED CASE", "med-pct"));
        EXPECT_FALSE(Dialect::ColumnExists(*c, "Mixed Case", "Pct"));
        EXPECT_TRUE(Dialect::Tables(*c).contains("mixed case", Qt::CaseInsensitive));
        const int before = Dialect::SchemaVersion(*c);
        Dialect::SetSchemaVersion(*c, before + 3);
        Dialect::SetSchemaVersion(*c, before + 4);
        EXPECT_EQ(Dialect::SchemaVersion(*c), before + 4);
        EXPECT_EQ(Db::Scalar(c->cn(),
                             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                 .arg(Db::Quote("MED-Pct"), Db::Quote("Mixed Case"),
                                      Dialect::NoCase(*c, "Name"), Dialect::NoCase(*c, "?")),
                             {"ABC"})
                      .toInt(),
                  2);
        const int year = Db::Scalar(c->cn(), "SELECT " + Dialect::CurrentYear(*c)).toInt();
        EXPECT_EQ(year, QDate::currentDate().year());
    }
    EXPECT_EQ(Db::Quote(server, "MED-Pct").toStdString(), "\"med-pct\"");
    EXPECT_EQ(Db::Quote(file.Connection(), "MED-Pct").toStdString(), "\"MED-Pct\"");
}

// A statement on the server writes what it is given and reads it back as the file gives it:
// whole numbers as qlonglong, reals to the last digit, text, bytes, NULL as a null string, a date
// and a time stamp as their ISO text, a sum of whole numbers exact as a whole number.
TEST(Connection, ServerStatementReadsEachTypeAsTheFileDoes) {
    TOLVAR_NEEDS_SERVER();
    TestDatabase file(TestDatabase::Store::File);
    ServerSchema schema;
    clsConnection server;
    schema.Open(server);
    Db::Exec(server.cn(),
             "CREATE TABLE v (n BIGINT PRIMARY KEY, i BIGINT, r DOUBLE PRECISION, t TEXT, b BYTEA, "
             "d DATE, s TIMESTAMP(0))");
    Db::Exec(file.Connection().cn(),
             "CREATE TABLE v (n INTEGER PRIMARY KEY, i INTEGER, r REAL, t TEXT, b BLOB, "
             "d TEXT, s TEXT)");
    const QVariantList row{qlonglong(-9007199254740993LL),
                           0.1 + 0.2,
                           QString("Zoë Ångström – 東京 'x' ?"),
                           QByteArray("\x00\x01\xff", 3),
                           QString("2026-03-06"),
                           QString("2026-03-06 14:05:09")};
    const QVariantList nulls{QVariant(), QVariant(QString()), QVariant(), QVariant(QByteArray()),
                             QVariant(), QVariant()};
    for (clsConnection* c : {&file.Connection(), &server}) {
        Db::Statement add(*c, "INSERT INTO v (n, i, r, t, b, d, s) VALUES (?, ?, ?, ?, ?, ?, ?)");
        Db::Run(add, QVariantList{1} + row);
        EXPECT_EQ(add.RowsChanged(), 1);
        Db::Run(add, QVariantList{2} + nulls);
        Db::Run(add, QVariantList{3, qlonglong(4) * 1000000000000000000LL, 42, QString(), QVariant(),
                                  QDate(2026, 12, 31), QVariant()});
    }
    Db::Statement fromFile(file.Connection(), "SELECT i, r, t, b, d, s, i AS \"Named\" FROM v WHERE n = ?");
    Db::Statement fromServer(server, "SELECT i, r, t, b, d, s, i AS \"Named\" FROM v WHERE n = ?");
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        Db::Run(fromFile, {n});
        Db::Run(fromServer, {n});
        ASSERT_TRUE(Db::Next(fromFile));
        ASSERT_TRUE(Db::Next(fromServer));
        for (int column = 0; column < 6; ++column) {
            SCOPED_TRACE(column);
            const QVariant expected = fromFile.value(column);
            const QVariant got = fromServer.value(column);
            EXPECT_EQ(got.metaType(), expected.metaType());
            EXPECT_EQ(got.isNull(), expected.isNull());
            EXPECT_EQ(got, expected);
            EXPECT_EQ(fromServer.IsNull(column), fromFile.IsNull(column));
            EXPECT_EQ(fromServer.Int64(column), fromFile.Int64(column));
            EXPECT_EQ(fromServer.Double(column), fromFile.Double(column));
            EXPECT_EQ(fromServer.Text(column), fromFile.Text(column));
        }
        EXPECT_EQ(fromServer.value("named"), fromFile.value("named"));
        EXPECT_FALSE(Db::Next(fromServer));
        EXPECT_FALSE(Db::Next(fromFile));
    }
    // Db::Exec writes the same values as the statement, quotes, backslashes and ? in text too.
    const QVariantList tricky{
        qlonglong(-9007199254740993LL), 0.1 + 0.2,         QString("O'Brien \\ ? -- x"),
        QByteArray("\x00'\\", 3),       QDate(2026, 3, 6), QString("2026-03-06 14:05:09")};
    Db::Exec(server.cn(), "INSERT INTO v (n, i, r, t, b, d, s) VALUES (?, ?, ?, ?, ?, ?, ?)",
             QVariantList{4} + tricky);
    Db::Run(fromServer, {4});
    ASSERT_TRUE(Db::Next(fromServer));
    EXPECT_EQ(fromServer.value(0), tricky[0]);
    EXPECT_EQ(fromServer.value(1), tricky[1]);
    EXPECT_EQ(fromServer.value(2), tricky[2]);
    EXPECT_EQ(fromServer.value(3), tricky[3]);
    EXPECT_EQ(fromServer.Text(4), "2026-03-06");
    EXPECT_EQ(fromServer.Text(5), tricky[5].toString());
    fromServer.finish();
    // A yes/no goes in as 1 by every way of writing, as on the file.
    Db::Exec(server.cn(), "INSERT INTO v (n, i) VALUES (?, ?)", {5, true});
    QSqlQuery prepared = Db::Prepare(server.cn(), "INSERT INTO v (n, i) VALUES (?, ?)");
    Db::Run(prepared, {6, true});
    Db::Statement statement(server, "INSERT INTO v (n, i) VALUES (?, ?)");
    Db::Run(statement, {7, true});
    EXPECT_EQ(Db::Scalar(server.cn(), "SELECT sum(i) FROM v WHERE n >= ?", {5}).toInt(), 3);
    Db::Exec(server.cn(), "DELETE FROM v WHERE n >= ?", {4});
    // A sum over whole numbers stays whole and exact beyond a double's 53 bits.
    Db::Statement sum(server, "SELECT sum(i), count(*) FROM v WHERE n <> ?");
    Db::Run(sum, {2});
    ASSERT_TRUE(Db::Next(sum));
    const qlonglong total = qlonglong(4) * 1000000000000000000LL - 9007199254740993LL;
    EXPECT_EQ(sum.value(0), QVariant(total));
    EXPECT_EQ(sum.Amount(0).ToStored(), QVariant(total));
    EXPECT_EQ(sum.Int(1), 2);
    EXPECT_EQ(Money::FromStored(Db::Scalar(server.cn(), "SELECT sum(i) FROM v")).ToStored(), QVariant(total));
}

// A failed statement inside a unit of work on the server aborts the transaction there: the error
// is raised as on the file (3022 for a duplicate), the unit cannot be committed as if it had
// gone through, and once rolled back the connection works on with nothing of the unit written.
TEST(Connection, ServerUnitIsRolledBackAfterAFailedStatement) {
    TOLVAR_NEEDS_SERVER();
    ServerSchema schema;
    clsConnection server;
    schema.Open(server);
    Db::Exec(server.cn(), "CREATE TABLE r (n BIGINT PRIMARY KEY)");
    Db::Statement add(server, "INSERT INTO r (n) VALUES (?)");
    Db::Run(add, {1});
    {
        UnitOfWork outer(server);
        Db::Run(add, {2});
        {
            UnitOfWork inner(server);
            Db::Run(add, {3});
            try {
                Db::Run(add, {1});
                FAIL() << "duplicate accepted";
            } catch (const TolvarError& e) {
                EXPECT_EQ(e.Number(), 3022);
            }
            EXPECT_THROW(Db::Exec(server.cn(), "SELECT count(*) FROM r"), TolvarError);
        } // the savepoint is rolled back: the outer unit goes on
        Db::Run(add, {4});
        outer.Commit();
    }
    EXPECT_EQ(
        Db::Scalar(server.cn(), "SELECT string_agg(n::text, ',' ORDER BY n) FROM r").toString().toStdString(),
        "1,2,4");
    {
        UnitOfWork unit(server);
        Db::Run(add, {5});
        EXPECT_THROW(Db::Run(add, {5}), TolvarError);
        EXPECT_THROW(unit.Commit(), TolvarError);
    }
    EXPECT_EQ(Db::Scalar(server.cn(), "SELECT count(*) FROM r WHERE n = 5").toInt(), 0);
    // Through QSqlQuery too, a duplicate is 3022 and an unknown table 3078.
    for (const auto& [sql, number] : {std::pair{"INSERT INTO r (n) VALUES (?)", 3022},
                                      std::pair{"SELECT n FROM nowhere WHERE n = ?", 3078}}) {
        try {
            Db::Exec(server.cn(), sql, {1});
            ADD_FAILURE() << sql;
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), number) << e.Description().toStdString();
        }
    }
    EXPECT_EQ(server.TransactionDepth(), 0);
    Db::Run(add, {6});
    EXPECT_EQ(Db::Scalar(server.cn(), "SELECT count(*) FROM r").toInt(), 4);
}
