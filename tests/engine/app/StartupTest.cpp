#include "engine/app/Startup.h"

#include "engine/core/TolvarGlobal.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace TolvarGlobal;

namespace {
// The program's state before start-up: nothing open, the data folder of the fixture.
void BeforeStartup() {
    gConnection.CloseDB();
    gLedgerConnection.CloseDB();
    GeneralLedgerOn = false;
}

QString OpenFailure(const QString& path, int rc) {
    return QStringLiteral("Error openning PR Database (%1): %2").arg(path).arg(rc);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(Startup, UserNameFromCommandLineElseTheLoggedOnUser) {
    EXPECT_EQ(UserFromCommandLine({"tolvar", "payclerk"}), "payclerk");
    EXPECT_EQ(UserFromCommandLine({"tolvar", "pay", "clerk"}), "pay clerk");
    EXPECT_EQ(UserFromCommandLine({"tolvar"}), LogonUserName());
    EXPECT_FALSE(LogonUserName().isEmpty());
}

TEST(Startup, DataFolderFromTheBrenmarSetting) {
    TestDatabase db;
    SaveSetting("Brenmar", "Options", "DefaultDataBase", db.Folder() + "/shared/brenmar.db");
    ResolveDataFolder();
    EXPECT_EQ(DataFolder, db.Folder() + "/shared/");
    EXPECT_EQ(PayrollDatabasePath, db.Folder() + "/shared/tolvar.db");
    DeleteSetting("Brenmar", "Options", "DefaultDataBase");
}

TEST(Startup, OpensTheDatabaseAndAppliesTheUpgrades) {
    TestDatabase db;
    db.Exec("DROP TABLE adjWork");
    BeforeStartup();
    ASSERT_TRUE(OpenDatabases());
    EXPECT_TRUE(gConnection.IsOpen());
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'adjWork'").toInt(), 1);
}

TEST(Startup, MissingDatabaseAnsweredNoEndsWithTheMessageAndCreatesNothing) {
    TestDatabase db;
    BeforeStartup();
    PayrollDatabasePath = db.Folder() + "/new/tolvar.db";
    db.Presenter().answers = {MsgAnswer::No};
    EXPECT_FALSE(OpenDatabases());
    ASSERT_EQ(db.Presenter().shown.size(), 2);
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::YesNo);
    EXPECT_TRUE(db.Presenter().shown[0].text.contains(PayrollDatabasePath));
    EXPECT_EQ(db.Presenter().shown[1].text, OpenFailure(PayrollDatabasePath, ErrorNumber::CannotOpen));
    EXPECT_EQ(db.Presenter().shown[1].buttons, MsgStyle::Critical);
    EXPECT_EQ(db.Presenter().shown[1].title, "Payroll");
    EXPECT_FALSE(QFile::exists(PayrollDatabasePath));
    EXPECT_FALSE(gConnection.IsOpen());
}

TEST(Startup, MissingDatabaseAnsweredYesIsCreatedWithOrWithoutDemoDataAndOpened) {
    for (const bool demo : {false, true}) {
        TestDatabase db;
        BeforeStartup();
        PayrollDatabasePath = db.Folder() + "/new/tolvar.db";
        db.Presenter().answers = {MsgAnswer::Yes, demo ? MsgAnswer::Yes : MsgAnswer::No};
        ASSERT_TRUE(OpenDatabases()) << demo;
        EXPECT_EQ(db.Presenter().shown.size(), 2) << "create? and demo data?";
        EXPECT_EQ(gConnection.Path(), PayrollDatabasePath);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Company").toInt() > 0, demo);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt() > 0, demo);
    }
}

TEST(Startup, FileThatIsNoDatabaseEndsWithTheMessageAndStaysUnchanged) {
    struct Case {
        const char* name;
        QByteArray content;
    };
    const QList<Case> cases{
        {"junk", QByteArray(4096, 'x')},
        {"empty", QByteArray()},
        {"cut-off database header", QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\1')}};
    for (const Case& c : cases) {
        TestDatabase db;
        BeforeStartup();
        PayrollDatabasePath = db.Folder() + "/broken.db";
        QFile f(PayrollDatabasePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_FALSE(OpenDatabases()) << c.name;
        ASSERT_EQ(db.Presenter().shown.size(), 1) << c.name;
        EXPECT_TRUE(db.Presenter().shown[0].text.startsWith(OpenFailure(PayrollDatabasePath, 0).chopped(1)))
            << c.name;
        EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::Critical);
        EXPECT_EQ(ReadAll(PayrollDatabasePath), c.content) << c.name;
        EXPECT_FALSE(QFile::exists(PayrollDatabasePath + "-wal")) << c.name;
    }
}

TEST(Startup, LockedDatabaseEndsWithTheMessage) {
    const int old = clsConnection::BusyTimeoutMs;
    clsConnection::BusyTimeoutMs = 100;
    {
        TestDatabase db;
        BeforeStartup();
        clsConnection holder;
        ASSERT_EQ(holder.OpenDB("other", db.Path(), clsConnection::ModeShareExclusive), 0);
        Db::Exec(holder.cn(), "BEGIN EXCLUSIVE");
        Db::Exec(holder.cn(), "UPDATE Control SET CycleStep = 1");
        EXPECT_FALSE(OpenDatabases());
        ASSERT_EQ(db.Presenter().shown.size(), 1);
        EXPECT_TRUE(
            db.Presenter().shown[0].text.startsWith("Error openning PR Database (" + db.Path() + "): "));
        EXPECT_FALSE(gConnection.IsOpen());
        Db::Exec(holder.cn(), "ROLLBACK");
    }
    clsConnection::BusyTimeoutMs = old;
}

TEST(Startup, LedgerSwitch) {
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
        BeforeStartup();
        EXPECT_EQ(OpenDatabases(), c.opens) << c.name;
        EXPECT_EQ(GeneralLedgerOn, c.ledgerOn) << c.name;
        EXPECT_EQ(gLedgerConnection.IsOpen(), c.opens && c.ledgerOn) << c.name;
        EXPECT_TRUE(gConnection.IsOpen()) << c.name;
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
            EXPECT_EQ(gLedgerConnection.Path(), db.Folder() + "/velmora.db");
        }
    }
}
