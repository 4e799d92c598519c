// A detail window with changed entries asks "Save changes to ...?" before another record
// replaces it or it closes: Yes saves, No discards, Cancel keeps it open with the entries.
#include "testkit/WindowTestKit.h"

#include "engine/app/Startup.h"
#include "engine/core/TolvarGlobal.h"
#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"
#include "windows/masters/DepartmentDetail.h"
#include "windows/masters/Employee.h"
#include "windows/masters/Employees.h"
#include "windows/masters/frmControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// closer is declared after db, so it is destroyed first and the windows close while the test
// database still exists.
struct TwoEmployees {
    TestDatabase db;
    CloseWindows closer;
    Employees* list = nullptr;
    TwoEmployees() {
        db.Insert("Employee", {{"EmployeeID", "A1"}, {"FirstName", "Ann"}, {"LastName", "Able"}});
        db.Insert("Employee", {{"EmployeeID", "B2"}, {"FirstName", "Bob"}, {"LastName", "Baker"}});
        list = new Employees;
        list->ShowChild();
    }
    // Selects the list row whose text starts with the ID and a colon, then presses Edit. With no
    // match, the current row stays as it was.
    void Edit(const QString& id) {
        for (int row = 0; row < list->lstEmployees->count(); ++row)
            if (list->lstEmployees->item(row)->text().startsWith(id + ":"))
                list->lstEmployees->setCurrentRow(row);
        list->cmdEdit_Click();
    }
    // Trims both the stored name and the ID, so padding in the columns does not affect the match
    // or the result.
    QString FirstNameOf(const QString& id) {
        return db.Scalar("SELECT TRIM(FirstName) FROM Employee WHERE TRIM(EmployeeID) = ?", {id}).toString();
    }
};
} // namespace

TEST(UnsavedEntries, EditingAnotherEmployeeAsksAboutTheTypedEntries) {
    struct Case {
        int answer;
        QString storedName;
        QString openEmployee;
    };
    // One case per answer to the question: Yes saves the typed name and opens B2, No drops it and
    // opens B2, and Cancel keeps A1 open with its typed name.
    const Case cases[] = {
        {MsgAnswer::Yes, "Annabel", "B2"}, {MsgAnswer::No, "Ann", "B2"}, {MsgAnswer::Cancel, "Ann", "A1"}};
    for (const Case& c : cases) {
        // A fresh database and fresh windows per case, so a save made for one answer never affects
        // the next.
        TwoEmployees t;
        t.Edit("A1");
        Type(Employee::Instance(), "txtFirstName", "Annabel");
        t.db.Presenter().answers = {c.answer};
        t.Edit("B2");
        ASSERT_EQ(t.db.Presenter().shown.size(), 1) << c.answer;
        EXPECT_EQ(t.db.Presenter().shown[0].text, "Save changes to Employee A1 Able?");
        // Masking with 7 compares only the low bits with YesNoCancel, so any other style flags are
        // left out of the check.
        EXPECT_EQ(t.db.Presenter().shown[0].buttons & 7, MsgStyle::YesNoCancel);
        EXPECT_EQ(t.FirstNameOf("A1"), c.storedName) << c.answer;
        ASSERT_NE(Employee::Instance(), nullptr);
        EXPECT_EQ(TextOf(Employee::Instance(), "txtEmployeeID"), c.openEmployee) << c.answer;
        if (c.answer == MsgAnswer::Cancel) {
            EXPECT_EQ(TextOf(Employee::Instance(), "txtFirstName"), "Annabel");
        }
    }
}

TEST(UnsavedEntries, UnchangedOrSavedEntriesCloseWithoutAQuestion) {
    TwoEmployees t;
    t.Edit("A1");
    // Switching away from an untouched window asks nothing.
    t.Edit("B2"); // nothing typed
    Type(Employee::Instance(), "txtFirstName", "Bobby");
    Employee::Instance()->cmdSave_Click();
    // A successful save closes the window, after which Instance returns null.
    EXPECT_EQ(Employee::Instance(), nullptr);
    EXPECT_TRUE(t.db.Presenter().shown.isEmpty());
    EXPECT_EQ(t.FirstNameOf("B2"), "Bobby");
}

