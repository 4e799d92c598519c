/*
 * Tests the window that copies companies or departments from a sibling database whose path is kept
 * in the "Brenmar" settings. Each test starts from a fresh TestDatabase and a CloseWindows guard.
 * It opens the window through frmMaintenance::Open with a kind: the titles asserted pair 0 with
 * companies and 1 with departments. It then calls cmdGet_Click directly and checks the presenter's
 * recorded messages, the window's message list and the Company table. The DefaultDataBase setting
 * is saved before a run and deleted afterwards, so later tests start without it.
 */
#include "testkit/WindowTestKit.h"
#include "windows/app/AppGlobals.h"

#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/frmMain.h"
#include "windows/masters/frmMaintenance.h"

#include <QAction>

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Gathers the text of every row of lstMessages in order, so a test can compare the window's whole
// outcome log at once.
QStringList Messages(const frmMaintenance& w) {
    QStringList lines;
    for (int row = 0; row < w.lstMessages->count(); ++row)
        lines << w.lstMessages->item(row)->text();
    return lines;
}
} // namespace

TEST(frmMaintenance, BothKindsTheBoxesAndAMissingSetting) {
    TestDatabase db;
    CloseWindows closer;
    frmMaintenance* w = frmMaintenance::Open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TolvarGlobal::ImportKind, 1);
    EXPECT_EQ(w->windowTitle(), "Get Departments From Brenmar");
    // A second Open with another kind hands back the same window and retitles it instead of
    // creating another.
    EXPECT_EQ(frmMaintenance::Open(0), w); // one window, now for companies
    EXPECT_EQ(w->windowTitle(), "Get Companies From Brenmar");
    EXPECT_EQ(w->Top(), 0);
    EXPECT_EQ(w->Left(), 0);

    // Checking Clear unchecks Replace, and checking Replace unchecks Clear: at most one of the two
    // boxes is ever on.
    w->chkReplace->setChecked(true);
    w->chkClear->setChecked(true);
    EXPECT_FALSE(w->chkReplace->isChecked());
    w->chkReplace->setChecked(true);
    EXPECT_FALSE(w->chkClear->isChecked());

    // Without the setting: "Invalid Input Database" before any question.
    w->cmdGet_Click();
    // Exactly one message: the missing setting ends the run before the confirmation question is
    // asked.
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].text, "Invalid Input Database");
    EXPECT_EQ(db.Presenter().shown[0].title, "Get Records");

    // The question says how many rows the sibling has and what clearing deletes; No changes nothing.
    const QString sibling = db.Folder() + "/brenmar.db";
    // The sample sibling has 3 owners. Company 9 exists only here, so clearing would delete it,
    // and the question names it as "Company #009".
    SiblingImport::WriteSampleSibling(sibling);
    TolvarGlobal::SaveSetting("Brenmar", "Options", "DefaultDataBase", sibling);
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Payroll Only"}});
    w->chkClear->setChecked(true);
    db.Presenter().answers = {MsgAnswer::No};
    w->cmdGet_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 2);
    EXPECT_EQ(
        db.Presenter().shown[1].text,
        "The Brenmar database has 3 owners to copy as companies. Clear All Existing Records will delete 1 "
        "company (of 1 here) that the Brenmar database does not have: Company #009. Continue?");
    // The question defaults to its second button, No.
    EXPECT_EQ(db.Presenter().shown[1].buttons, MsgStyle::YesNo | MsgStyle::DefaultButton2);
    // Answering No left the one company in place and the Get button enabled.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Company").toInt(), 1);
    EXPECT_TRUE(w->cmdGet->isEnabled());
    TolvarGlobal::DeleteSetting("Brenmar", "Options", "DefaultDataBase");
    EXPECT_TRUE(Messages(*w).isEmpty());
}

TEST(frmMaintenance, GetRecordsListsTheOutcomeAndFillsTheBar) {
    TestDatabase db;
    CloseWindows closer;
    const QString sibling = db.Folder() + "/brenmar.db";
    SiblingImport::WriteSampleSibling(sibling);
    TolvarGlobal::SaveSetting("Brenmar", "Options", "DefaultDataBase", sibling);
    frmMaintenance* w = frmMaintenance::Open(0);
    w->cmdGet_Click();
    // The first run into an empty Company table adds all 3 owners, and the progress bar ends at
    // its maximum.
    EXPECT_EQ(Messages(*w), QStringList({"Done: 3 added, 0 updated, 0 not added."}));
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    // With Replace on, the same rows are updated rather than added again, so the count stays 3.
    w->chkReplace->setChecked(true);
    w->cmdGet_Click();
    EXPECT_EQ(Messages(*w).first(), "Company (1) updated");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Company").toInt(), 3);

    // A sibling that is not there: the critical message, the companies unchanged.
    TolvarGlobal::SaveSetting("Brenmar", "Options", "DefaultDataBase", db.Folder() + "/gone.db");
    w->chkClear->setChecked(true);
    db.Presenter().shown.clear();
    w->cmdGet_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::Critical);
    EXPECT_EQ(db.Presenter().shown[0].title, "Get Records");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Company").toInt(), 3);
    TolvarGlobal::DeleteSetting("Brenmar", "Options", "DefaultDataBase");
}

// Each main-menu command must be enabled, and triggering it opens the window found by the name
// "frmMaintenance", set to the command's kind and caption.
TEST(frmMaintenance, TheMainMenuCommandsOpenIt) {
    TestDatabase db;
    CloseWindows closer;
    frmMain main;
    for (const auto& [name, kind, caption] :
         {std::tuple{"tasks_getCompanies", 0, "Get Companies From Brenmar"},
          std::tuple{"tasks_getDepartments", 1, "Get Departments From Brenmar"}}) {
        QAction* command = main.Action(name);
        ASSERT_TRUE(command->isEnabled()) << name;
        command->trigger();
        auto* w = dynamic_cast<frmMaintenance*>(ChildWindow::Find("frmMaintenance"));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(TolvarGlobal::ImportKind, kind);
        EXPECT_EQ(w->windowTitle(), caption);
    }
}
