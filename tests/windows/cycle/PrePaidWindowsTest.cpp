// The pre-paid check list and entry windows, and the payroll update window in its two modes.
#include "CycleWindowFixture.h"
#include "Vantry.h"
#include "engine/cycle/PrePaidChecks.h"
#include "windows/cycle/frmPrePaid.h"
#include "windows/cycle/frmPrePaids.h"
#include "windows/cycle/pr7PayUpdate.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/GridCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

class PrePaidWindowsTest : public CycleWindowTest {
  protected:
    int employee = 0;
    // Each test starts with company 3 and department 30, one paid employee, and that employee's
    // adjustments 1 (type 1, amount 5) and 2 (type 3, balance 300). Adjustment name 3 exists, but
    // the employee has no adjustment 3.
    void SetUp() override {
        db.Exec("INSERT INTO Company (CompanyNumber, Name) VALUES (3, 'Acme')");
        // The Department column names contain spaces, so they are quoted.
        db.Exec("INSERT INTO Department (\"Department Number\", \"Company Number\", Name) VALUES (30, 3, "
                "'Shop')");
        employee = PaidEmployee();
        db.Exec(
            "INSERT INTO AdjustmentNames (AdjustmentNumber, Description) VALUES (1, 'Dues'), (2, 'Loan'), "
            "(3, 'Parking')");
        db.Insert("Adjustments", {{"EmployeeNumber", employee},
                                  {"AdjustmentNumber", 1},
                                  {"AdjustmentType", 1},
                                  {"Amount", Money::FromDollars(5).ToStored()}});
        db.Insert("Adjustments", {{"EmployeeNumber", employee},
                                  {"AdjustmentNumber", 2},
                                  {"AdjustmentType", 3},
                                  {"Balance", Money::FromDollars(300).ToStored()}});
    }
    // Finds the item whose data equals the key (compared as integers), selects it, and emits
    // activated. setCurrentIndex alone does not emit activated, so without the emit the window's
    // handler for a user choice would not run.
    static void Choose(QComboBox* list, const QVariant& key) {
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i).toLongLong() == key.toLongLong()) {
                list->setCurrentIndex(i);
                emit list->activated(i);
                return;
            }
        // Marks the test failed but lets it continue when no item has the key.
        ADD_FAILURE() << "no item with key " << key.toString().toStdString();
    }
    // Fills a check: gross 500, federal 50, the given adjustments, net as given.
    void Fill(frmPrePaid& w, const char* check, const char* net,
              const QList<QPair<int, double>>& adjustments) {
        // Each choice goes through Choose so that every list's activated handler runs, as it would
        // for a user choice.
        Choose(w.lstEmployees, employee);
        Choose(w.lstCompanies, 3);
        Choose(w.lstDepartments, 30);
        w.txtCheck->SetText(QLatin1String(check));
        w.dtCheck->SetValue(QDate(2026, 3, 4));
        // Fills index 0 of the hours, gross and withholding fields: 40 hours, gross 500, federal
        // 50.
        w.txtHours[0]->SetText("40");
        w.txtGross[0]->SetText("500");
        w.txtWith[0]->SetText("50");
        w.txtNet->SetText(QLatin1String(net));
        // Adjustment row r takes its number as the combo key in column 0 and its amount in column
        // 1.
        for (int r = 0; r < adjustments.size(); ++r) {
            GridCells::SelectKey(GridCells::ComboCell(w.grdAdjustments, r, 0), adjustments[r].first);
            GridCells::SetNumberCell(w.grdAdjustments, r, 1, adjustments[r].second);
        }
    }
};

TEST_F(PrePaidWindowsTest, EmptyListDisablesReportAndPost) {
    frmPrePaids* list = OpenPrePaids();
    EXPECT_EQ(list->windowTitle(), "Current Pre-Paid Checks");
    EXPECT_EQ(list->grdChecks->rowCount(), 0);
    EXPECT_FALSE(list->Cmd[frmPrePaids::Report]->isEnabled());
    EXPECT_FALSE(list->Cmd[frmPrePaids::Post]->isEnabled());
    // With no rows, EDIT and DELETE each refuse and name the action, in the order clicked.
    list->Cmd[frmPrePaids::Edit]->click();
    list->Cmd[frmPrePaids::Delete]->click();
    EXPECT_EQ(Shown(),
              (QStringList{"You must select a check to EDIT.", "You must select a check to DELETE."}));
}

