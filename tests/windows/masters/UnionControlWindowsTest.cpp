/*
 * Exercises the union list and maintenance windows and the payroll control window through their
 * button handlers, then checks the database rows each one leaves. Each test builds its own test
 * database, whose Presenter records every message shown and hands out the queued answers in order.
 * Windows are created with new, and a CloseWindows object is declared at the top of each test. The
 * union editor is reached through Union::Instance(), which is non-null only while that window is
 * open.
 */
#include "testkit/WindowTestKit.h"

#include "engine/core/Money.h"
#include "testkit/TestDatabase.h"
#include "windows/masters/Union.h"
#include "windows/masters/Unions.h"
#include "windows/masters/frmControl.h"

#include <QCheckBox>
#include <QDateEdit>
#include <gtest/gtest.h>

TEST(UnionWindows, AddEditAndDeleteAUnion) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("UnionName", {{"Name", "Carpenters"}});
    auto* list = new Unions;
    // With no union chosen, Edit only reports "No Union Selected".
    list->cmdEdit_Click();
    EXPECT_EQ(db.Presenter().shown.last().text, "No Union Selected");

    list->cmdAdd_Click();
    // Add opens the editor in adding mode.
    Union* window = Union::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Adding());
    Type(window, "txtName", "Teamsters");
    Type(window, "txtPhone", "(208) 555-0100");
    // States are chosen by item data, the code that ends up in the State column.
    window->lstStates->setCurrentIndex(window->lstStates->findData("ID"));
    window->cmdSave_Click();
    // Saving closes the editor and refreshes the list, where the new union follows Carpenters.
    EXPECT_EQ(Union::Instance(), nullptr);
    ASSERT_EQ(list->lstUnions->count(), 2);
    EXPECT_EQ(list->lstUnions->item(1)->text().trimmed(), "Teamsters");
    // The key kept in Qt::UserRole is used both to reselect the row and as the UnionNumber in the
    // query.
    const QVariant teamsters = list->lstUnions->item(1)->data(Qt::UserRole);

    ChooseKey(list->lstUnions, teamsters);
    list->cmdEdit_Click();
    window = Union::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window, "txtPhone"), "(208) 555-0100");
    EXPECT_EQ(window->lstStates->currentData().toString(), "ID");
    Type(window, "txtCity", "Boise");
    window->cmdSave_Click();
    EXPECT_EQ(
        db.Rows("SELECT TRIM(Name), TRIM(City), State FROM UnionName WHERE UnionNumber = ?", {teamsters}),
        QList<QVariantList>({{"Teamsters", "Boise", "ID"}}));

    ChooseKey(list->lstUnions, teamsters);
    // With No, the delete prompt changes nothing and both unions stay.
    db.Presenter().answers = {MsgAnswer::No};
    list->cmdDelete_Click();
    EXPECT_EQ(db.Presenter().shown.last().text, "Delete this Union?");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM UnionName").toInt(), 2);
    db.Presenter().answers = {MsgAnswer::Yes};
    list->cmdDelete_Click();
    EXPECT_EQ(db.Rows("SELECT TRIM(Name) FROM UnionName"), QList<QVariantList>({{"Carpenters"}}));
}

