// The report dialogs and their cycle, the mailing-label window's defaults and output, and the
// to-date window's load, save and unsaved-entry question.
#include "windows/reports/ReportDialogs.h"
#include "engine/core/Money.h"
#include "engine/reports/cls941.h"
#include "engine/reports/clsCheckHistory.h"
#include "engine/reports/clsRoster.h"
#include "testkit/PdfText.h"
#include "testkit/TestDatabase.h"
#include "testkit/WindowTestKit.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/masters/PayToDate.h"
#include "windows/reports/Labels.h"
#include "windows/reports/rptMaster.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

TEST(ReportDialogs, RosterDialogChoosesTheSelectionOrIsLeft) {
    TestDatabase db;
    clsRoster roster;
    {
        frmRoster dialog(&roster);
        dialog.Cmd_Click(0); // DISPLAY without touching the options: all employees
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(roster.Selection, clsRoster::AllEmployees);
    {
        frmRoster dialog(&roster);
        dialog.optSelection[2]->setChecked(true);
        dialog.Cmd_Click(0);
    }
    EXPECT_EQ(roster.Selection, clsRoster::TerminatedOnly);
    frmRoster dialog(&roster);
    dialog.Cmd_Click(1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The viewers the dialog cycles have open.
QList<rptMaster*> Viewers() {
    QList<rptMaster*> viewers;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<rptMaster*>(w)) viewers << v;
    return viewers;
}

// The dialog comes back each time its report's viewer is closed, until the dialog is left; a
// viewer still open keeps its dialog away.
TEST(ReportDialogs, DialogComesBackWhenTheViewerClosesUntilItIsLeft) {
    TestDatabase db;
    const qlonglong e =
        db.Insert("Employee", {{"EmployeeID", "12"}, {"FirstName", "Ann"}, {"LastName", "Zeller"}});
    db.Insert("CheckHistory",
              {{"EmployeeNumber", e},
               {"CheckNumber", 1},
               {"CheckDate", QDate(QDate::currentDate().year(), 1, 9).toString(Qt::ISODate)}});
    int shown = 0;
    ReportDialogs::SetDialogRunner([&](QDialog& dialog) {
        auto& d = dynamic_cast<frmCheckHistory&>(dialog);
        ++shown;
        d.Cmd_Click(shown < 3 ? 0 : 1);
        return 0;
    });
    ReportDialogs::OpenCheckHistory();
    for (int turn = 1; turn <= 2; ++turn) {
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, turn);
        const QList<rptMaster*> open = Viewers();
        ASSERT_EQ(open.size(), 1) << turn;
        EXPECT_EQ(open.first()->windowTitle(), "CheckHistory");
        auto* list = open.first()->findChild<QListWidget*>("lstView");
        EXPECT_TRUE(list->item(0)->text().startsWith("CHECK HISTORY  -  page 1"));
        open.first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(shown, 3); // left with EXIT: no viewer, no further dialog
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(Viewers().isEmpty());
    // Without a check in the ranges the dialog says so and asks again, opening no viewer.
    db.Exec("DELETE FROM CheckHistory");
    shown = 0;
    ReportDialogs::OpenCheckHistory();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(db.Presenter().shown.last().text, "No checks were posted for these employee IDs and dates.");
    EXPECT_TRUE(Viewers().isEmpty());
    ReportDialogs::SetDialogRunner({});
}

// From the employee window: that employee and this year; the menu's values stay remembered.
TEST(ReportDialogs, CheckHistoryFromTheEmployeeWindowKeepsTheMenusValues) {
    TestDatabase db;
    clsCheckHistory fromMenu;
    {
        frmCheckHistory dialog(&fromMenu);
        dialog.txtEmployee[0]->SetText("1");
        dialog.txtEmployee[1]->SetText("9");
        dialog.dtChecks[0]->SetValue(QDate(2025, 1, 1));
        dialog.dtChecks[1]->SetValue(QDate(2025, 6, 30));
        dialog.chkTotalsOnly->setChecked(true);
        dialog.Cmd_Click(0);
    }
    EXPECT_EQ(fromMenu.StartEmployee.trimmed(), "1");
    EXPECT_EQ(fromMenu.EndDate, QDate(2025, 6, 30));
    EXPECT_TRUE(fromMenu.TotalsOnly);

    clsCheckHistory fromEmployee;
    fromEmployee.StartEmployee = fromEmployee.EndEmployee = "1001";
    fromEmployee.StartDate = QDate(2026, 1, 1);
    fromEmployee.EndDate = QDate(2026, 12, 31);
    {
        frmCheckHistory dialog(&fromEmployee, "Employee");
        EXPECT_EQ(dialog.txtEmployee[0]->Text().trimmed(), "1001");
        EXPECT_EQ(dialog.dtChecks[1]->Value().toDate(), QDate(2026, 12, 31));
        dialog.Cmd_Click(0);
    }
    clsCheckHistory again;
    frmCheckHistory dialog(&again);
    EXPECT_EQ(dialog.txtEmployee[1]->Text().trimmed(), "9");
    EXPECT_EQ(dialog.dtChecks[0]->Value().toDate(), QDate(2025, 1, 1));
    EXPECT_TRUE(dialog.chkTotalsOnly->isChecked());
    EXPECT_NE(dialog.findChild<QLabel*>("lblIdNote"), nullptr);
}

TEST(ReportDialogs, Dialog941StoresTheLimitEvenWhenCancelled) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 3}, {"Name", "GAMMA"}});
    cls941 report;
    {
        frm941 dialog(&report);
        EXPECT_EQ(dialog.txtYear->Text().trimmed(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(dialog.lstQuarter->currentIndex(), (QDate::currentDate().month() - 1) / 3);
        // A limit of 0 says beside the field what it does to the report.
        EXPECT_TRUE(dialog.lblStateMaxNote->text().contains("every wage is reported as NON-TAX"))
            << dialog.lblStateMaxNote->text().toStdString();
        dialog.txtStateMax->SetText("7000");
        EXPECT_FALSE(dialog.lblStateMaxNote->text().contains("every wage"));
        dialog.Cmd_Click(0); // no company chosen
        EXPECT_EQ(db.Presenter().shown.last().text, "You must select a Company to print.");
        dialog.lstCompanies->setCurrentIndex(0);
        dialog.lstQuarter->setCurrentIndex(2);
        dialog.Cmd_Click(0);
    }
    EXPECT_EQ(report.Company, 3);
    EXPECT_EQ(report.CompanyName, "GAMMA");
    EXPECT_EQ(report.rptQuarter, 3);
    EXPECT_EQ(report.StateMax, Money::FromDollars(7000));
    EXPECT_EQ(StoredStateMaximum(db.Connection()), Money::FromDollars(7000));
    cls941 cancelled;
    {
        frm941 dialog(&cancelled);
        EXPECT_EQ(dialog.txtStateMax->Text().trimmed(), "7000");
        EXPECT_EQ(dialog.lstQuarter->currentIndex(), 2); // remembered
        dialog.txtStateMax->SetText("8500");
        dialog.Cmd_Click(1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(StoredStateMaximum(db.Connection()), Money::FromDollars(8500));
}

TEST(LabelsWindow, DefaultsAndPrintToPdf) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Employee", {{"EmployeeID", "1"},
                           {"FirstName", QString::fromUtf8("Łukasz")},
                           {"LastName", QString::fromUtf8("Nguyễn")},
                           {"Address1", "12 Elm Street"},
                           {"City", "Springfield"},
                           {"State", "IL"},
                           {"Zip", "62701"}});
    auto* labels = new Labels;
    labels->ShowChild();
    labels->Form_Activate();
    labels->Form_Activate(); // coming back lists no printer twice
    EXPECT_EQ(labels->txtStart->Text().trimmed(), QString(18, '0'));
    EXPECT_EQ(labels->txtEnd->Text().trimmed(), QString(18, 'Z'));
    EXPECT_EQ(labels->lstPrinters->findText("PDF file"), labels->lstPrinters->count() - 1);
    EXPECT_EQ(labels->lstPrinters->count(), labels->lstPrinters->findText("PDF file") + 1);
    labels->txtAdj[1]->setText("2");
    labels->txtAdj[3]->setText("-1");
    EXPECT_EQ(labels->Shifts().column[1], 2);
    EXPECT_EQ(labels->Shifts().top, -1);
    labels->lstPrinters->setCurrentIndex(labels->lstPrinters->findText("PDF file"));
    labels->pdfPath = db.Folder() + "/labels.pdf";
    labels->Cmd_Click(0);
    const QString text = PdfText(labels->pdfPath);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Łukasz Nguyễn"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Springfield, IL 62701"));
    CloseWindow(labels);
    // Remembered: the shifts and the printer.
    auto* again = new Labels;
    again->ShowChild();
    again->Form_Activate();
    EXPECT_EQ(again->txtAdj[1]->text(), "2");
    EXPECT_EQ(again->lstPrinters->currentText(), "PDF file");
    CloseWindow(again);
}

