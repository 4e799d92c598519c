/*
 * Drives the tax-table list, page-one and page-two windows against a test database, checking what
 * they show and the rows their SAVE and DELETE leave behind. Page one holds a table's control
 * record and page two its bracket grids, one grid per pay period and marital status. The fixture
 * keeps the windows in QPointer members so that TearDown closes whichever ones a test opened, page
 * two first and the list last. AddFederal seeds one "FD" control record whose married deductions
 * are triple the single ones, which the shared-table test relies on.
 */
#include "NumberText.h"
#include "Vantry.h"
#include "engine/core/Lathmere.h"
#include "testkit/TestDatabase.h"
#include "testkit/WindowTestKit.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/GridCells.h"
#include "windows/masters/TaxTableList.h"
#include "windows/masters/TaxTableOne.h"
#include "windows/masters/TaxTableTwo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace TaxTableMaintenance;

namespace {
class TaxWindows : public ::testing::Test {
  protected:
    // QPointer::data() gives null for a window never opened or already destroyed, so each member
    // is passed whether or not the test used it.
    void TearDown() override {
        CloseWindow(two.data());
        CloseWindow(one.data());
        CloseWindow(list.data());
    }
    // Period p gets single 100*(p+1) and married 300*(p+1) dollars, so period index 1 holds 200
    // single and 600 married.
    void AddFederal(bool separate = true) {
        TaxControlRecord r;
        r.taxCode = "FD";
        r.description = "Federal";
        r.separateTables = separate;
        r.disabilityBasis = "W";
        for (int p = 0; p < PeriodCount; ++p) {
            r.deductionSingle[p] = Money::FromDollars(100 * (p + 1));
            r.deductionMarried[p] = Money::FromDollars(300 * (p + 1));
        }
        // The record is always saved with separate tables. For separate == false only the stored
        // flag is then cleared by SQL, leaving a shared-table row whose married figures still
        // differ from the single ones.
        r.separateTables = true;
        SaveTaxControl(db.Connection(), r, true);
        if (!separate) db.Exec("UPDATE TaxControl SET SeparateTables = 0");
    }
    TestDatabase db;
    QPointer<TaxTableList> list;
    QPointer<TaxTableOne> one;
    QPointer<TaxTableTwo> two;
};
} // namespace

TEST_F(TaxWindows, ClearingSeparateTablesCopiesSingleIntoMarriedAndDisablesIt) {
    one = OpenTaxTableOne(QString());
    EXPECT_TRUE(one->chkSeparate->isChecked()); // set on a new table
    one->txtTaxCode->setText("CA");
    one->txtDescription->setText("California");
    one->txtSingle[2]->SetText("250.00");
    one->txtMarried[2]->SetText("500.00");
    // Clearing the box copies each single figure into the married box of the same period: period 2
    // married goes from 500.00 to 250.00.
    one->chkSeparate->setChecked(false);
    one->chkSeparate_Click();
    EXPECT_EQ(one->txtMarried[2]->Text(), one->txtSingle[2]->Text());
    for (Vantry* married : one->txtMarried)
        EXPECT_FALSE(married->Enabled());
    // Checking the box again re-enables the married boxes but keeps the copied 250, not the 500
    // typed before.
    one->chkSeparate->setChecked(true);
    one->chkSeparate_Click();
    for (Vantry* married : one->txtMarried)
        EXPECT_TRUE(married->Enabled());
    EXPECT_EQ(NumberText::Val(one->txtMarried[2]->Text()), 250.0);
}

TEST_F(TaxWindows, AStoredTableIsShownAndSavedWithoutTouchingTheMarriedFigures) {
    // Gives a shared-table FD row that stores 200 single and 600 married for period 1.
    AddFederal(false);
    one = OpenTaxTableOne("FD");
    // Opening by code locks the tax code box.
    EXPECT_FALSE(one->txtTaxCode->isEnabled());
    EXPECT_EQ(one->txtDescription->text(), "Federal");
    EXPECT_FALSE(one->chkSeparate->isChecked());
    // The stored basis code "W" is shown as the item Weekly.
    EXPECT_EQ(one->cboDisabilityBasis->currentText(), "Weekly");
    EXPECT_EQ(NumberText::Val(one->txtMarried[1]->Text()), 200.0); // the single figure shown
    EXPECT_FALSE(one->txtMarried[1]->Enabled());
    one->txtDescription->setText("Federal 2024");
    // Saving a shared table keeps the stored married 600 rather than the shown 200, and keeps the
    // basis code.
    ASSERT_TRUE(one->cmdSave_Click());
    const TaxControlRecord stored = *LoadTaxControl(db.Connection(), "FD");
    EXPECT_EQ(stored.description, "Federal 2024");
    EXPECT_EQ(stored.deductionMarried[1], Money::FromDollars(600));
    EXPECT_EQ(stored.disabilityBasis, "W");
}

