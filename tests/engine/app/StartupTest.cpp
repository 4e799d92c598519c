#include "engine/app/Startup.h"

#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "testkit/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace TolvarGlobal;

TEST(Startup, UserNameFromCommandLineElseTheLoggedOnUser) {
    EXPECT_EQ(UserFromCommandLine({"tolvar", "payclerk"}), "payclerk");
    EXPECT_EQ(UserFromCommandLine({"tolvar", "pay", "clerk"}), "pay clerk");
    EXPECT_EQ(UserFromCommandLine({"tolvar"}), LogonUserName());
    EXPECT_FALSE(LogonUserName().isEmpty());
}

TEST(Startup, DataFolderFromTheBrenmarSetting) {
    TestDatabase db;
    SaveSetting("Brenmar", "Options", "DefaultDataBase", db.Folder() + "/shared/brenmar.db");
    const DataPaths paths = ResolveDataFolder();
    EXPECT_EQ(paths.dataFolder, db.Folder() + "/shared/");
    EXPECT_EQ(paths.payrollDatabasePath, db.Folder() + "/shared/tolvar.db");
    DeleteSetting("Brenmar", "Options", "DefaultDataBase");
}

// A database this program cannot write is read as it is, and a write says why it fails.
TEST(Startup, FileOnly_ReadOnlyFileReadsAndRefusesWritesReadably) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 3}, {"Name", "Acme"}});
    db.Connection().CloseDB();
    clsConnection reader;
    ASSERT_EQ(reader.OpenDB("u", db.Path(), clsConnection::ModeRead), 0) << reader.LastError().toStdString();
    EXPECT_TRUE(reader.ReadOnly());
    EXPECT_EQ(Db::Scalar(reader.cn(), "SELECT Name FROM Company").toString(), "Acme");
    try {
        Db::Exec(reader.cn(), "DELETE FROM Company");
        ADD_FAILURE() << "written";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("read-only")) << e.Description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(db.Path() + "-wal"));
}