// EXIT with a check typed but not saved asks; Cancel keeps the window, Yes saves and closes. An
// untouched window closes without a question.
TEST_F(PrePaidWindowsTest, ExitAsksAboutAnUnsavedCheck) {
    {
        // A window shown and exited untouched hides without any question.
        frmPrePaid untouched;
        untouched.show();
        untouched.Cmd[frmPrePaid::Exit]->click();
        EXPECT_FALSE(untouched.isVisible());
        EXPECT_TRUE(Shown().isEmpty());
    }
    frmPrePaid w;
    w.show();
    // 500 − 50 − 5 = 445 matches the net entered, so only the unsaved state causes the question.
    Fill(w, "5003", "445", {{1, 5}});
    db.Presenter().answers = {MsgAnswer::Cancel};
    w.Cmd[frmPrePaid::Exit]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Shown(), QStringList{"Save changes to the pre-paid check?"});
    // Yes saves and then closes the window, so Saved() counts one check.
    db.Presenter().answers = {MsgAnswer::Yes};
    w.Cmd[frmPrePaid::Exit]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Saved(), 1);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM prChecks WHERE CheckNumber = 5003").toInt(), 1);
}

// A new check offers the run's check date, and the window shows the net the typed amounts give
// beside the net as written.
TEST_F(PrePaidWindowsTest, OffersTheRunsCheckDateAndShowsTheNetTheAmountsGive) {
    // Makes sure Control has a row, because an UPDATE on an empty table changes nothing.
    if (db.Scalar("SELECT COUNT(*) FROM Control").toInt() == 0)
        db.Exec("INSERT INTO Control (CycleStep) VALUES (0)");
    db.Exec("UPDATE Control SET CheckDate = '2026-03-06'");
    frmPrePaid w;
    // The date is read from Control when the window is built, before Fill overwrites it with 3/4.
    EXPECT_EQ(w.dtCheck->Value().toDate(), QDate(2026, 3, 6));
    Fill(w, "5004", "445", {{1, 5}});
    EXPECT_EQ(w.lblComputedNet->text(), "Gross - withholding - adjustments = 445.00");
    w.txtNet->SetText("400");
    // With the net typed as 400, the computed 445.00 stays and only the suffix is added.
    EXPECT_EQ(w.lblComputedNet->text(), "Gross - withholding - adjustments = 445.00  (differs from Net)");
}

