/*
 * Drives the company and department windows end to end. CompanyDepartment dispatches numbered
 * buttons through cmdCompanyDepartment_Click: 0 adds a company, 1 removes one, 2 adds a
 * department, 3 moves, 4 removes, 6 edits a department and 7 edits a company. These open
 * CompanyDetail or DepartmentDetail as child windows, the MoveDpt dialog, or removal questions.
 * Detail windows close after a successful cmdSave_Click; after a refused save they stay open and
 * ChildWindow::Find still returns them. Each message goes to the database's presenter, whose
 * queued answers decide every question.
 */
#include "testkit/WindowTestKit.h"

#include "testkit/TestDatabase.h"
#include "windows/masters/CompanyDepartment.h"
#include "windows/masters/CompanyDetail.h"
#include "windows/masters/DepartmentDetail.h"
#include "windows/masters/MoveDpt.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Adds a company through the list window's "Add New Company" and the detail window.
void AddCompanyByWindow(CompanyDepartment& list, int number, const QString& name) {
    // Button 0 opens an empty CompanyDetail in adding mode.
    list.cmdCompanyDepartment_Click(0);
    auto* detail = dynamic_cast<CompanyDetail*>(ChildWindow::Find("CompanyDetail"));
    // An ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->Adding());
    Type(detail, "txtCompanyNumber", QString::number(number));
    Type(detail, "txtName", name);
    Type(detail, "txtFiscalYearEnd", "12");
    Type(detail, "txtCurrentFiscalYear", "2026");
    // Year end 12 and year 2026 lie within the ranges the fiscal year fields accept.
    detail->cmdSave_Click();
}
} // namespace