TEST_F(TaxWindows, ANewTableIsStoredOnceAndThenEdited) {
    one = OpenTaxTableOne(QString());
    one->txtTaxCode->setText("NY");
    one->txtDescription->setText("New York");
    ASSERT_TRUE(one->cmdSave_Click());
    // After the first save the window leaves adding mode, so the second save updates the NY row
    // instead of inserting another.
    EXPECT_FALSE(one->Adding());
    one->txtDescription->setText("New York State");
    ASSERT_TRUE(one->cmdSave_Click());
    EXPECT_EQ(db.Rows("SELECT TaxCode, Description FROM TaxControl"),
              (QList<QVariantList>{{"NY", "New York State"}}));
}

TEST_F(TaxWindows, BracketsLoadSortedAndSaveFromTheGrids) {
    AddFederal();
    BracketSets sets;
    // Set 3 is the bi-weekly married grid. Its brackets are given out of order, the 22% one first,
    // and each lists its values in the grid's column order.
    sets[3] = {{Money::FromDollars(500), Money::FromDollars(9999999), Money::FromDollars(40), 22,
                Money::FromDollars(500)},
               {Money(), Money::FromDollars(500), Money(), 10, Money()}};
    SaveBrackets(db.Connection(), "FD", sets);
    two = OpenTaxTableTwo("FD", "Federal");
    EXPECT_EQ(two->windowTitle(), "Tax Tables - Federal");
    QTableWidget* biweeklyMarried = two->spTable[3];
    EXPECT_EQ(biweeklyMarried->objectName(), "spTable_3");
    EXPECT_EQ(GridCells::CellText(biweeklyMarried, 0, TaxTableTwo::ColNotOver), "500.00");
    EXPECT_EQ(GridCells::CellText(biweeklyMarried, 1, TaxTableTwo::ColOver), "500.00");
    EXPECT_EQ(GridCells::CellText(biweeklyMarried, 1, TaxTableTwo::ColPercent), "22.000");
    // The grid shows a fixed number of rows, whatever the number of brackets.
    EXPECT_EQ(biweeklyMarried->rowCount(), TaxTableTwo::Rows);
    // A monthly single bracket added and a zero "Not Over" row left out.
    GridCells::SetNumberCell(two->spTable[6], 0, TaxTableTwo::ColNotOver, 1000);
    GridCells::SetNumberCell(two->spTable[6], 0, TaxTableTwo::ColPercent, 5);
    GridCells::SetNumberCell(two->spTable[6], 1, TaxTableTwo::ColOver, 1000);
    // Grid index i saves as period i/2+1, with even indexes stored as S and odd as M, so grid 3
    // gives period 2 M and grid 6 gives period 4 S. Amounts are stored in units of 1/10000 dollar,
    // so 500.00 becomes 5000000.
    two->cmdSave_Click();
    EXPECT_EQ(db.Rows("SELECT Period, MarriedSingle, AtLeast, LessThan, Percentage FROM TaxTables "
                      "ORDER BY Period, AtLeast"),
              (QList<QVariantList>{{2, "M", 0, 5000000, 10.0},
                                   {2, "M", 5000000, 99999990000LL, 22.0},
                                   {4, "S", 0, 10000000, 5.0}}));
}

TEST_F(TaxWindows, TheListEditsAndDeletesTables) {
    AddFederal();
    db.Insert("Employee", {{"EmployeeID", "1"}, {"FederalTaxCode", "FD"}});
    list = OpenTaxTableList();
    ASSERT_EQ(list->lstTaxtables->count(), 1);
    // The entry is the code, a colon and the description, here followed by 43 spaces.
    EXPECT_EQ(list->lstTaxtables->item(0)->text(), "FD:Federal" + QString(43, ' '));
    // No row is current yet, so Edit only reports the missing selection, in a message titled with
    // the window's name.
    list->cmdEdit_Click();
    EXPECT_EQ(db.Presenter().shown[0].text, "You must select a Tax Table to edit.");
    EXPECT_EQ(db.Presenter().shown[0].title, "TaxTableList");
    list->lstTaxtables->setCurrentRow(0);
    // Answers are used in order: the first delete warns that one employee still names FD and is
    // refused with No, and the second is confirmed with Yes.
    db.Presenter().answers = {MsgAnswer::No, MsgAnswer::Yes};
    list->cmdDelete_Click();
    EXPECT_TRUE(db.Presenter().shown[1].text.contains("1 employee(s) still name this table"));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM TaxControl").toInt(), 1);
    list->cmdDelete_Click();
    // The delete also drops the entry from the list.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM TaxControl").toInt(), 0);
    EXPECT_EQ(list->lstTaxtables->count(), 0);
}