TEST(PayToDateWindow, LoadsSavesAndAsksBeforeDroppingEntries) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "ALPHA"}});
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "BETA"}});
    db.Insert("AdjustmentNames", {{"Description", "DUES"}});
    const qlonglong e =
        db.Insert("Employee", {{"EmployeeID", "1"}, {"FirstName", "Ann"}, {"LastName", "Zeller"}});
    db.Insert("PayToDate",
              {{"EmployeeNumber", e}, {"CompanyNumber", 1}, {"ytdNet", Money::FromDollars(50).ToStored()}});
    auto* window = new PayToDate(e);
    window->ShowChild();
    window->Form_Activate();
    ASSERT_EQ(window->txtFigures[2].size(), 22);
    EXPECT_EQ(TextOf(window, "txtytdNet"), "50.000");
    // A new row for the second company: empty fields, saved as a new row.
    window->lstCompanies->setCurrentIndex(1);
    window->lstCompanies_Click();
    EXPECT_EQ(TextOf(window, "txtytdNet"), "");
    Type(window, "txtmtdGrossRegular", "12.345");
    Type(window, "txtytdMedicareWages", "210000");
    qobject_cast<QComboBox*>(window->grdAdjustments[0]->cellWidget(0, 0))->setCurrentIndex(1);
    window->grdAdjustments[2]->item(0, 1)->setText("9.5");
    // Unsaved: choosing the first company again asks; Cancel keeps the entries and the choice.
    db.Presenter().answers = {MsgAnswer::Cancel};
    window->lstCompanies->setCurrentIndex(0);
    window->lstCompanies_Click();
    EXPECT_EQ(window->lstCompanies->currentIndex(), 1);
    EXPECT_EQ(TextOf(window, "txtmtdGrossRegular").toDouble(), 12.345);
    // The month grid's description is the row's in every grid.
    EXPECT_EQ(qobject_cast<QComboBox*>(window->grdAdjustments[2]->cellWidget(0, 0))->currentText(), "DUES");
    ASSERT_TRUE(window->cmdSave_Click());
    EXPECT_FALSE(window->HasChanges());
    EXPECT_EQ(db.Scalar("SELECT mtdGrossRegular FROM PayToDate WHERE CompanyNumber = 2").toLongLong(),
              123450);
    EXPECT_EQ(db.Scalar("SELECT ytdMedicareWages FROM PayToDate WHERE CompanyNumber = 2"),
              Money::FromDollars(210000).ToStored());
    EXPECT_EQ(db.Scalar("SELECT ytdAmount FROM AdjToDate WHERE EmployeeNumber = ?", {e}).toLongLong(), 95000);
    // A failed save keeps the entries and reports.
    Type(window, "txtmtdGrossRegular", "20");
    db.Exec("CREATE TRIGGER refuse BEFORE INSERT ON AdjToDate BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(window->cmdSave_Click());
    EXPECT_EQ(TextOf(window, "txtmtdGrossRegular").toDouble(), 20);
    EXPECT_EQ(db.Scalar("SELECT mtdGrossRegular FROM PayToDate WHERE CompanyNumber = 2").toLongLong(),
              123450);
    EXPECT_TRUE(window->HasChanges());
    // Closing asks too: Yes tries the save, which fails and keeps the window; No drops the entries.
    db.Presenter().shown.clear();
    db.Presenter().answers = {MsgAnswer::Yes};
    EXPECT_FALSE(window->Unload());
    ASSERT_FALSE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Presenter().shown.first().text.toStdString(),
              "Save changes to the to-date figures of 1: Zeller, Ann?");
    db.Presenter().answers = {MsgAnswer::No};
    EXPECT_TRUE(window->Unload());
    EXPECT_EQ(db.Scalar("SELECT mtdGrossRegular FROM PayToDate WHERE CompanyNumber = 2").toLongLong(),
              123450);
    CloseWindow(window);
}