TEST(CompanyWindows, AddEditMoveAndRemoveThroughTheWindows) {
    TestDatabase db;
    CloseWindows closer;
    auto* list = new CompanyDepartment;
    EXPECT_EQ(list->windowTitle(), "Companies and Departments");
    // Saving each company closes its detail window, so the second add opens a new one.
    AddCompanyByWindow(*list, 7, "Acme Tools");
    AddCompanyByWindow(*list, 8, "Beta Works");
    EXPECT_EQ(ChildWindow::Find("CompanyDetail"), nullptr);
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name, FiscalYearEnd FROM Company ORDER BY CompanyNumber"),
              QList<QVariantList>(
                  {{7, "Acme Tools" + QString(40, ' '), 12}, {8, "Beta Works" + QString(40, ' '), 12}}));
    ASSERT_EQ(list->lstCompanies->count(), 2);
    // List entries show the number in three digits with leading zeros: 7 becomes "007".
    EXPECT_TRUE(list->lstCompanies->item(0)->text().startsWith("007 : Acme Tools"));

    // Editing keeps the number: its field is disabled.
    ChooseKey(list->lstCompanies, 7);
    // With company 7 chosen, button 7 opens it for editing.
    list->cmdCompanyDepartment_Click(7);
    auto* company = dynamic_cast<CompanyDetail*>(ChildWindow::Find("CompanyDetail"));
    ASSERT_NE(company, nullptr);
    EXPECT_FALSE(company->Adding());
    EXPECT_EQ(TextOf(company, "txtName"), "Acme Tools");
    EXPECT_FALSE(company->txtCompanyNumber->Enabled());
    // The number field is disabled, so the typed 99 is never saved and the row keeps number 7.
    Type(company, "txtCompanyNumber", "99");
    Type(company, "txtCity", "Boise");
    company->cmdSave_Click();
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, City FROM Company WHERE City LIKE 'Boise%'"),
              QList<QVariantList>({{7, "Boise" + QString(45, ' ')}}));

    // A department for company 7, then moved to company 8.
    ChooseKey(list->lstCompanies, 7);
    // Button 2 opens a new department for the chosen company, with the company's number and name
    // filled in.
    list->cmdCompanyDepartment_Click(2);
    auto* department = dynamic_cast<DepartmentDetail*>(ChildWindow::Find("DepartmentDetail"));
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(department->lblCompanyName->text(), "Acme Tools");
    EXPECT_EQ(TextOf(department, "txtCompanyNumber"), "7");
    Type(department, "txtDepartmentNumber", "5");
    Type(department, "txtName", "Shipping");
    Type(department, "txtZip", "83702");
    department->cmdSave_Click();
    EXPECT_EQ(db.Rows("SELECT \"Company Number\", Zip FROM Department WHERE \"Department Number\" = 5"),
              QList<QVariantList>({{7, 83702.0}}));
    ASSERT_EQ(list->lstDepartments->count(), 1);
    EXPECT_EQ(list->lstDepartments->item(0)->text(), "005 Shipping");

    ChooseKey(list->lstDepartments, 5);
    MoveDpt move(5, list);
    EXPECT_EQ(move.lblDepartment->text(), "5:Shipping");
    // A save before any target company is chosen is refused with a message.
    move.cmdSave_Click();
    EXPECT_EQ(db.Presenter().shown.last().text, "You must select and Company.");
    ChooseKey(move.lstCompanies, 8);
    move.cmdSave_Click();
    // Once a company is chosen, the save accepts the dialog.
    EXPECT_EQ(move.result(), QDialog::Accepted);
    EXPECT_EQ(db.Scalar("SELECT \"Company Number\" FROM Department").toInt(), 8);

    // Company 8 now has a department and cannot go; company 7 can.
    ChooseKey(list->lstCompanies, 8);
    // A company that still has departments is refused removal with a message before any question
    // is asked.
    list->cmdCompanyDepartment_Click(1);
    EXPECT_TRUE(db.Presenter().shown.last().text.startsWith("You must Move or Remove all Departments"));
    ChooseKey(list->lstDepartments, 5);
    // Removing a department asks twice; both answers are Yes.
    db.Presenter().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    list->cmdCompanyDepartment_Click(4);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Department").toInt(), 0);
    EXPECT_EQ(list->lstDepartments->count(), 0);
    ChooseKey(list->lstCompanies, 7);
    db.Presenter().answers = {MsgAnswer::Yes};
    list->cmdCompanyDepartment_Click(1);
    EXPECT_EQ(db.Rows("SELECT CompanyNumber FROM Company"), QList<QVariantList>({{8}}));
    EXPECT_EQ(list->lstCompanies->count(), 1);
}

