#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/Purge.h"
#include "engine/app/Startup.h"

#include "engine/core/PrivateFiles.h"
#include "engine/core/ReportSink.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/CsvTransfer.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Purge, TerminatedEmployeesOnlyTheirEmployeeRows) {
    TestDatabase db;
    db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
    db.Insert("Employee", {{"EmployeeNumber", 2}, {"PayFrequency", 9}});
    db.Insert("PayRates", {{"EmployeeNumber", 1}, {"PayType", 1}});
    for (int n : {1, 2})
        db.Insert("DirectDeposit", {{"EmployeeNumber", n}, {"Sequence", 1}, {"RoutingNumber", "021000021"}});
    EXPECT_EQ(Purge::TerminatedEmployees(db.Connection()), 1);
    EXPECT_EQ(db.Joined("SELECT EmployeeNumber FROM Employee ORDER BY rowid"), "2");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayRates").toInt(), 1);
    // Bank account numbers are not kept for an employee who is gone.
    EXPECT_EQ(db.Joined("SELECT EmployeeNumber FROM DirectDeposit ORDER BY rowid"), "2");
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
        EXPECT_EQ(db.Joined("SELECT EmployeeNumber FROM Employee ORDER BY rowid"), include ? "" : "1,2");
    }
}

TEST(Purge, FileOnly_FileLockedByAnotherProgramRaisesAndDeletesNothing) {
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

TEST(DatabaseMaintenance, FileOnly_CompactAndCheckKeepTheData) {
    TestDatabase db;
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO Employee (EmployeeNumber, LastName) SELECT i, printf('%040d', i) FROM n");
    db.Exec("DELETE FROM Employee WHERE EmployeeNumber > 1");
    DatabaseMaintenance::Compact(db.Connection());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 1);
    EXPECT_EQ(db.Scalar("PRAGMA freelist_count").toInt(), 0);
    EXPECT_TRUE(DatabaseMaintenance::CheckIntegrity(db.Connection()).isEmpty());
}

// Compacting refuses, naming the other program, while another process holds the database
// open (a reader's shared lock, as SQLite takes it); this program's own connections do not count.
TEST(DatabaseMaintenance, FileOnly_CompactRefusesWhileAnotherProgramHasTheFileOpen) {
    TestDatabase db;
    clsConnection own; // a second connection of this program
    ASSERT_EQ(own.OpenDB("u", db.Path(), 16), 0);
    Db::Scalar(own.cn(), "SELECT count(*) FROM Employee");
    EXPECT_TRUE(DatabaseMaintenance::OtherProgramsUsing(db.Path()).isEmpty());

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QByteArray path = QFile::encodeName(db.Path());
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other program: SQLite's shared lock on the database, held until it is ended.
        const int fd = ::open(path.constData(), O_RDONLY);
        struct flock shared {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        shared.l_start = 0x40000002;
        shared.l_len = 510;
        const char ok = fd >= 0 && fcntl(fd, F_SETLK, &shared) == 0 ? '1' : '0';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = '0';
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_EQ(DatabaseMaintenance::OtherProgramsUsing(db.Path()), QList<qint64>{other});
    try {
        DatabaseMaintenance::Compact(db.Connection());
        ADD_FAILURE() << "compacted while another program had the database open";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.Description().contains(QStringLiteral("another program (process %1)").arg(other)))
            << e.Description().toStdString();
    }
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(DatabaseMaintenance::OtherProgramsUsing(db.Path()).isEmpty());
    EXPECT_NO_THROW(DatabaseMaintenance::Compact(db.Connection()));
}

