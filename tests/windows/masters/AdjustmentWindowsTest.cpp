/*
 * Drives two adjustment windows against a test database. AdjustmentNames edits the named
 * adjustments and their ledger accounts; EmployeeAdjustments edits one employee's standing
 * adjustments in a grid of combo, check and text cells. Tests seed rows, open a window, read and
 * set cells through GridCells, and press Cmd_Click, where 0 saves and 1 deletes. Questions go to
 * the database's presenter, which records each message and hands out queued answers.
 * TolvarGlobal::GeneralLedgerOn is process-wide, so the fixture turns it off both before and after
 * each test.
 */
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"
#include "testkit/WindowTestKit.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/GridCells.h"
#include "windows/masters/AdjustmentNames.h"
#include "windows/masters/EmployeeAdjustments.h"

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace AdjustmentMaintenance;

namespace {
class AdjustmentWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        // dues is a union adjustment pointing at account 4000; loan has account 0, which the tests
        // below use for "no account".
        dues = db.Insert("AdjustmentNames", {{"Description", "Union dues"}, {"Union", 1}, {"Account", 4000}});
        loan = db.Insert("AdjustmentNames", {{"Description", "Loan"}, {"Account", 0}});
        TolvarGlobal::GeneralLedgerOn = false;
    }
    void TearDown() override {
        CloseWindow(names.data());
        CloseWindow(employee.data());
        TolvarGlobal::GeneralLedgerOn = false;
    }
    TestDatabase db;
    qint64 dues = 0, loan = 0;
    // A QPointer becomes null when its window is destroyed, so TearDown passes null instead of a
    // dangling pointer for a window that is already gone.
    QPointer<AdjustmentNames> names;
    QPointer<EmployeeAdjustments> employee;
};
} // namespace

TEST_F(AdjustmentWindows, EmployeeAdjustmentsShowTheCodeTextsAndSaveThemBack) {
    // The balance of 50000 cents shows as "500.00". The codes 4, 8 and 3 show as the type,
    // frequency and tax code texts checked below, and b's last field true shows as the one-time
    // check.
    EmployeeAdjustmentRow a{loan, 4, 8, 3, Money::FromCents(150), Money::FromCents(50000), false};
    EmployeeAdjustmentRow b{dues, 1, 9, 1, Money::FromCents(2500), Money(), true};
    SaveEmployeeAdjustments(db.Connection(), 7, {a, b});
    employee = OpenEmployeeAdjustments(7, "Ann Cole");
    EXPECT_EQ(employee->windowTitle(), "Adjustments for: Ann Cole");
    QTableWidget* grid = employee->grdAdjustments;
    // Two saved rows plus one blank row for a new entry.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColDescription)->currentText().trimmed(),
              "Loan");
    EXPECT_EQ(GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColType)->currentText(), "Declining %");
    EXPECT_EQ(GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColFrequency)->currentText(),
              "3rd or 4th biweekly");
    EXPECT_EQ(GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColTaxCode)->currentText(),
              "Add/Tax/Deduct");
    EXPECT_EQ(GridCells::CellText(grid, 0, EmployeeAdjustments::ColBalance), "500.00");
    EXPECT_TRUE(GridCells::CheckCell(grid, 1, EmployeeAdjustments::ColOneTime));

    // Delete the first, then save: the table holds the second only.
    grid->setCurrentCell(0, 0);
    // Cmd_Click(1) asks before deleting the current row, and Cmd_Click(0) then saves. Since the
    // deletion question is the only message shown, the save asked nothing.
    employee->Cmd_Click(1);
    EXPECT_EQ(db.Presenter().shown.last().text, "Are you sure you want to delete this adjustment?");
    employee->Cmd_Click(0);
    EXPECT_TRUE(db.Presenter().shown.size() == 1);
    EXPECT_EQ(LoadEmployeeAdjustments(db.Connection(), 7), (QList<EmployeeAdjustmentRow>{b}));
}

TEST_F(AdjustmentWindows, ANewRowNeedsItsCodesChosen) {
    employee = OpenEmployeeAdjustments(7, "Ann Cole");
    QTableWidget* grid = employee->grdAdjustments;
    QComboBox* kind = GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColDescription);
    // Choosing a description on the blank row turns it into an entry, and a new blank row is added
    // below.
    kind->setCurrentIndex(0);
    emit kind->activated(0);
    EXPECT_EQ(grid->rowCount(), 2);
    // The save is refused while the row has no type. The message counts rows from 1.
    employee->Cmd_Click(0);
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_TRUE(db.Presenter().shown[0].text.contains("Row 1: no type chosen."));
    GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColType)->setCurrentIndex(1);
    GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColFrequency)->setCurrentIndex(4);
    GridCells::ComboCell(grid, 0, EmployeeAdjustments::ColTaxCode)->setCurrentIndex(2);
    employee->Cmd_Click(0);
    // Stored codes are the combo indexes plus one: 1, 4 and 2 become 2, 5 and 3.
    EXPECT_EQ(db.Rows("SELECT AdjustmentType, Frequency, TaxCode FROM Adjustments"),
              (QList<QVariantList>{{2, 5, 3}}));
}

