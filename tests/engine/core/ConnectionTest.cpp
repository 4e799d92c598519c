#include "engine/core/clsConnection.h"

#include "testkit/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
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

TEST(Connection, LockedDatabaseIsRefused) {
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

// Another program holds the write lock and commits a moment later. A unit that reads and then
// writes waits for it (the busy timeout) and builds on what it committed, instead of failing
// with "database is locked" on its first write.
TEST(Connection, WritingUnitWaitsForAnotherProgramsWriteAndBuildsOnIt) {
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
    db.Exec("PRAGMA foreign_keys = ON");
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
TEST(Connection, DamagedPageIsAnErrorNotTheEndOfTheRows) {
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