// The window opens on a company where the employee has figures and keeps the chosen company while
// it stays open; SAVE for a company without figures keeps the employee's deduction totals.
TEST(PayToDateWindow, OpensWhereTheFiguresAreAndKeepsTheDeductionTotals) {
    TestDatabase db;
    CloseWindows closer;
    for (int c : {1, 2, 3})
        db.Insert("Company", {{"CompanyNumber", c}, {"Name", QString("CO%1").arg(c)}});
    const qlonglong dues = db.Insert("AdjustmentNames", {{"Description", "DUES"}});
    const qlonglong e =
        db.Insert("Employee", {{"EmployeeID", "1"}, {"FirstName", "Ann"}, {"LastName", "Zeller"}});
    db.Insert("PayToDate",
              {{"EmployeeNumber", e}, {"CompanyNumber", 3}, {"ytdNet", Money::FromDollars(50).ToStored()}});
    db.Insert("AdjToDate", {{"EmployeeNumber", e},
                            {"AdjustmentNumber", dues},
                            {"ytdAmount", Money::FromDollars(40).ToStored()}});
    // An adjustment whose name is gone: not shown, never lost.
    db.Insert(
        "AdjToDate",
        {{"EmployeeNumber", e}, {"AdjustmentNumber", 99}, {"ytdAmount", Money::FromDollars(7).ToStored()}});
    auto* window = new PayToDate(e);
    window->ShowChild();
    window->Form_Activate();
    EXPECT_EQ(window->lstCompanies->currentData().toLongLong(), 3);
    EXPECT_EQ(TextOf(window, "txtytdNet"), "50.000");

    // Company 1 has no row: empty fields, but the employee's deduction totals (one set for all
    // companies) are shown, and SAVE keeps them.
    window->lstCompanies->setCurrentIndex(0);
    window->lstCompanies_Click();
    EXPECT_EQ(TextOf(window, "txtytdNet"), "");
    EXPECT_EQ(qobject_cast<QComboBox*>(window->grdAdjustments[2]->cellWidget(0, 0))->currentText(), "DUES");
    EXPECT_EQ(window->grdAdjustments[2]->item(0, 1)->text(), "40.000");
    Type(window, "txtytdNet", "10");
    ASSERT_TRUE(window->cmdSave_Click());
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, ytdAmount FROM AdjToDate WHERE EmployeeNumber = ? ORDER BY "
                      "AdjustmentNumber",
                      {e}),
              QList<QVariantList>(
                  {{dues, Money::FromDollars(40).ToStored()}, {99, Money::FromDollars(7).ToStored()}}));
    EXPECT_EQ(db.Scalar("SELECT ytdNet FROM PayToDate WHERE CompanyNumber = 1").toLongLong(),
              Money::FromDollars(10).ToStored());

    // Coming back to the window keeps the chosen company.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activate);
    window->Form_Activate();
    EXPECT_EQ(window->lstCompanies->currentData().toLongLong(), 1);
    EXPECT_EQ(TextOf(window, "txtytdNet"), "10"); // as typed: nothing was reloaded
    CloseWindow(window);
}

} // namespace