TEST_F(PrePaidWindowsTest, ChecksInARowThenEditAndDelete) {
    {
        frmPrePaid w;
        EXPECT_EQ(w.windowTitle(), "Pre-Paid Check Entry");
        // Nothing chosen: refused, naming what is missing.
        w.Cmd[frmPrePaid::Save]->click();
        EXPECT_EQ(
            Shown(),
            QStringList{"The check cannot be saved without an employee, a company and a check number."});
        db.Presenter().shown.clear();

        Fill(w, "5001", "445", {{1, 5}, {3, 9}}); // the employee has no adjustment 3: dropped
        // Leaving row 0 fills column 2 with the type of the employee's adjustment 1, which is type
        // 1 shown as "Fixed Dollar".
        w.grdAdjustments_LeaveCell(0);
        EXPECT_EQ(w.grdAdjustments->item(0, 2)->text(), "Fixed Dollar");
        w.Cmd[frmPrePaid::Save]->click();
        EXPECT_TRUE(Shown().isEmpty());
        // Cleared for the next check: number, date, company and department stay.
        EXPECT_EQ(w.txtGross[0]->Text().trimmed(), "0");
        EXPECT_EQ(w.lstEmployees->currentIndex(), -1);
        EXPECT_EQ(w.txtCheck->Text().trimmed(), "5001");
        EXPECT_EQ(w.lstCompanies->currentData().toInt(), 3);
        EXPECT_EQ(w.dtCheck->Value().toDate(), QDate(2026, 3, 4));

        // The same number again for the same employee is refused.
        Fill(w, "5001", "450", {});
        // Check 5001 is already saved for this employee, so saving it again is refused and nothing
        // is written.
        w.Cmd[frmPrePaid::Save]->click();
        ASSERT_EQ(db.Presenter().shown.size(), 1);
        EXPECT_TRUE(
            db.Presenter().shown[0].text.startsWith("Check number 5001 is already used by another pre-paid"));
        db.Presenter().shown.clear();

        // A net that does not agree is asked about; No keeps the window as it is.
        Fill(w, "5002", "999", {});
        db.Presenter().answers = {MsgAnswer::No};
        // 999 does not match the computed 445. No leaves every field as typed, and Yes then saves
        // as written, bringing this window's count to 2.
        w.Cmd[frmPrePaid::Save]->click();
        EXPECT_EQ(w.txtNet->Text().trimmed(), "999");
        db.Presenter().answers = {MsgAnswer::Yes};
        w.Cmd[frmPrePaid::Save]->click();
        EXPECT_EQ(w.Saved(), 2);
    }
    // Pre-paid checks are stored in prChecks with CheckGroup −1, with money in stored form. Check
    // 5002 keeps its net of 999 as written.
    EXPECT_EQ(
        db.Rows(
            "SELECT CheckNumber, CompanyNumber, DepartmentNumber, CheckDate, GrossRegular, Net FROM prChecks "
            "WHERE CheckGroup = -1 ORDER BY CheckNumber"),
        (QList<QVariantList>{{5001, 3, 30, "2026-03-04", Money::FromDollars(500).ToStored(),
                              Money::FromDollars(445).ToStored()},
                             {5002, 3, 30, "2026-03-04", Money::FromDollars(500).ToStored(),
                              Money::FromDollars(999).ToStored()}}));
    // Only adjustment 1 is stored, tied to check 5001 and group −1. The employee has no adjustment
    // 3, so that row is left out.
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, Amount, Type, CheckNumber, CheckGroup FROM prAdjustments"),
              (QList<QVariantList>{{1, Money::FromDollars(5).ToStored(), 1, 5001, -1}}));

    frmPrePaids* list = OpenPrePaids();
    ASSERT_EQ(list->grdChecks->rowCount(), 2);
    EXPECT_EQ(list->grdChecks->item(0, frmPrePaids::ColEmployee)->text(), "Worker, Pat");
    // The date column shows 3/4/2026 as month, day and four-digit year with no separators.
    EXPECT_EQ(list->grdChecks->item(0, frmPrePaids::ColDate)->text(), "03042026");
    EXPECT_EQ(list->grdChecks->item(1, frmPrePaids::ColNet)->text(), "999.00");
    EXPECT_TRUE(list->Cmd[frmPrePaids::Post]->isEnabled());

    // Editing replaces the adjustments by the grid's rows.
    {
        // Opening by Key{employee, 5001} loads that check with the employee locked and amounts
        // shown with two decimals.
        frmPrePaid w(PrePaidChecks::Key{employee, 5001});
        EXPECT_FALSE(w.lstEmployees->isEnabled());
        EXPECT_EQ(w.txtGross[0]->Text().trimmed(), "500.00");
        EXPECT_EQ(GridCells::ChosenKey(GridCells::ComboCell(w.grdAdjustments, 0, 0)).toInt(), 1);
        EXPECT_EQ(w.grdAdjustments->item(0, 2)->text(), "Fixed Dollar");
        // Replaces row 0's adjustment 1 with adjustment 2, amount 5.
        GridCells::SelectKey(GridCells::ComboCell(w.grdAdjustments, 0, 0), 2);
        GridCells::SetNumberCell(w.grdAdjustments, 0, 1, 5.0);
        w.Cmd[frmPrePaid::Save]->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // One row remains, for adjustment 2, type 3, carrying the balance of 300. Check 5001's
    // adjustment 1 is gone.
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, Type, Balance FROM prAdjustments"),
              (QList<QVariantList>{{2, 3, Money::FromDollars(300).ToStored()}}));

    // Deleting removes the check with its adjustments.
    list->GetPrePaids();
    list->grdChecks->selectRow(0);
    db.Presenter().answers = {MsgAnswer::Yes};
    // DELETE answered Yes removes check 5001 with its adjustments, leaving only 5002 in the list.
    list->Cmd[frmPrePaids::Delete]->click();
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prAdjustments").toInt(), 0);
    EXPECT_EQ(list->grdChecks->rowCount(), 1);
}

