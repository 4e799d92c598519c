#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/Purge.h"

#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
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

namespace {
QStringList Names(clsConnection& c) {
    QStringList names;
    QSqlQuery q = Db::Exec(c.cn(), "SELECT Name FROM Company ORDER BY CompanyNumber");
    while (Db::Next(q))
        names << q.value(0).toString();
    return names;
}
} // namespace

// A backup is restored only while no program has the database open; the log of the newer
// database is never read into it, and the replaced database is kept whole.
TEST(DatabaseMaintenance, RestorePutsTheBackupBackAndKeepsTheReplacedFile) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Backed up"}});
    const QString backup = db.Folder() + "/backup.db";
    DatabaseMaintenance::Copy(db.Connection(), backup);
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "Added later"}});

    // Refused while a program (here the fixture's connection) has the database open.
    try {
        DatabaseMaintenance::Restore(db.Path(), backup);
        ADD_FAILURE() << "restored under an open program";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.Description().contains("Another program has the payroll database open"));
    }
    EXPECT_EQ(Names(db.Connection()), (QStringList{"Backed up", "Added later"}));

    // The newer database's log is left beside it, as a program that stopped leaves it.
    QFile::copy(db.Path() + "-wal", db.Folder() + "/saved-wal");
    db.Connection().CloseDB();
    QFile::copy(db.Folder() + "/saved-wal", db.Path() + "-wal");
    EXPECT_EQ(DatabaseMaintenance::Restore(db.Path(), backup), db.Path() + ".before-restore");
    clsConnection restored, kept;
    ASSERT_EQ(restored.OpenDB("u", db.Path(), 16), 0);
    EXPECT_EQ(Names(restored), QStringList{"Backed up"});
    EXPECT_TRUE(DatabaseMaintenance::CheckIntegrity(restored).isEmpty());
    ASSERT_EQ(kept.OpenDB("u", db.Path() + ".before-restore", clsConnection::ModeRead), 0);
    EXPECT_EQ(Names(kept), (QStringList{"Backed up", "Added later"}));
}

TEST(DatabaseMaintenance, RestoreRefusesWhatIsNoSoundPayrollDatabase) {
    TestDatabase db;
    db.Connection().CloseDB();
    const QString ledger = db.Folder() + "/velmora.db";
    Schema::CreateLedgerDatabase(ledger);
    const QString junk = db.Folder() + "/junk.db";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QByteArray before = [&] {
        QFile d(db.Path());
        return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
    }();
    for (const QString& source : {ledger, junk, db.Folder() + "/missing.db"}) {
        EXPECT_THROW(DatabaseMaintenance::Restore(db.Path(), source), TolvarError) << source.toStdString();
        QFile d(db.Path());
        ASSERT_TRUE(d.open(QIODevice::ReadOnly));
        EXPECT_EQ(d.readAll(), before) << source.toStdString();
        EXPECT_FALSE(QFile::exists(db.Path() + ".before-restore"));
    }
}
