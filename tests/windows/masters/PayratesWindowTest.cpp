/*
 * Exercises the Payrates grid window on three pay-rate rows saved for employee 7 across two
 * companies and their departments. The fixture keeps the saved rows in stored, so the rows read
 * from the grid, or reloaded from the table, can be compared with them. The window is held in a
 * QPointer so that TearDown closes only a window that still exists. Combo fetches the combo box
 * inside a grid cell. The tests check what the grid shows, that SAVE stores only complete rows and
 * that a deletion changes only the grid until SAVE.
 */
#include "testkit/TestDatabase.h"
#include "testkit/WindowTestKit.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/GridCells.h"
#include "windows/masters/Payrates.h"

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using PayRateMaintenance::PayRateRow;

namespace {
class PayratesWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
        db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "Brill"}});
        db.Insert("Department", {{"Department Number", 10}, {"Company Number", 1}, {"Name", "Shop"}});
        db.Insert("Department", {{"Department Number", 11}, {"Company Number", 1}, {"Name", "Office"}});
        db.Insert("Department", {{"Department Number", 20}, {"Company Number", 2}, {"Name", "Shop"}});
        PayRateRow a{1, 11, 1, QDate(2024, 1, 2), {}, "H", Hours::FromWhole(40), *Money::Parse("21.5")};
        PayRateRow b{1, 11, 2, {}, {}, "H", Hours(), *Money::Parse("32.25")};
        PayRateRow c{2, 20, 6, {}, QDate(2024, 12, 31), "S", Hours::FromWhole(80), Money::FromDollars(1200)};
        stored = {a, b, c};
        PayRateMaintenance::SavePayRates(db.Connection(), 7, stored);
    }
    void TearDown() override { CloseWindow(window.data()); }
    Payrates* Open() { return window = OpenPayrates(7, "Ann B Cole"); }
    QComboBox* Combo(int row, int col) { return GridCells::ComboCell(window->grdRates, row, col); }

    TestDatabase db;
    QList<PayRateRow> stored;
    QPointer<Payrates> window;
};
} // namespace

TEST_F(PayratesWindow, ShowsTheStoredLinesWithABlankRowBelow) {
    Open();
    EXPECT_EQ(window->windowTitle(), "Payrates for: Ann B Cole");
    // The three stored rows are followed by one blank row, so the grid has 4 rows.
    ASSERT_EQ(window->grdRates->rowCount(), 4);
    EXPECT_EQ(Combo(2, Payrates::ColCompany)->currentText().trimmed(), "Brill");
    // The department list of each row is its own company's: "Shop" of company 2 is 20.
    EXPECT_EQ(Combo(2, Payrates::ColDepartment)->currentData().toInt(), 20);
    EXPECT_EQ(Combo(2, Payrates::ColDepartment)->count(), 1);
    EXPECT_EQ(Combo(0, Payrates::ColDepartment)->currentText().trimmed(), "Office");
    EXPECT_EQ(Combo(1, Payrates::ColPayType)->currentText(), "Overtime");
    EXPECT_EQ(Combo(2, Payrates::ColRateCode)->currentText(), "Salaried");
    EXPECT_EQ(GridCells::DateCell(window->grdRates, 0, Payrates::ColStartDate), QDate(2024, 1, 2));
    EXPECT_FALSE(GridCells::DateCell(window->grdRates, 0, Payrates::ColEndDate).isValid());
    // Amounts show four decimals and hours two.
    EXPECT_EQ(GridCells::CellText(window->grdRates, 0, Payrates::ColAmount), "21.5000");
    EXPECT_EQ(GridCells::CellText(window->grdRates, 0, Payrates::ColHours), "40.00");
    const QList<PayRateRow> rows = window->GridRows();
    // GridRows reads each grid row back as a PayRateRow equal to the saved one, and the blank last
    // row reports IsBlank.
    EXPECT_EQ(rows.mid(0, 3), stored);
    EXPECT_TRUE(rows[3].IsBlank());
}

TEST_F(PayratesWindow, ChoosingACompanySetsItsFirstDepartmentAndSaveNamesIncompleteRows) {
    Open();
    QComboBox* company = Combo(3, Payrates::ColCompany);
    company->setCurrentIndex(0); // Acme
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's pick would.
    // The pick fills the department and adds another blank row.
    emit company->activated(0);
    EXPECT_EQ(Combo(3, Payrates::ColDepartment)->currentText().trimmed(), "Office"); // first by name
    EXPECT_EQ(window->grdRates->rowCount(), 5);                                      // a new blank row below
    // Row 4 has no amount: it is not stored, the other lines are, and the window stays open.
    window->cmdSave_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    // Messages number rows from 1, so grid row 3 is "Row 4". The rows already stored stay
    // unchanged.
    EXPECT_TRUE(db.Presenter().shown[0].text.contains("Row 4: the amount is 0."));
    EXPECT_EQ(PayRateMaintenance::LoadPayRates(db.Connection(), 7), stored);
    EXPECT_NE(ChildWindow::Find("Payrates"), nullptr);
    GridCells::SetNumberCell(window->grdRates, 3, Payrates::ColAmount, 9.75);
    window->cmdSave_Click();
    // With the amount set, no new message appears and the new row is stored alongside the other
    // three.
    EXPECT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(PayRateMaintenance::LoadPayRates(db.Connection(), 7).size(), 4);
}

TEST_F(PayratesWindow, DeleteRateAsksAndChangesOnlyTheGridUntilSaved) {
    Open();
    window->grdRates->setCurrentCell(1, 0);
    // The first answer, No, keeps the row. The second, Yes, removes it, which is why shown[1]
    // holds the second question.
    db.Presenter().answers = {MsgAnswer::No, MsgAnswer::Yes};
    window->cmdDelete_Click();
    EXPECT_EQ(window->grdRates->rowCount(), 4);
    window->cmdDelete_Click();
    EXPECT_EQ(db.Presenter().shown[1].text, "Are you sure you want to delete this payrate?");
    EXPECT_EQ(db.Presenter().shown[1].title, "Payrates for: Ann B Cole");
    EXPECT_EQ(window->grdRates->rowCount(), 3);
    // The table still holds three rows until SAVE. After SAVE, only the first and third stored
    // rows remain.
    EXPECT_EQ(PayRateMaintenance::LoadPayRates(db.Connection(), 7).size(), 3);
    window->cmdSave_Click();
    EXPECT_EQ(PayRateMaintenance::LoadPayRates(db.Connection(), 7),
              (QList<PayRateRow>{stored[0], stored[2]}));
}
