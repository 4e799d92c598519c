#include "windows/app/OpenDatabases.h"

#include "engine/app/Startup.h"

#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// The program's start-up asks and shows through the message boxes (a scripted presenter here).
using namespace TolvarGlobal;

namespace {
// The program's state before start-up: the fixture's connection closed (start-up opens it
// again), no ledger, the data folder of the fixture.
struct Program {
    explicit Program(TestDatabase& db) : payroll(db.Connection()), paths{{}, db.Folder() + "/", db.Path()} {
        payroll.CloseDB();
    }
    bool Open() { return OpenDatabases("tester", paths, payroll, ledger, ledgerOn); }
    clsConnection& payroll;
    clsConnection ledger;
    bool ledgerOn = false;
    DataPaths paths;
};

QString OpenFailure(const QString& path, int rc) {
    return QStringLiteral("Error openning PR Database (%1): %2").arg(path).arg(rc);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(OpenDatabases, OpensTheDatabaseAndAppliesTheUpgrades) {
    TestDatabase db;
    // A database from before the upgrades were numbered.
    db.Exec("DROP TABLE adjWork");
    db.Exec("PRAGMA user_version = 0");
    Program program(db);
    ASSERT_TRUE(program.Open());
    EXPECT_TRUE(program.payroll.IsOpen());
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'adjWork'").toInt(), 1);
}

TEST(OpenDatabases, AnUpgradeThatFailsIsShownAndEndsTheStart) {
    TestDatabase db;
    db.Exec("DROP TABLE prAdjustments");
    db.Exec("PRAGMA user_version = 0");
    Program program(db);
    EXPECT_FALSE(program.Open());
    EXPECT_FALSE(program.payroll.IsOpen());
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_TRUE(db.Presenter().shown[0].text.startsWith("The payroll database " + db.Path() +
                                                        " cannot be upgraded: "))
        << db.Presenter().shown[0].text.toStdString();
    EXPECT_TRUE(db.Presenter().shown[0].text.contains("upgrade 2"))
        << db.Presenter().shown[0].text.toStdString();
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::Critical);
}

TEST(OpenDatabases, MissingDatabaseAnsweredNoEndsWithTheMessageAndCreatesNothing) {
    TestDatabase db;
    Program program(db);
    program.paths.payrollDatabasePath = db.Folder() + "/new/tolvar.db";
    db.Presenter().answers = {MsgAnswer::No};
    EXPECT_FALSE(program.Open());
    ASSERT_EQ(db.Presenter().shown.size(), 2);
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::YesNo);
    EXPECT_TRUE(db.Presenter().shown[0].text.contains(program.paths.payrollDatabasePath));
    EXPECT_EQ(db.Presenter().shown[1].text,
              OpenFailure(program.paths.payrollDatabasePath, ErrorNumber::CannotOpen));
    EXPECT_EQ(db.Presenter().shown[1].buttons, MsgStyle::Critical);
    EXPECT_EQ(db.Presenter().shown[1].title, "Payroll");
    EXPECT_FALSE(QFile::exists(program.paths.payrollDatabasePath));
    EXPECT_FALSE(program.payroll.IsOpen());
}

TEST(OpenDatabases, MissingDatabaseAnsweredYesIsCreatedWithOrWithoutDemoDataAndOpened) {
    for (const bool demo : {false, true}) {
        TestDatabase db;
        Program program(db);
        program.paths.payrollDatabasePath = db.Folder() + "/new/tolvar.db";
        db.Presenter().answers = {MsgAnswer::Yes, demo ? MsgAnswer::Yes : MsgAnswer::No};
        ASSERT_TRUE(program.Open()) << demo;
        EXPECT_EQ(db.Presenter().shown.size(), 2) << "create? and demo data?";
        EXPECT_EQ(program.payroll.Path(), program.paths.payrollDatabasePath);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Company").toInt() > 0, demo);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt() > 0, demo);
    }
}