TEST_F(PrePaidWindowsTest, PostOpensTheUpdateForPrePaidChecksOnly) {
    PrePaidChecks::Check c;
    c.employee = employee;
    c.company = 3;
    c.checkNumber = 7000;
    c.gross[0] = Money::FromDollars(100);
    c.net = Money::FromDollars(100);
    // Saves pre-paid check 7000, gross and net 100, directly through the engine.
    PrePaidChecks::Save(db.Connection(), c);
    db.Exec("UPDATE Control SET PeriodEndingDate = '2026-03-06', CurrentMonth = 3, CycleStep = 3");
    // Sets up a run in progress at step 3 with one transaction, which posting pre-paid checks
    // leaves alone.
    db.Insert("prTrans", {{"EmployeeNumber", employee}, {"PayType", 1}});

    // The cycle's update window is open already, offering computer checks: POST turns it to
    // pre-paid checks only; the cycle grid's row 7 would turn it back.
    pr7PayUpdate::Window* cycleUpdate = pr7PayUpdate::Open();
    EXPECT_TRUE(cycleUpdate->chkPost[0]->isChecked());
    frmPrePaids* list = OpenPrePaids();
    list->Cmd[frmPrePaids::Post]->click();
    // After the first POST, the cycle's window is still the only update window: Open(false)
    // returns it, still in computer-check mode with pre-paid enabled.
    EXPECT_EQ(pr7PayUpdate::Open(false), cycleUpdate);
    EXPECT_EQ(cycleUpdate->windowTitle(), "Payroll Update");
    EXPECT_TRUE(cycleUpdate->chkPost[0]->isChecked());
    EXPECT_TRUE(cycleUpdate->chkPost[1]->isEnabled());
    list->Cmd[frmPrePaids::Post]->click();
    auto* update = dynamic_cast<pr7PayUpdate::Window*>(ChildWindow::Find(pr7PayUpdate::WindowName));
    ASSERT_EQ(update, cycleUpdate);
    // The second POST turns the same window to pre-paid only, with both boxes fixed.
    EXPECT_EQ(update->windowTitle(), "Payroll Update - Pre-Paid Checks Only");
    EXPECT_FALSE(update->chkPost[0]->isChecked());
    EXPECT_FALSE(update->chkPost[0]->isEnabled());
    EXPECT_TRUE(update->chkPost[1]->isChecked());
    EXPECT_FALSE(update->chkPost[1]->isEnabled());
    // The banner shows the period ending date as month/day/four-digit year.
    EXPECT_EQ(update->Label2->text(), "Ready to Update Payroll for 03/06/2026");
    update->Cmd[0]->click();
    Settle();
    EXPECT_EQ(ChildWindow::Find(pr7PayUpdate::WindowName), nullptr);
    // Only check 7000 reaches CheckHistory, at its net of 100.
    EXPECT_EQ(db.Rows("SELECT CheckNumber, Net FROM CheckHistory"),
              (QList<QVariantList>{{7000, Money::FromDollars(100).ToStored()}}));
    EXPECT_EQ(Step(), 3); // the run in progress is untouched
    // The run's single transaction is still there.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prTrans").toInt(), 1);
}

TEST_F(PrePaidWindowsTest, UpdateWindowRefusesWithNoCheckTypeChosen) {
    db.Exec(
        "UPDATE Control SET PeriodEndingDate = '2026-03-06', CheckDate = '2026-03-09', CurrentMonth = NULL, "
        "CurrentYear = NULL, CurrentQuarter = NULL");
    pr7PayUpdate::Window* update = pr7PayUpdate::Open();
    EXPECT_EQ(update->windowTitle(), "Payroll Update");
    EXPECT_TRUE(update->chkPost[0]->isChecked());
    // No pre-paid checks exist, so the pre-paid box is disabled and computer checks are ticked.
    EXPECT_FALSE(update->chkPost[1]->isEnabled()); // no pre-paid checks
    // Opening the window only reads: the update itself fills in what Control lacks.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control WHERE CurrentMonth IS NULL AND CurrentYear IS NULL AND "
                        "CurrentQuarter IS NULL")
                  .toInt(),
              1);
    // A check date of 3/9/2026 places the posting in March 2026.
    EXPECT_EQ(update->lblPeriod->text(),
              "The check date 03/09/2026 decides the period: the checks are posted into March 2026.");
    update->chkPost[0]->setChecked(false);
    // With the only available type unticked, the update refuses and the window stays open.
    update->Cmd[0]->click();
    EXPECT_EQ(Shown(), QStringList{"You have not chosen any check types to post."});
    EXPECT_NE(ChildWindow::Find(pr7PayUpdate::WindowName), nullptr);
}