// The window asks before a removal: a department twice, a company once, each still-named one
// first with its counts; No (also Enter's default) to any question keeps it.
TEST(CompanyWindows, RemovalAsksFirstAndNoKeepsTheRow) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 7}, {"Name", "Acme"}});
    db.Insert("Company", {{"CompanyNumber", 8}, {"Name", "Beta"}});
    db.Insert("Department", {{"Department Number", 5}, {"Company Number", 8}, {"Name", "Shipping"}});
    db.Insert("Department", {{"Department Number", 6}, {"Company Number", 8}, {"Name", "Office"}});
    // Two pay lines and one transaction name company 7 and department number 6, so the removal
    // questions for both give these counts first.
    for (int i = 0; i < 2; ++i)
        db.Insert("PayRates", {{"EmployeeNumber", i + 1}, {"CompanyNumber", 7}, {"DepartmentNumber", 6}});
    db.Insert("prTrans", {{"EmployeeNumber", 1}, {"CompanyNumber", 7}, {"DepartmentNumber", 6}});
    auto* list = new CompanyDepartment;
    const QString named = "2 employee pay lines and 1 transaction of the current payroll run still name %1; "
                          "they will not be changed. Remove %1 anyway?";
    const QString certain = "Are you absolutely certain you want to Remove this Department?";
    struct Case {
        int button, company, department;
        QList<int> answers;
        QStringList asked;
        const char* table;
        int left; // rows of the table afterwards
    };
    // The cases run in order on one database, so each starts from what the earlier ones left.
    // Department 5 goes in the third case, so after the fourth only department 6 remains. Company
    // 7 is asked about with the counts of the rows naming it before the usual question.
    const Case cases[] = {
        {4, 8, 5, {MsgAnswer::No}, {"Do you really want to remove Department #005?"}, "Department", 2},
        {4,
         8,
         5,
         {MsgAnswer::Yes, MsgAnswer::No},
         {"Do you really want to remove Department #005?", certain},
         "Department",
         2},
        {4,
         8,
         5,
         {MsgAnswer::Yes, MsgAnswer::Yes},
         {"Do you really want to remove Department #005?", certain},
         "Department",
         1},
        {4,
         8,
         6,
         {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No},
         {named.arg("Department #006"), "Do you really want to remove Department #006?", certain},
         "Department",
         1},
        {1, 7, 0, {MsgAnswer::No}, {named.arg("Company #007")}, "Company", 2},
        {1,
         7,
         0,
         {MsgAnswer::Yes, MsgAnswer::Yes},
         {named.arg("Company #007"), "Do you really want to remove Company #007?"},
         "Company",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.join(" / ").toStdString());
        // Reloads the companies so the list matches the rows removed in earlier cases.
        list->LoadCompanies();
        ChooseKey(list->lstCompanies, c.company);
        if (c.department) ChooseKey(list->lstDepartments, c.department);
        // Clears earlier messages so that only this case's questions are compared.
        db.Presenter().shown.clear();
        db.Presenter().answers = c.answers;
        list->cmdCompanyDepartment_Click(c.button);
        QStringList asked;
        for (const auto& shown : db.Presenter().shown) {
            asked << shown.text;
            // Every removal question is critical, with Yes and No, and No as the default.
            EXPECT_EQ(shown.buttons, MsgStyle::CriticalYesNo | MsgStyle::DefaultButton2);
            // The title follows the button: 1 removes a company, 4 a department.
            EXPECT_EQ(shown.title, c.button == 1 ? "Company Table" : "Department Table");
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toInt(), c.left);
    }
    // Each question is written to the Error Log with its answer, under the removal's name.
    EXPECT_EQ(
        db.Rows("SELECT \"Module/Procedure\", Result FROM \"Error Log\" WHERE \"Application Message\" = "
                "'Do you really want to remove Company #007?'"),
        (QList<QVariantList>{{"CompanyMaintenance_RemoveCompany", MsgAnswer::Yes}}));
    // The "certain" question was asked in three cases, and its log rows carry the department
    // removal's procedure name.
    EXPECT_EQ(
        db.Scalar("SELECT DISTINCT \"Module/Procedure\" FROM \"Error Log\" WHERE \"Application Message\" = "
                  "?",
                  {certain}),
        "CompanyMaintenance_RemoveDepartment");
}

TEST(CompanyWindows, CommandsWithoutAChoiceAreRefused) {
    TestDatabase db;
    CloseWindows closer;
    // No company or department is chosen, so each command is refused with one message titled
    // "Brenmar". Button 0, add company, needs no choice and is not among these cases.
    auto* list = new CompanyDepartment;
    const QList<QPair<int, QString>> cases = {{1, "You must select an Company to remove."},
                                              {2, "You must select a Company to which to add a Department."},
                                              {3, "You must select a Department to move."},
                                              {4, "You must select a Department to remove."},
                                              {6, "You must select a Department to edit."},
                                              {7, "You must select an Company to edit."}};
    for (const auto& [button, text] : cases) {
        db.Presenter().shown.clear();
        list->cmdCompanyDepartment_Click(button);
        ASSERT_EQ(db.Presenter().shown.size(), 1) << button;
        EXPECT_EQ(db.Presenter().shown[0].text, text);
        EXPECT_EQ(db.Presenter().shown[0].title, "Brenmar");
    }
}

