#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/Purge.h"

#include "engine/core/TolvarGlobal.h"
#include "testkit/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Purge, TerminatedEmployeesOnlyTheirEmployeeRows) {
    TestDatabase db;
    db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
    db.Insert("Employee", {{"EmployeeNumber", 2}, {"PayFrequency", 9}});
    db.Insert("PayRates", {{"EmployeeNumber", 1}, {"PayType", 1}});
    EXPECT_EQ(Purge::TerminatedEmployees(db.Connection()), 1);
    EXPECT_EQ(db.Scalar("SELECT group_concat(EmployeeNumber) FROM Employee").toString(), "2");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayRates").toInt(), 1);
}

// A terminated employee with wages of the current year stays unless the purge is told to
// take those as well: the quarterly report finds the wages through the Employee row.
TEST(Purge, TerminatedEmployeesWithThisYearsFiguresStayUnlessIncluded) {
    for (bool include : {false, true}) {
        TestDatabase db;
        db.Exec("UPDATE Control SET CheckDate = '2026-05-15'");
        for (int n : {1, 2, 3, 4})
            db.Insert("Employee", {{"EmployeeNumber", n}, {"PayFrequency", 0}});
        db.Insert("PayToDate", {{"EmployeeNumber", 1}, {"CompanyNumber", 1}, {"ytdGrossRegular", 5000000}});
        db.Insert("CheckHistory", {{"EmployeeNumber", 2}, {"CheckDate", "2026-02-01"}});
        db.Insert("CheckHistory", {{"EmployeeNumber", 3}, {"CheckDate", "2025-12-19"}}); // last year
        EXPECT_EQ(Purge::TerminatedWithThisYearsFigures(db.Connection()), 2);
        EXPECT_EQ(Purge::TerminatedEmployees(db.Connection(), include), include ? 4 : 2);
        EXPECT_EQ(db.Scalar("SELECT COALESCE(group_concat(EmployeeNumber), '') FROM Employee").toString(),
                  include ? "" : "1,2");
    }
}

TEST(Purge, LockedDatabaseRaisesAndDeletesNothing) {
    const int old = clsConnection::BusyTimeoutMs;
    clsConnection::BusyTimeoutMs = 100;
    {
        TestDatabase db;
        db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
        db.Insert("UnionEarnings", {{"EmployeeNumber", 1}});
        clsConnection other;
        ASSERT_EQ(other.OpenDB("u", db.Path(), 16), 0);
        Db::Exec(other.cn(), "BEGIN IMMEDIATE");
        EXPECT_THROW(Purge::TerminatedEmployees(db.Connection()), TolvarError);
        EXPECT_THROW(Purge::UnionEarnings(db.Connection()), TolvarError);
        Db::Exec(other.cn(), "ROLLBACK");
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 1);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), 1);
    }
    clsConnection::BusyTimeoutMs = old;
}

TEST(DatabaseMaintenance, CompactAndCheckKeepTheData) {
    TestDatabase db;
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO Employee (EmployeeNumber, LastName) SELECT i, printf('%040d', i) FROM n");
    db.Exec("DELETE FROM Employee WHERE EmployeeNumber > 1");
    DatabaseMaintenance::Compact(db.Connection());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 1);
    EXPECT_EQ(db.Scalar("PRAGMA freelist_count").toInt(), 0);
    EXPECT_TRUE(DatabaseMaintenance::CheckIntegrity(db.Connection()).isEmpty());
}

TEST(DatabaseMaintenance, CopyIsConsistentWhileAnotherProgramWrites) {
    TestDatabase db;
    db.Insert("Employee", {{"EmployeeNumber", 1}});
    clsConnection other;
    ASSERT_EQ(other.OpenDB("u", db.Path(), 16), 0);
    Db::Exec(other.cn(), "BEGIN IMMEDIATE");
    Db::Exec(other.cn(), "INSERT INTO Employee (EmployeeNumber) VALUES (2)");
    const QString target = db.Folder() + "/copy of tolvar.db";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file that the copy replaces");
    old.close();
    DatabaseMaintenance::Copy(db.Connection(), target);
    Db::Exec(other.cn(), "COMMIT");
    clsConnection copy;
    ASSERT_EQ(copy.OpenDB("u", target, 16), 0);
    EXPECT_EQ(Db::Scalar(copy.cn(), "SELECT count(*) FROM Employee").toInt(), 1);
    EXPECT_EQ(Db::Scalar(copy.cn(), "SELECT count(*) FROM Control").toInt(), 1);
    EXPECT_FALSE(QFile::exists(target + ".copying"));
}

TEST(DatabaseMaintenance, CopyOntoItselfOrIntoAMissingFolderIsRefused) {
    TestDatabase db;
    EXPECT_THROW(DatabaseMaintenance::Copy(db.Connection(), db.Path()), TolvarError);
    EXPECT_THROW(DatabaseMaintenance::Copy(db.Connection(), db.Folder() + "/no/such/folder/x.db"),
                 TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
}