TEST(UnsavedEntries, ExitAsksAndCancelKeepsTheControlTableOpen) {
    TestDatabase db;
    CloseWindows closer;
    auto* control = new frmControl;
    control->ShowChild();
    Type(control, "txtCurrentMonth", "7");
    // Cancel leaves frmControl open with its entry; the No that follows closes it without saving.
    db.Presenter().answers = {MsgAnswer::Cancel};
    control->findChild<QPushButton*>("cmdCancel")->click();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_TRUE(db.Presenter().shown[0].text.startsWith("Save changes to "));
    EXPECT_NE(ChildWindow::Find("frmControl"), nullptr);
    db.Presenter().answers = {MsgAnswer::No};
    control->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(ChildWindow::Find("frmControl"), nullptr);
}

// Without the ledger database the ledger switch is refused, saying where it was looked for.
TEST(ControlWindow, LedgerSwitchIsRefusedWithoutTheLedgerDatabase) {
    TestDatabase db;
    CloseWindows closer;
    auto* control = new frmControl;
    control->ShowChild();
    auto* ledger = control->findChild<QCheckBox*>("chkGeneralLedger");
    ASSERT_NE(ledger, nullptr);
    // The click is refused and the box unchecks again, because no ledger database exists in this
    // test's data folder.
    ledger->click();
    EXPECT_FALSE(ledger->isChecked());
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_TRUE(
        db.Presenter().shown[0].text.contains(TolvarGlobal::LedgerDatabasePath(TolvarGlobal::DataFolder)))
        << db.Presenter().shown[0].text.toStdString();
    control->findChild<QPushButton*>("cmdSave")->click();
    // The later save stores the switch as off.
    EXPECT_EQ(db.Scalar("SELECT GeneralLedger FROM Control").toInt(), 0);
}

// Enter saves only after the focused field has finished its entry: a two-decimal amount is
// stored as the field shows it once left, and a half-typed date stops the save.
TEST(UnsavedEntries, EnterFinishesTheFocusedFieldBeforeSaving) {
    TwoEmployees t;
    t.Edit("A1");
    Employee* window = Employee::Instance();
    window->activateWindow();
    // The window must be active for setFocus to make the field QApplication's focus widget.
    QApplication::setActiveWindow(window);
    // Emits the Return shortcut directly instead of sending a key event, so the test does not
    // depend on which widget would receive the key.
    auto pressEnter = [window] {
        for (QShortcut* s : window->findChildren<QShortcut*>())
            if (s->key() == QKeySequence(Qt::Key_Return)) {
                emit s->activated();
                return;
            }
        ADD_FAILURE() << "no Enter key";
    };

    auto* hire = window->findChild<QDateEdit*>("dtHireDate");
    hire->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), hire);
    // Only the month and day are typed. The date is incomplete, so the save stops with "Invalid
    // Date" and the window stays.
    QTest::keyClicks(QApplication::focusWidget(), "0315");
    pressEnter();
    ASSERT_EQ(t.db.Presenter().shown.size(), 1);
    EXPECT_EQ(t.db.Presenter().shown[0].text, "Invalid Date");
    ASSERT_NE(Employee::Instance(), nullptr) << "not saved and closed";

    // Focus is still on the date field, so the year completes it as 2024-03-15.
    QTest::keyClicks(QApplication::focusWidget(), "2024");
    auto* extra = window->findChild<Vantry*>("txtAdditionalFederalTax");
    // Typing goes to the line edit inside the entry field, not to the field itself.
    QLineEdit* base = extra->findChild<QLineEdit*>("txtBase");
    base->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), base);
    // Three decimals: leaving the field rounds the amount to 1234.57, which is stored as 12345700,
    // the shown amount times 10000.
    QTest::keyClicks(base, "1234.567");
    pressEnter();
    EXPECT_EQ(Employee::Instance(), nullptr);
    EXPECT_EQ(t.db.Rows("SELECT AdditionalFederalTax, HireDate FROM Employee WHERE TRIM(EmployeeID) = 'A1'"),
              QList<QVariantList>({{12345700, "2024-03-15"}}));
}