TEST(CompanyWindows, DuplicateNumbersKeepTheDetailWindowOpenWithTheEntries) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 7}, {"Name", "Acme"}});
    db.Insert("Company", {{"CompanyNumber", 8}, {"Name", "Beta"}});
    db.Insert("Department", {{"Department Number", 5}, {"Company Number", 7}, {"Name", "Shipping"}});
    auto* list = new CompanyDepartment;
    // Number 7 is already taken, so the save is refused and the detail window stays open with the
    // typed entries.
    AddCompanyByWindow(*list, 7, "Second Acme");
    auto* company = dynamic_cast<CompanyDetail*>(ChildWindow::Find("CompanyDetail"));
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(db.Presenter().shown.last().text, "Duplicate Company Number... Re-enter.");
    EXPECT_EQ(db.Presenter().shown.last().title, "Company Detail");
    EXPECT_EQ(TextOf(company, "txtName"), "Second Acme");
    // Changing only the number lets the same window save and close.
    Type(company, "txtCompanyNumber", "9");
    company->cmdSave_Click();
    EXPECT_EQ(ChildWindow::Find("CompanyDetail"), nullptr);
    EXPECT_EQ(db.Scalar("SELECT TRIM(Name) FROM Company WHERE CompanyNumber = 9").toString(), "Second Acme");

    ChooseKey(list->lstCompanies, 9);
    list->cmdCompanyDepartment_Click(2);
    auto* department = dynamic_cast<DepartmentDetail*>(ChildWindow::Find("DepartmentDetail"));
    ASSERT_NE(department, nullptr);
    // Department 5 already exists under company 7, yet 5 under company 9 is still refused as a
    // duplicate, so department numbers are checked across all companies.
    Type(department, "txtDepartmentNumber", "5");
    Type(department, "txtName", "Receiving");
    department->cmdSave_Click();
    EXPECT_EQ(db.Presenter().shown.last().text, "Duplicate Department Number... Re-enter.");
    EXPECT_EQ(db.Presenter().shown.last().title, "Department Detail");
    EXPECT_EQ(ChildWindow::Find("DepartmentDetail"), department);
    EXPECT_EQ(TextOf(department, "txtName"), "Receiving");
}

TEST(CompanyWindows, FiscalYearFieldsRefuseOutOfRangeValues) {
    TestDatabase db;
    CloseWindows closer;
    // No company is given, so the window opens in adding mode.
    auto* company = new CompanyDetail(std::nullopt);
    struct Case {
        Vantry* field;
        const char* text;
        const char* refusal; // nullptr: accepted
    };
    const Case cases[] = {
        {company->txtFiscalYearEnd, "0", nullptr},
        {company->txtFiscalYearEnd, "12", nullptr},
        {company->txtFiscalYearEnd, "13", "Invalid Fiscal Year End value.  Must be between 0 and 12"},
        {company->txtCurrentFiscalYear, "2999", nullptr},
        {company->txtCurrentFiscalYear, "3000", "Invalid Current Fiscal Year"},
    };
    for (const Case& c : cases) {
        db.Presenter().shown.clear();
        c.field->SetText(c.text);
        // Field_LostFocus returns true when the value is accepted and shows one message when it
        // refuses. The bounds are 0 to 12 for the fiscal year end and at most 2999 for the current
        // year.
        EXPECT_EQ(company->Field_LostFocus(c.field), c.refusal == nullptr) << c.text;
        if (c.refusal) {
            ASSERT_EQ(db.Presenter().shown.size(), 1);
            EXPECT_EQ(db.Presenter().shown[0].text, c.refusal);
        } else {
            EXPECT_TRUE(db.Presenter().shown.isEmpty()) << c.text;
        }
    }
    // A save with a refused year stores nothing and keeps the window.
    Type(company, "txtCompanyNumber", "3");
    company->cmdSave_Click();
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Company").toInt(), 0);
    EXPECT_EQ(ChildWindow::Find("CompanyDetail"), company);
}

