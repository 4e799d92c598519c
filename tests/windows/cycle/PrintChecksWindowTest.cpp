// pr5PrintChecks: the company grid, the empty run, the remembered printer and PRINT to the PDF
// printer.
#include "CycleWindowFixture.h"
#include "engine/cycle/CheckPrinting.h"
#include "print/PrintDevices.h"
#include "windows/app/AppGlobals.h"
#include "windows/cycle/pr5PrintChecks.h"
#include "windows/forms/GridCells.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
using pr5PrintChecks::Window;

// Fixture over CycleWindowTest that adds a helper for inserting pending checks.
class PrintChecksWindowTest : public CycleWindowTest {
  protected:
    // Inserts one prChecks row with gross 500 and net 450 dollars in stored money form and no
    // check number. The third test relies on that when it expects CheckNumber to stay null. The
    // company number is not checked against Company, so a test can make a check for a company that
    // does not exist.
    void Check(int employee, int company) {
        db.Insert("prChecks", {{"EmployeeNumber", employee},
                               {"CompanyNumber", company},
                               {"DepartmentNumber", 1},
                               {"CheckGroup", 1},
                               {"GrossRegular", Money::FromDollars(500).ToStored()},
                               {"Net", Money::FromDollars(450).ToStored()}});
    }
};

// With no prChecks rows the window opens in its empty state: the label shows, the grid and PRINT
// are hidden, and the second button reads EXIT instead of CANCEL.
TEST_F(PrintChecksWindowTest, NoChecksShowsTheEmptyState) {
    Window* w = pr5PrintChecks::Open();
    EXPECT_EQ(w->windowTitle(), "Print Payroll Checks");
    EXPECT_EQ(w->Label1->text(), "There are no checks to print...");
    EXPECT_FALSE(w->Label1->isHidden());
    EXPECT_TRUE(w->grdCompanies->isHidden());
    EXPECT_TRUE(w->Cmd[0]->isHidden());
    EXPECT_EQ(w->Cmd[1]->text(), "EXIT");
}

TEST_F(PrintChecksWindowTest, GridPrintsTheTickedCompaniesToThePdfPrinter) {
    db.Exec("INSERT INTO Company (CompanyNumber, Name, LastUsedCheck) VALUES (1, 'Acme', 100), (2, 'Bolt', "
            "NULL)");
    // Step 3 is the starting step; a finished print moves it to 5, while a refused print leaves it
    // at 3.
    SetStep(3);
    const int e = PaidEmployee();
    Check(e, 1);
    Check(e, 2);
    // Company 9 has no Company row, so its grid row reads "9 is invalid" and its print cell cannot
    // be ticked.
    Check(e, 9); // no such company
    // The printer saved under this window's setting is the one lstPrinters preselects.
    TolvarGlobal::SaveSetting("Tolvar", "Printers", "Print Payroll Checks", PrintDevices::PdfPrinterName());

    Window* w = pr5PrintChecks::Open();
    EXPECT_EQ(w->Cmd[0]->text(), "PRINT");
    EXPECT_EQ(w->Cmd[1]->text(), "CANCEL");
    // One row for each company that has checks, the invalid company included.
    ASSERT_EQ(w->grdCompanies->rowCount(), 3);
    EXPECT_EQ(w->grdCompanies->item(0, Window::ColName)->text(), "Acme");
    EXPECT_TRUE(GridCells::CheckCell(w->grdCompanies, 0, Window::ColPrint));
    // The suggested first number is the last used number plus one: Acme's 100 gives 101, and
    // Bolt's null LastUsedCheck gives 1.
    EXPECT_EQ(GridCells::NumberCell(w->grdCompanies, 0, Window::ColFirst), 101);
    EXPECT_EQ(GridCells::NumberCell(w->grdCompanies, 1, Window::ColFirst), 1);
    EXPECT_EQ(w->grdCompanies->item(2, Window::ColName)->text(), "9 is invalid");
    EXPECT_FALSE(w->grdCompanies->item(2, Window::ColPrint)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(w->lstPrinters->currentText(), PrintDevices::PdfPrinterName());

    // Bolt unticked, Acme from a number typed in the grid.
    GridCells::SetCheckCell(w->grdCompanies, 1, Window::ColPrint, false);
    // The typed 250 replaces the suggested 101. With Acme's single check printed from 250, its
    // LastUsedCheck ends at 250.
    GridCells::SetNumberCell(w->grdCompanies, 0, Window::ColFirst, 250);
    // pdfPath sends the PDF printer's output to a file in the test database folder, so the test
    // can read it.
    w->pdfPath = db.Folder() + "/checks.pdf";
    w->Cmd[0]->click();
    // Settle runs queued events, which lets the window close after printing.
    Settle();
    EXPECT_EQ(ChildWindow::Find(pr5PrintChecks::WindowName), nullptr);
    // No message at all means the print ran without any question or error.
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(
        db.Rows("SELECT CompanyNumber, coalesce(LastUsedCheck, -1) FROM Company ORDER BY CompanyNumber"),
        (QList<QVariantList>{{1, 250}, {2, -1}})); // Bolt's stays null
    EXPECT_EQ(Step(), 5);
    QFile pdf(db.Folder() + "/checks.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_EQ(TolvarGlobal::GetSetting("Tolvar", "Printers", "Print Payroll Checks"),
              PrintDevices::PdfPrinterName());
}
} // namespace