TEST(OpenDatabases, FileThatIsNoDatabaseEndsWithTheMessageAndStaysUnchanged) {
    struct Case {
        const char* name;
        QByteArray content;
    };
    const QList<Case> cases{
        {"junk", QByteArray(4096, 'x')},
        {"cut-off database header", QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\1')},
        {"another program's database", QByteArray()}};
    for (const Case& c : cases) {
        TestDatabase db;
        Program program(db);
        program.paths.payrollDatabasePath = db.Folder() + "/broken.db";
        QByteArray content = c.content;
        if (content.isEmpty()) {
            Schema::CreateLedgerDatabase(program.paths.payrollDatabasePath);
            content = ReadAll(program.paths.payrollDatabasePath);
        } else {
            QFile f(program.paths.payrollDatabasePath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        EXPECT_FALSE(program.Open()) << c.name;
        ASSERT_EQ(db.Presenter().shown.size(), 1) << c.name;
        EXPECT_TRUE(db.Presenter().shown[0].text.startsWith(
            OpenFailure(program.paths.payrollDatabasePath, 0).chopped(1)))
            << c.name;
        EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::Critical);
        EXPECT_EQ(ReadAll(program.paths.payrollDatabasePath), content) << c.name;
        EXPECT_FALSE(QFile::exists(program.paths.payrollDatabasePath + "-wal")) << c.name;
    }
}

// An empty file under the name (an interrupted copy) is no database yet: the program offers to
// create one there, and leaves the file as it is when the clerk declines.
TEST(OpenDatabases, EmptyFileIsNoDatabaseYet) {
    for (const bool create : {false, true}) {
        TestDatabase db;
        Program program(db);
        program.paths.payrollDatabasePath = db.Folder() + "/empty/tolvar.db";
        QDir().mkpath(db.Folder() + "/empty");
        QFile f(program.paths.payrollDatabasePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        db.Presenter().answers = {create ? MsgAnswer::Yes : MsgAnswer::No, MsgAnswer::No};
        EXPECT_EQ(program.Open(), create);
        ASSERT_GE(db.Presenter().shown.size(), 1);
        EXPECT_TRUE(db.Presenter().shown[0].text.startsWith("There is no payroll database at"));
        if (create) {
            EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
            EXPECT_FALSE(QFile::exists(program.paths.payrollDatabasePath + ".creating"));
        } else {
            EXPECT_EQ(QFileInfo(program.paths.payrollDatabasePath).size(), 0);
        }
    }
}

TEST(OpenDatabases, LockedDatabaseEndsWithTheMessage) {
    const int old = clsConnection::BusyTimeoutMs;
    clsConnection::BusyTimeoutMs = 100;
    {
        TestDatabase db;
        Program program(db);
        clsConnection holder;
        ASSERT_EQ(holder.OpenDB("other", db.Path(), clsConnection::ModeShareExclusive), 0);
        Db::Exec(holder.cn(), "BEGIN EXCLUSIVE");
        Db::Exec(holder.cn(), "UPDATE Control SET CycleStep = 1");
        EXPECT_FALSE(program.Open());
        ASSERT_EQ(db.Presenter().shown.size(), 1);
        EXPECT_TRUE(
            db.Presenter().shown[0].text.startsWith("Error openning PR Database (" + db.Path() + "): "));
        EXPECT_FALSE(program.payroll.IsOpen());
        Db::Exec(holder.cn(), "ROLLBACK");
    }
    clsConnection::BusyTimeoutMs = old;
}

TEST(OpenDatabases, LedgerSwitch) {
    struct Case {
        const char* name;
        QVariant generalLedger; // null: the value is null; invalid: no Control row
        bool ledgerFile;
        bool opens;
        bool ledgerOn;
    };
    const QList<Case> cases{
        {"off, ledger file present", 0, true, true, false},
        {"null", QVariant(QMetaType::fromType<int>()), true, true, false},
        {"no Control row", QVariant(), true, true, false},
        {"on with the ledger file", 1, true, true, true},
        // The program starts with posting off and says why, once; the control table can then
        // turn the switch off.
        {"on without the ledger file", 1, false, true, false},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        if (!c.generalLedger.isValid())
            db.Exec("DELETE FROM Control");
        else
            db.Exec("UPDATE Control SET GeneralLedger = ?", {c.generalLedger});
        if (c.ledgerFile) Schema::CreateLedgerDatabase(db.Folder() + "/velmora.db");
        Program program(db);
        EXPECT_EQ(program.Open(), c.opens) << c.name;
        EXPECT_EQ(program.ledgerOn, c.ledgerOn) << c.name;
        EXPECT_EQ(program.ledger.IsOpen(), c.opens && c.ledgerOn) << c.name;
        EXPECT_TRUE(program.payroll.IsOpen()) << c.name;
        if (c.ledgerFile || c.generalLedger != 1) {
            EXPECT_TRUE(db.Presenter().shown.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(db.Presenter().shown.size(), 1) << c.name;
            EXPECT_TRUE(db.Presenter().shown[0].text.startsWith("Error openning GL Database (" + db.Folder() +
                                                                "/velmora.db)"))
                << db.Presenter().shown[0].text.toStdString();
            EXPECT_TRUE(db.Presenter().shown[0].text.contains("Posting to the General Ledger is off"));
            EXPECT_EQ(db.Presenter().shown[0].title, "Payroll");
        }
        if (c.ledgerOn) {
            EXPECT_EQ(program.ledger.Path(), db.Folder() + "/velmora.db");
        }
    }
}