TEST(DatabaseMaintenance, FileOnly_CopyIsConsistentWhileAnotherProgramWrites) {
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

TEST(DatabaseMaintenance, FileOnly_CopyOntoItselfOrIntoAMissingFolderIsRefused) {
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
TEST(DatabaseMaintenance, FileOnly_RestorePutsTheBackupBackAndKeepsTheReplacedFile) {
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
    const QString keptName = DatabaseMaintenance::Restore(db.Path(), backup);
    EXPECT_TRUE(keptName.startsWith(db.Path() + ".before-restore-")) << keptName.toStdString();
    clsConnection restored, kept;
    ASSERT_EQ(restored.OpenDB("u", db.Path(), 16), 0);
    EXPECT_EQ(Names(restored), QStringList{"Backed up"});
    EXPECT_TRUE(DatabaseMaintenance::CheckIntegrity(restored).isEmpty());
    ASSERT_EQ(kept.OpenDB("u", keptName, clsConnection::ModeRead), 0);
    EXPECT_EQ(Names(kept), (QStringList{"Backed up", "Added later"}));
}

TEST(DatabaseMaintenance, FileOnly_RestoreRefusesWhatIsNoSoundPayrollDatabase) {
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
        EXPECT_TRUE(DatabaseMaintenance::KeptDatabases(db.Path()).isEmpty());
    }
}

namespace {
QString Company(const QString& path) {
    clsConnection c;
    if (c.OpenDB("u", path, clsConnection::ModeRead) != 0) return "(cannot open)";
    const QString names = Names(c).join(",");
    c.CloseDB();
    return names;
}
} // namespace

// Restoring twice keeps both replaced databases: the newest data is never the one that goes.
// While kept databases lie in the folder, no new database hides them.
TEST(DatabaseMaintenance, FileOnly_EveryRestoreKeepsTheFileItReplaced) {
    TestDatabase db;
    const QString older = db.Folder() + "/older.db", newer = db.Folder() + "/newer.db";
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Older"}});
    DatabaseMaintenance::Copy(db.Connection(), older);
    db.Exec("UPDATE Company SET Name = 'Newer'");
    DatabaseMaintenance::Copy(db.Connection(), newer);
    db.Exec("UPDATE Company SET Name = 'Newest'");
    db.Connection().CloseDB();

    const QString first = DatabaseMaintenance::Restore(db.Path(), newer);
    const QString second = DatabaseMaintenance::Restore(db.Path(), older);
    EXPECT_NE(first, second);
    EXPECT_EQ(Company(first), "Newest");
    EXPECT_EQ(Company(second), "Newer");
    EXPECT_EQ(Company(db.Path()), "Older");
    EXPECT_EQ(DatabaseMaintenance::KeptDatabases(db.Path()), (QStringList{first, second}));

    QFile::remove(db.Path());
    try {
        TolvarGlobal::CreateNewPayrollDatabase(db.Path(), false);
        ADD_FAILURE() << "a new database was made beside kept ones";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.Description().contains(first) && e.Description().contains(second))
            << e.Description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(db.Path()));
}

// A restore killed after it moved the database aside is finished when the database is next
// opened; one killed before leaves the database as it was.
TEST(DatabaseMaintenance, FileOnly_AnInterruptedRestoreIsFinishedOnTheNextOpen) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Backed up"}});
    const QString backup = db.Folder() + "/backup.db";
    DatabaseMaintenance::Copy(db.Connection(), backup);
    db.Exec("UPDATE Company SET Name = 'Current'");
    db.Connection().CloseDB();
    const QString ready = db.Path() + ".restore-ready";

    // Killed before the database moved: it opens as it was, and the next restore clears the copy.
    ASSERT_TRUE(QFile::copy(backup, ready));
    clsConnection open;
    QString why, restored;
    ASSERT_EQ(TolvarGlobal::OpenPayrollDatabase(open, "u", db.Path(), why, restored), 0) << why.toStdString();
    EXPECT_EQ(Names(open), QStringList{"Current"});
    EXPECT_EQ(restored, "");
    open.CloseDB();

    // Killed between the two renames: no tolvar.db, the replaced one kept, the copy whole.
    const QString kept = db.Path() + ".before-restore-2026-12-13T103000";
    ASSERT_TRUE(QFile::rename(db.Path(), kept));
    ASSERT_EQ(TolvarGlobal::OpenPayrollDatabase(open, "u", db.Path(), why, restored), 0) << why.toStdString();
    EXPECT_EQ(Names(open), QStringList{"Backed up"});
    open.CloseDB();
    EXPECT_FALSE(QFile::exists(ready));
    EXPECT_EQ(Company(kept), "Current");
    // The opening says what it finished, for the caller to tell the clerk.
    EXPECT_TRUE(restored.contains("interrupted restore was finished")) << restored.toStdString();
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
}