// A click or the arrow keys on the company list show that company's departments.
TEST(CompanyWindows, ChoosingACompanyByMouseOrKeyboardShowsItsDepartments) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "Beta"}});
    db.Insert("Department", {{"Department Number", 10}, {"Company Number", 1}, {"Name", "Shipping"}});
    auto* list = new CompanyDepartment;
    // The list is shown so item rectangles are laid out and the mouse click lands on the first
    // company.
    list->show();
    QListWidget* companies = list->lstCompanies;
    QTest::mouseClick(companies->viewport(), Qt::LeftButton, {},
                      companies->visualItemRect(companies->item(0)).center());
    ASSERT_EQ(list->lstDepartments->count(), 1);
    EXPECT_EQ(list->lstDepartments->item(0)->text(), "010 Shipping");
    // Down moves to company 2, which has no departments; Up returns to company 1.
    QTest::keyClick(companies, Qt::Key_Down);
    EXPECT_EQ(list->ChosenCompany(), 2);
    EXPECT_EQ(list->lstDepartments->count(), 0);
    QTest::keyClick(companies, Qt::Key_Up);
    EXPECT_EQ(list->lstDepartments->count(), 1);
}

// A department ZIP is kept as the number the column holds and shown again as typed; what
// cannot be kept is refused at SAVE with nothing stored, and letters never reach the field.
TEST(CompanyWindows, ADepartmentZipIsKeptAndShownAsTyped) {
    struct Case {
        const char* typed;
        QVariant stored; // invalid: refused, nothing stored
        const char* shownAgain;
    };
    // Nine digits, with or without the dash, are stored as one number and shown again as ZIP+4.
    // "02134" is shown with its leading zero again, while four digits or a partial extension are
    // refused.
    const Case cases[] = {{"55401-1234", 554011234.0, "55401-1234"},
                          {"554011234", 554011234.0, "55401-1234"},
                          {"02134", 2134.0, "02134"},
                          {"5540", QVariant(), ""},
                          {"55401-12", QVariant(), ""}};
    for (const Case& c : cases) {
        // A new database and new windows per case, so each save starts from Zip 0.
        TestDatabase db;
        CloseWindows closer;
        db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
        db.Insert("Department",
                  {{"Department Number", 5}, {"Company Number", 1}, {"Name", "Shipping"}, {"Zip", 0.0}});
        auto* window = new DepartmentDetail(1, 5);
        window->ShowChild();
        Type(window, "txtZip", QString::fromLatin1(c.typed));
        window->cmdSave_Click();
        const QVariant zip = db.Scalar("SELECT Zip FROM Department WHERE \"Department Number\" = 5");
        // Refused: one message, the window stays open, and the stored Zip is still 0.
        if (!c.stored.isValid()) {
            ASSERT_EQ(db.Presenter().shown.size(), 1) << c.typed;
            EXPECT_TRUE(db.Presenter().shown[0].text.contains("is not a ZIP code")) << c.typed;
            EXPECT_EQ(ChildWindow::Find("DepartmentDetail"), window) << c.typed;
            EXPECT_EQ(zip.toDouble(), 0.0) << c.typed;
            continue;
        }
        EXPECT_TRUE(db.Presenter().shown.isEmpty()) << c.typed;
        EXPECT_EQ(zip.toDouble(), c.stored.toDouble()) << c.typed;
        // A second window reads the stored number back, showing how it is formatted on display.
        auto* again = new DepartmentDetail(1, 5);
        EXPECT_EQ(TextOf(again, "txtZip"), QString::fromLatin1(c.shownAgain)) << c.typed;
        delete again;
    }
    // Typing: digits and the dash go in, letters do not.
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    db.Insert("Department", {{"Department Number", 5}, {"Company Number", 1}, {"Name", "Shipping"}});
    auto* window = new DepartmentDetail(1, 5);
    window->ShowChild();
    // The window must be active for setFocus to take effect.
    QApplication::setActiveWindow(window);
    window->txtZip->setFocus();
    // Keys go to the line edit inside the field; the letters "A" and "x" are dropped.
    QTest::keyClicks(window->txtZip->findChild<QWidget*>("txtBase"), "55A401-12x34");
    EXPECT_EQ(window->txtZip->Text().trimmed(), "55401-1234");
}