namespace {
// Numbering from below the last used number asks first; No prints nothing. Another program's
// run lock refuses the printing with its holder named.
TEST_F(PrintChecksWindowTest, ReusedNumbersAreAskedAndAnotherProgramsLockRefuses) {
    // Last used number 1006, so a start of 706 falls below it.
    db.Exec("INSERT INTO Company (CompanyNumber, Name, LastUsedCheck) VALUES (1, 'Acme', 1006)");
    SetStep(3);
    Check(PaidEmployee(), 1);
    TolvarGlobal::SaveSetting("Tolvar", "Printers", "Print Payroll Checks", PrintDevices::PdfPrinterName());

    Window* w = pr5PrintChecks::Open();
    GridCells::SetNumberCell(w->grdCompanies, 0, Window::ColFirst, 706);
    w->pdfPath = db.Folder() + "/checks.pdf";
    // The presenter answers No to the question it is asked.
    db.Presenter().answers = {MsgAnswer::No};
    w->Cmd[0]->click();
    Settle();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    // The question spans from the typed start to the last used number: 706 to 1006.
    EXPECT_EQ(db.Presenter().shown[0].text,
              "Check numbers 706 to 1006 were used before. Number from 706 anyway?");
    // Declining leaves LastUsedCheck at 1006 and writes no PDF.
    EXPECT_EQ(db.Scalar("SELECT LastUsedCheck FROM Company").toInt(), 1006);
    EXPECT_FALSE(QFile::exists(db.Folder() + "/checks.pdf"));

    // A RunLock row with another MachineId and the current UTC time stands for another program's
    // lock that is still live.
    db.Exec("INSERT INTO RunLock (Id, UserName, HostName, MachineId, Program, ProcessId, ProcessStart, Step, "
            "Since) VALUES (1, 'ann', 'payroll-2', 'other', 'tolvar', 42, 0, 'Payroll Update', ?)",
            {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    db.Presenter().shown.clear();
    // 1007 is above the last used number, so no reuse question is asked and the only message is
    // the lock refusal.
    GridCells::SetNumberCell(w->grdCompanies, 0, Window::ColFirst, 1007);
    w->Cmd[0]->click();
    Settle();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    // The time in the message varies, so only the part naming the user and host is checked.
    EXPECT_TRUE(db.Presenter().shown[0].text.startsWith("Payroll processing by ann on payroll-2 since "))
        << db.Presenter().shown[0].text.toStdString();
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::OK);
    // The refusal leaves the step at 3 and every check unnumbered.
    EXPECT_EQ(Step(), 3);
    EXPECT_TRUE(db.Scalar("SELECT CheckNumber FROM prChecks").isNull());
}
} // namespace