// The quick check names damage before a step writes; a sound database passes.
TEST(DatabaseMaintenance, FileOnly_RefuseDamagedNamesTheDamage) {
    TestDatabase db;
    for (int n = 1; n <= 400; ++n)
        db.Insert("Employee", {{"EmployeeNumber", n}, {"LastName", QString("Name %1").arg(n)}});
    EXPECT_NO_THROW(DatabaseMaintenance::RefuseDamaged(db.Connection()));
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const int root = db.Scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Employee'").toInt();
    const int page = db.Scalar("PRAGMA page_size").toInt();
    db.Connection().CloseDB();
    {
        QFile f(db.Path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(root - 1) * page);
        f.write(QByteArray(page, '\xff'));
    }
    clsConnection damaged;
    ASSERT_EQ(damaged.OpenDB("u", db.Path(), 16), 0);
    try {
        DatabaseMaintenance::RefuseDamaged(damaged);
        ADD_FAILURE() << "a damaged database passed";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("is damaged")) << e.Description().toStdString();
        EXPECT_TRUE(e.Description().contains("tolvar-cli restore")) << e.Description().toStdString();
    }
}

namespace {
// Sets the umask for the life of the object.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

  private:
    mode_t old_;
};
} // namespace

// Payroll files are the owner's alone (0600, a folder the program makes 0700) under the usual
// umask 022, which would give 0644; a restore never widens a database.
TEST(DatabaseMaintenance, FileOnly_PayrollFilesArePrivateWhateverTheUmask) {
    const Umask usual(022);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/data/Tolvar";
    const QString path = folder + "/tolvar.db";
    TolvarGlobal::CreateNewPayrollDatabase(path, false);
    EXPECT_EQ(PrivateFiles::Mode(folder), 0700u);
    EXPECT_EQ(PrivateFiles::Mode(dir.path() + "/data"), 0700u);
    EXPECT_EQ(PrivateFiles::Mode(path), 0600u);

    clsConnection c;
    ASSERT_EQ(c.OpenDB("u", path, 16), 0);
    Db::Exec(c.cn(), "INSERT INTO Company (CompanyNumber, Name) VALUES (1, 'Acme')");
    EXPECT_EQ(PrivateFiles::Mode(path + "-wal"), 0600u);
    const QString backup = dir.path() + "/backup.db";
    DatabaseMaintenance::Copy(c, backup);
    EXPECT_EQ(PrivateFiles::Mode(backup), 0600u);

    const QString exported = dir.path() + "/company.csv";
    {
        QFile earlier(exported); // an earlier file others could read
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.setPermissions(QFileDevice::Permissions(0x6644));
    }
    CsvTransfer::ExportFile(c, "Company", exported);
    EXPECT_EQ(PrivateFiles::Mode(exported), 0600u);
    const QString report = dir.path() + "/report.txt";
    PlainTextDevice device(report);
    auto job = device.OpenJob("Report");
    job->AddLine("Acme", 0);
    job->EndDoc();
    EXPECT_EQ(PrivateFiles::Mode(report), 0600u);
    c.CloseDB();

    // Restored over a private database: private. Over one shared with a group: the group keeps
    // its access, others never get any.
    DatabaseMaintenance::Restore(path, backup);
    EXPECT_EQ(PrivateFiles::Mode(path), 0600u);
    PrivateFiles::SetMode(path, 0644);
    DatabaseMaintenance::Restore(path, backup);
    EXPECT_EQ(PrivateFiles::Mode(path), 0640u);
}