// The update window asks before the figures roll into a new period: No posts nothing and
// closes the window, Yes rolls and posts.
TEST_F(PrePaidWindowsTest, UpdateWindowAsksBeforeItRolls) {
    // Period 3/27 but check 4/3 while Control holds month 3, quarter 1: the check date carries the
    // update into April, which begins a new quarter.
    const QString question =
        "About to roll into new QUARTER.  \n\nDo you want to continue with Payroll Update?";
    for (const int answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        // Each pass resets Control and prChecks, so both answers start from the same data.
        db.Exec(
            "UPDATE Control SET PeriodEndingDate = '2026-03-27', CheckDate = '2026-04-03', CurrentMonth = 3, "
            "CurrentYear = 2026, CurrentQuarter = 1, CycleStep = 5");
        db.Exec("DELETE FROM prChecks");
        db.Insert(
            "prChecks",
            {{"EmployeeNumber", employee}, {"CompanyNumber", 3}, {"CheckGroup", 0}, {"CheckNumber", 101}});
        db.Presenter().shown.clear();
        db.Presenter().answers = {answer};
        pr7PayUpdate::Window* update = pr7PayUpdate::Open();
        update->Cmd[0]->click();
        EXPECT_EQ(Shown(), QStringList{question});
        EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::YesNo);
        EXPECT_EQ(db.Presenter().shown[0].title, "Payroll Update");
        // The window closes after either answer.
        EXPECT_EQ(ChildWindow::Find(pr7PayUpdate::WindowName), nullptr);
        const bool yes = answer == MsgAnswer::Yes;
        // Yes moves month 3 to 4, quarter 1 to 2 and step 5 to 7. No leaves 3, 1 and 5.
        EXPECT_EQ(db.Rows("SELECT CurrentMonth, CurrentQuarter, CycleStep FROM Control"),
                  (QList<QVariantList>{{yes ? 4 : 3, yes ? 2 : 1, yes ? 7 : 5}}));
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), yes ? 1 : 0);
    }
}

TEST_F(PrePaidWindowsTest, UpdateWindowSaysWhichDateDecidesAndShowsARefusal) {
    db.Exec("UPDATE Control SET PeriodEndingDate = '2026-03-27', CheckDate = '2026-04-03', CurrentMonth = 3, "
            "CurrentYear = 2026, CycleStep = 5");
    // This check has no CheckNumber.
    db.Insert("prChecks", {{"EmployeeNumber", employee}, {"CompanyNumber", 3}, {"CheckGroup", 0}});
    pr7PayUpdate::Window* update = pr7PayUpdate::Open();
    // The check date of 4/3/2026 decides the period, and the text adds that April begins a new
    // quarter.
    EXPECT_EQ(update->lblPeriod->text(),
              "The check date 04/03/2026 decides the period: the checks are posted "
              "into April 2026, a new quarter.");
    update->Cmd[0]->click();
    // The check was never printed: the update says so, changes nothing and the window stays.
    EXPECT_EQ(Shown(),
              QStringList{"Company 3 has 1 check that was not printed. Print them before the update."});
    // The refusal keeps the window open, with its update button still enabled, Control unchanged
    // and the check still in prChecks.
    EXPECT_EQ(ChildWindow::Find(pr7PayUpdate::WindowName), update);
    EXPECT_TRUE(update->Cmd[0]->isEnabled());
    EXPECT_EQ(db.Rows("SELECT CurrentMonth, CycleStep FROM Control"), (QList<QVariantList>{{3, 5}}));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 1);
}

} // namespace