TEST(ControlWindow, ShowsSavesAndCancelsTheOneRow) {
    TestDatabase db;
    CloseWindows closer;
    // CycleStep and StateMaximum have no box in the window, and the row check below shows that a
    // save leaves them as they were.
    db.Exec("UPDATE Control SET CycleStep = 3, StateMaximum = 70000000, CycleWeek = 2");
    auto* window = new frmControl;
    EXPECT_EQ(window->windowTitle(), "Payroll Control Table");
    EXPECT_EQ(TextOf(window, "txtFICAPct"), "0.062");
    EXPECT_EQ(TextOf(window, "txtAddlMedicarePct"), "0.009");
    EXPECT_EQ(TextOf(window, "txtAddlMedicareThreshold"), "200000.00");
    EXPECT_EQ(TextOf(window, "txtCycleWeek"), "2");
    Type(window, "txtCycleWeek", "4");
    Type(window, "txtAddlMedicareThreshold", "250000.00");
    // 176100.00 is stored as 1761000000, because money is kept in units of 1/10000 dollar.
    Type(window, "txtFICAOASDI", "176100.00");
    window->findChild<QCheckBox*>("chkSeparateCompanyChecks")->setChecked(true);
    window->findChild<QDateEdit*>("dtCheckDate")->setDate(QDate(2026, 5, 8));
    window->cmdSave_Click();
    // A successful save closes the window.
    EXPECT_EQ(ChildWindow::Find("frmControl"), nullptr);
    EXPECT_EQ(
        db.Rows("SELECT COUNT(*), CycleWeek, \"FICA-OASDI\", SeparateCompanyChecks, CheckDate, CycleStep, "
                "StateMaximum FROM Control"),
        QList<QVariantList>({{1, 4, 1761000000, 1, "2026-05-08", 3, 70000000}}));

    EXPECT_EQ(db.Scalar("SELECT AddlMedicareThreshold FROM Control"), Money::FromDollars(250000).ToStored());

    // Hours keep their three decimals through the window.
    EXPECT_EQ(db.Scalar("SELECT HoursSemiMonthly FROM Control").toDouble(), 86.667);

    // CANCEL after changes asks; No leaves the row.
    window = new frmControl;
    // A fresh window reads back the row saved above.
    EXPECT_EQ(TextOf(window, "txtCycleWeek"), "4");
    EXPECT_EQ(TextOf(window, "txtHoursSemiMonthly"), "86.667");
    Type(window, "txtCycleWeek", "5");
    db.Presenter().answers = {MsgAnswer::No};
    window->cmdCancel_Click();
    EXPECT_EQ(ChildWindow::Find("frmControl"), nullptr);
    EXPECT_EQ(db.Scalar("SELECT CycleWeek FROM Control").toInt(), 4);

    // Deducting state disability: not while the run's checks are calculated (step 3), then after
    // the update.
    for (const int step : {3, 7}) {
        db.Exec("UPDATE Control SET CycleStep = ?", {step});
        // Clearing the record makes the size check below count only this pass's messages.
        db.Presenter().shown.clear();
        window = new frmControl;
        QCheckBox* deduct = window->findChild<QCheckBox*>("chkDeductStateDisability");
        ASSERT_NE(deduct, nullptr);
        EXPECT_EQ(deduct->text(), "Deduct state disability from net pay");
        EXPECT_FALSE(deduct->isChecked());
        deduct->setChecked(true);
        window->cmdSave_Click();
        // At step 3 the flag is refused and stays 0, while at step 7 it is stored as 1.
        EXPECT_EQ(db.Scalar("SELECT DeductStateDisability FROM Control").toInt(), step == 7 ? 1 : 0);
        if (step == 3) {
            ASSERT_EQ(db.Presenter().shown.size(), 1);
            EXPECT_TRUE(db.Presenter().shown[0].text.contains("cannot change while the checks of the run are "
                                                              "calculated (cycle step 3)"));
            EXPECT_NE(ChildWindow::Find("frmControl"), nullptr); // still open with the clerk's choice
            db.Presenter().answers = {MsgAnswer::No};            // not saved: closes
            window->cmdCancel_Click();
            EXPECT_EQ(ChildWindow::Find("frmControl"), nullptr);
        }
    }

    // On an empty table SAVE adds the row, a second SAVE updates it.
    db.Exec("DELETE FROM Control");
    // After the DELETE, the first save inserts the row and the second updates it, leaving one row
    // with week 3.
    for (const char* week : {"1", "3"}) {
        window = new frmControl;
        Type(window, "txtCycleWeek", week);
        window->cmdSave_Click();
    }
    EXPECT_EQ(db.Rows("SELECT COUNT(*), CycleWeek FROM Control"), QList<QVariantList>({{1, 3}}));
}