// The department ZIP, a number column, shows as a ZIP and is stored unchanged.
TEST(DepartmentWindow, ZipShowsAsAZip) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    db.Insert("Department",
              {{"Department Number", 5}, {"Company Number", 1}, {"Name", "Shipping"}, {"Zip", 2134.0}});
    auto* department = new DepartmentDetail(1, 5);
    department->ShowChild();
    // The stored 2134 is shown padded to five digits.
    EXPECT_EQ(TextOf(department, "txtZip"), "02134");
    department->cmdSave_Click();
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT Zip FROM Department").toDouble(), 2134.0);
}

// An ID another employee has is asked about first, with No as the default.
TEST(EmployeeWindow, DuplicateEmployeeIdIsAskedAbout) {
    TwoEmployees t;
    t.Edit("B2");
    // "a1" matches "A1" despite the case difference, so the duplicate check ignores letter case.
    Type(Employee::Instance(), "txtEmployeeID", "a1");
    t.db.Presenter().answers = {MsgAnswer::No};
    Employee::Instance()->cmdSave_Click();
    ASSERT_EQ(t.db.Presenter().shown.size(), 1);
    EXPECT_EQ(t.db.Presenter().shown[0].text, "Employee ID a1 is already used by Able, Ann. Save anyway?");
    // No is the default button, so a plain Enter would leave the record unsaved.
    EXPECT_EQ(t.db.Presenter().shown[0].buttons, MsgStyle::YesNo | MsgStyle::DefaultButton2);
    ASSERT_NE(Employee::Instance(), nullptr);
    EXPECT_EQ(t.db.Scalar("SELECT COUNT(*) FROM Employee WHERE TRIM(EmployeeID) = 'a1'").toInt(), 0);
    t.db.Presenter().answers = {MsgAnswer::Yes};
    // Yes saves under the duplicate ID and closes the window.
    Employee::Instance()->cmdSave_Click();
    EXPECT_EQ(Employee::Instance(), nullptr);
    EXPECT_EQ(t.db.Scalar("SELECT COUNT(*) FROM Employee WHERE TRIM(EmployeeID) = 'a1'").toInt(), 1);
}

// Tab follows the employee window's rows: the left column, the right column, then each tax
// row from its table to its additional tax.
TEST(EmployeeWindow, TabFollowsTheRows) {
    TwoEmployees t;
    t.Edit("A1");
    Employee* window = Employee::Instance();
    QStringList order;
    QWidget* w = window->lstMaritalStatus;
    // Walks nine tab stops along Qt's focus chain, starting from the marital status list.
    for (int i = 0; i < 9; ++i) {
        w = w->nextInFocusChain();
        // Skips widgets that Tab does not stop on, widgets that hand focus to a proxy, and
        // anything outside this window.
        while (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !window->isAncestorOf(w))
            w = w->nextInFocusChain();
        QWidget* named = w;
        // Climbs from the focused widget to the window's direct child, so the recorded name is the
        // field's.
        while (named->parentWidget() != window) // the field a line edit belongs to
            named = named->parentWidget();
        order << named->objectName();
    }
    EXPECT_EQ(order, QStringList({"lstFederalTax", "lstFederalDependents", "txtAdditionalFederalTax",
                                  "lstStateTax", "lstStateDependents", "txtAdditionalStateTax", "lstLocalTax",
                                  "lstLocalDependents", "txtAdditionalLocalTax"}));
}
