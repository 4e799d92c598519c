// Choosing a server database in the windows: the dialog, the menu commands and the setting.
#include "windows/app/ServerDatabaseDialog.h"

#include "engine/core/TolvarGlobal.h"
#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/OpenDatabases.h"
#include "windows/app/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// An address no server answers at: nothing listens on port 1.
const QString Unreachable = QStringLiteral("postgresql://clerk@127.0.0.1:1/tolvar?connect_timeout=2");

QString Stored() {
    return TolvarGlobal::GetSetting("Tolvar", "Settings", "ServerDatabase");
}
} // namespace

TEST(ServerDatabaseDialog, OkKeepsOnlyAServerAddressWithoutAPasswordAndCancelKeepsNothing) {
    struct Case {
        const char* typed;
        const char* refusal; // "" when OK takes it
    };
    const Case cases[] = {
        {"", "Type the server database's address."},
        {"/home/clerk/tolvar.db", "starts with postgresql://"},
        {"postgresql://clerk:secret@payroll.example/tolvar", "Leave the password out"},
        {"postgresql://clerk@payroll.example/tolvar?password=secret", "Leave the password out"},
        {"postgresql://clerk@payroll.example/tolvar", ""},
        {"  postgres:///tolvar?host=/run/postgresql  ", ""},
    };
    for (const Case& c : cases) {
        ServerDatabaseDialog dialog("postgresql://before/db");
        dialog.show();
        auto* address = dialog.findChild<QLineEdit*>("txtAddress");
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->text(), "postgresql://before/db");
        address->setText(c.typed);
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        const QString said = dialog.findChild<QLabel*>("lblResult")->text();
        if (*c.refusal) {
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
            EXPECT_TRUE(said.contains(c.refusal)) << c.typed << ": " << said.toStdString();
        } else {
            EXPECT_FALSE(dialog.isVisible()) << c.typed;
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(dialog.Address(), QString(c.typed).trimmed());
        }
    }
    ServerDatabaseDialog dialog("postgresql://clerk@payroll.example/tolvar");
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ServerDatabaseDialog, TestConnectionSaysWhatHappened) {
    ServerDatabaseDialog dialog(Unreachable);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdTest"), Qt::LeftButton);
    EXPECT_TRUE(dialog.findChild<QLabel*>("lblResult")->text().startsWith("No connection: "))
        << dialog.findChild<QLabel*>("lblResult")->text().toStdString();
    EXPECT_TRUE(dialog.isVisible());
}

// A server that does not answer leaves the program on the local file it had (so the test needs
// its database to be that file), and the setting as it was; cancelling the dialog changes
// nothing either.
TEST(frmMain, FileOnly_OpenServerDatabaseThatFailsOrIsCancelledKeepsTheLocalFile) {
    TestDatabase db;
    TolvarGlobal::StoreServerDatabase(QString());
    TolvarGlobal::ServerDatabase.clear();
    frmMain w;
    w.show();
    const QString caption = w.windowTitle();
    for (const QString& chosen : {QString(), Unreachable}) {
        w.ChooseServer = [&](const QString&) { return chosen; };
        w.Action("file_openserver")->trigger();
        EXPECT_TRUE(TolvarGlobal::gConnection.IsOpen());
        EXPECT_EQ(TolvarGlobal::gConnection.Path(), db.Path());
        EXPECT_EQ(TolvarGlobal::ServerDatabase, QString());
        EXPECT_EQ(Stored(), QString());
        EXPECT_EQ(w.windowTitle(), caption);
    }
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_TRUE(db.Presenter().shown[0].text.contains("127.0.0.1"))
        << db.Presenter().shown[0].text.toStdString();
}

// At start-up the setting names the database. An unreachable server is not silently replaced
// by the local file: only when the clerk says Yes, and then the setting goes.
TEST(OpenStartupDatabases, UnreachableServerEndsOrMovesToTheLocalDatabaseAsTheClerkSays) {
    for (const int answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        TestDatabase db;
        TolvarGlobal::gConnection.CloseDB();
        TolvarGlobal::StoreServerDatabase(Unreachable);
        db.Presenter().answers = {answer};
        const bool opened = TolvarGlobal::OpenStartupDatabases();
        EXPECT_EQ(opened, answer == MsgAnswer::Yes);
        EXPECT_EQ(TolvarGlobal::gConnection.IsOpen(), opened);
        EXPECT_EQ(Stored(), opened ? QString() : Unreachable);
        if (opened) EXPECT_EQ(TolvarGlobal::ShownDatabase(), db.Path());
        TolvarGlobal::StoreServerDatabase(QString());
        TolvarGlobal::ServerDatabase.clear();
    }
}
