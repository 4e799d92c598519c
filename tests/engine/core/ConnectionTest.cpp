#include "engine/core/clsConnection.h"

#include "testkit/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