TEST_F(AdjustmentWindows, NamesWithoutLedgerKeepTheirAccounts) {
    names = OpenAdjustmentNames();
    QTableWidget* grid = names->grdAdjustments;
    // The grid lists names by description, not by number: Loan comes before Union dues even though
    // it was inserted later.
    ASSERT_EQ(grid->rowCount(), 3); // Loan, Union dues, blank
    EXPECT_EQ(grid->item(1, AdjustmentNames::ColDescription)->text(), "Union dues");
    EXPECT_TRUE(GridCells::CheckCell(grid, 1, AdjustmentNames::ColUnion));
    EXPECT_EQ(grid->item(1, AdjustmentNames::ColNumber)->text(), QString::number(dues));
    // Without the ledger, the account column has no combo, and each name keeps the account it
    // already had.
    EXPECT_EQ(GridCells::ComboCell(grid, 1, AdjustmentNames::ColAccount), nullptr);
    grid->item(2, AdjustmentNames::ColDescription)->setText("Garnishment");
    // Typing into the blank row adds another blank row.
    EXPECT_EQ(grid->rowCount(), 4);
    names->Cmd_Click(0);
    EXPECT_EQ(db.Rows("SELECT Description, Account FROM AdjustmentNames ORDER BY AdjustmentNumber"),
              (QList<QVariantList>{{"Union dues", 4000}, {"Loan", 0}, {"Garnishment", 0}}));
}

TEST_F(AdjustmentWindows, NamesWithLedgerOfferItsAccounts) {
    const QString ledger = db.Folder() + "/velmora.db";
    Schema::CreateLedgerDatabase(ledger);
    ASSERT_EQ(TolvarGlobal::gLedgerConnection.OpenDB(QString(), ledger, clsConnection::ModeShareDenyNone), 0);
    Db::Exec(TolvarGlobal::gLedgerConnection.cn(),
             "INSERT INTO Accounts (Key, Description) VALUES (4000, 'Dues payable')");
    Db::Exec(TolvarGlobal::gLedgerConnection.cn(),
             "INSERT INTO Accounts (Key, Description) VALUES (4100, 'Loans receivable')");
    TolvarGlobal::GeneralLedgerOn = true;
    names = OpenAdjustmentNames();
    QTableWidget* grid = names->grdAdjustments;
    QComboBox* account = GridCells::ComboCell(grid, 0, AdjustmentNames::ColAccount); // Loan
    ASSERT_NE(account, nullptr);
    // The combo offers a "none" entry plus each ledger account.
    EXPECT_EQ(account->count(), 3); // none, and the two accounts
    EXPECT_EQ(GridCells::ComboCell(grid, 1, AdjustmentNames::ColAccount)->currentText().trimmed(),
              "Dues payable");
    // Choosing by key 4100 picks "Loans receivable", and the save then writes that key to the loan
    // row.
    GridCells::SelectKey(account, 4100);
    names->Cmd_Click(0);
    EXPECT_EQ(db.Scalar("SELECT Account FROM AdjustmentNames WHERE AdjustmentNumber = ?", {loan}),
              QVariant(4100));
}

TEST_F(AdjustmentWindows, DeletingANameInUseSaysSo) {
    SaveEmployeeAdjustments(db.Connection(), 7,
                            {EmployeeAdjustmentRow{dues, 1, 9, 1, Money(), Money(), false}});
    names = OpenAdjustmentNames();
    names->grdAdjustments->setCurrentCell(1, 0);
    // Two answers are queued: No for the first Cmd_Click(1) and Yes for the second.
    db.Presenter().answers = {MsgAnswer::No, MsgAnswer::Yes};
    names->Cmd_Click(1);
    ASSERT_FALSE(db.Presenter().shown.isEmpty());
    // The question counts the employee rows that still use this name; the removal goes ahead only
    // on Yes.
    EXPECT_EQ(db.Presenter().shown[0].text.toStdString(),
              "Are you sure you want to delete this Adjustment? 1 standing adjustment(s) of employees still "
              "use it.");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AdjustmentNames").toInt(), 2);
    names->Cmd_Click(1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AdjustmentNames").toInt(), 1);
    // One name is left, plus the blank row.
    EXPECT_EQ(names->grdAdjustments->rowCount(), 2);
}
