// The list windows follow what the detail windows save through RecordNotice, and a detail
// window opens on the record it is given: no window reaches another by name or shared state.
#include "testkit/WindowTestKit.h"

#include "testkit/TestDatabase.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/CompanyDepartment.h"
#include "windows/masters/CompanyDetail.h"
#include "windows/masters/DepartmentDetail.h"
#include "windows/masters/Employee.h"
#include "windows/masters/Employees.h"
#include "windows/masters/PayToDate.h"
#include "windows/masters/TaxTableList.h"
#include "windows/masters/TaxTableOne.h"
#include "windows/masters/Union.h"
#include "windows/masters/Unions.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text().simplified();
    return rows;
}
} // namespace

// Each detail window is opened on its own (not from its list), so only the notice can tell the
// list; the list then shows the saved record, and the notice names its kind and key.
TEST(RecordNotice, ListWindowsShowWhatADetailWindowSaves) {
    struct Case {
        const char* what;
        RecordNotice::Kind kind;
        std::function<QListWidget*()> openList;
        std::function<void()> saveInDetail;
        QString shown; // a row the list shows afterwards, as its text starts
        QVariant key;  // the key the notice names
    };
    const QList<Case> cases = {
        {"employee", RecordNotice::Kind::Employee, [] { return (new Employees)->lstEmployees; },
         [] {
             Employee* window = Employee::Open(std::nullopt);
             ASSERT_NE(window, nullptr);
             Type(window, "txtEmployeeID", "E7");
             Type(window, "txtFirstName", "Jo");
             Type(window, "txtLastName", "Cole");
             Choose(window, "lstPayFrequency", "Weekly");
             Choose(window, "lstTaxableCode", "All Taxes");
             Choose(window, "lstMaritalStatus", "Single");
             window->cmdSave_Click();
         },
         "E7: Cole, Jo", 1},
        {"union", RecordNotice::Kind::Union, [] { return (new Unions)->lstUnions; },
         [] {
             Union* window = Union::Open(std::nullopt);
             ASSERT_NE(window, nullptr);
             Type(window, "txtName", "Teamsters");
             window->cmdSave_Click();
         },
         "Teamsters", 1},
        {"tax table", RecordNotice::Kind::TaxTable, [] { return OpenTaxTableList()->lstTaxtables; },
         [] {
             TaxTableOne* window = OpenTaxTableOne(QString());
             window->txtTaxCode->setText("NY");
             window->txtDescription->setText("New York");
             ASSERT_TRUE(window->cmdSave_Click());
             // An edited description shows too.
             window->txtDescription->setText("New York State");
             ASSERT_TRUE(window->cmdSave_Click());
         },
         "NY:New York State", "NY"},
        {"company", RecordNotice::Kind::Company, [] { return (new CompanyDepartment)->lstCompanies; },
         [] {
             auto* window = new CompanyDetail(std::nullopt);
             window->ShowChild();
             Type(window, "txtCompanyNumber", "7");
             Type(window, "txtName", "Acme Tools");
             window->cmdSave_Click();
         },
         "007 : Acme Tools", 7},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        CloseWindows closer;
        QListWidget* list = c.openList();
        list->window()->show();
        const QStringList before = Rows(list);
        QSignalSpy notices(&RecordNotice::Instance(), &RecordNotice::RecordChanged);
        c.saveInDetail();
        const QStringList after = Rows(list);
        EXPECT_TRUE(std::any_of(after.cbegin(), after.cend(),
                                [&](const QString& row) { return row.startsWith(c.shown); }))
            << c.what << ": " << after.join('|').toStdString()
            << " (before: " << before.join('|').toStdString() << ")";
        ASSERT_FALSE(notices.isEmpty()) << c.what;
        EXPECT_EQ(notices.last().at(0).value<RecordNotice::Kind>(), c.kind) << c.what;
        EXPECT_EQ(notices.last().at(1), c.key) << c.what;
    }
}

// A department saved in its own window shows in the chosen company's departments.
TEST(RecordNotice, TheDepartmentListShowsASavedDepartment) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    auto* list = new CompanyDepartment;
    ChooseKey(list->lstCompanies, 1);
    list->lstCompanies_Click();
    ASSERT_EQ(list->lstDepartments->count(), 0);
    auto* window = new DepartmentDetail(1, std::nullopt);
    ASSERT_TRUE(window->Loaded());
    window->ShowChild();
    Type(window, "txtDepartmentNumber", "5");
    Type(window, "txtName", "Shipping");
    window->cmdSave_Click();
    ASSERT_EQ(list->lstDepartments->count(), 1);
    EXPECT_EQ(list->lstDepartments->item(0)->data(Qt::UserRole).toInt(), 5);
}

// Each edit window shows the record it is given, never another's: two of each kind are stored
// and the second is asked for.
TEST(RecordNotice, AnEditWindowOpensOnTheRecordItIsGiven) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Employee", {{"EmployeeID", "A1"}, {"FirstName", "Ann"}, {"LastName", "Able"}});
    const int bob =
        int(db.Insert("Employee", {{"EmployeeID", "B2"}, {"FirstName", "Bob"}, {"LastName", "Baker"}}));
    db.Insert("UnionName", {{"Name", "Carpenters"}});
    const int teamsters = int(db.Insert("UnionName", {{"Name", "Teamsters"}}));
    for (int c : {1, 2})
        db.Insert("Company", {{"CompanyNumber", c}, {"Name", QStringLiteral("CO%1").arg(c)}});
    for (int d : {5, 6})
        db.Insert("Department",
                  {{"Department Number", d}, {"Company Number", 1}, {"Name", QStringLiteral("D%1").arg(d)}});
    db.Insert("TaxControl", {{"TaxCode", "FD"}, {"Description", "Federal"}});
    db.Insert("TaxControl", {{"TaxCode", "SS"}, {"Description", "Sample State"}});

    Employee* employee = Employee::Open(bob);
    ASSERT_NE(employee, nullptr);
    EXPECT_FALSE(employee->Adding());
    EXPECT_EQ(TextOf(employee, "txtEmployeeID"), "B2");
    EXPECT_EQ(employee->FullName(), "Bob Baker");
    Union* union_ = Union::Open(teamsters);
    ASSERT_NE(union_, nullptr);
    EXPECT_EQ(TextOf(union_, "txtName"), "Teamsters");
    auto* company = new CompanyDetail(2);
    EXPECT_EQ(TextOf(company, "txtName"), "CO2");
    delete company;
    auto* department = new DepartmentDetail(1, 6);
    EXPECT_EQ(TextOf(department, "txtName"), "D6");
    delete department;
    TaxTableOne* table = OpenTaxTableOne("SS");
    EXPECT_FALSE(table->Adding());
    EXPECT_EQ(table->txtDescription->text(), "Sample State");

    // The to-date window shows the employee the Employee window gives it, open or not.
    OpenPayToDate(bob);
    auto* toDate = qobject_cast<PayToDate*>(ChildWindow::Find("PayToDate"));
    ASSERT_NE(toDate, nullptr);
    toDate->Form_Activate();
    EXPECT_EQ(toDate->lstEmployees->currentData().toInt(), bob);
    OpenPayToDate(bob - 1);
    EXPECT_EQ(toDate->lstEmployees->currentData().toInt(), bob - 1);

    // An employee saved meanwhile joins its list, the chosen one staying chosen.
    Employee* added = Employee::Open(std::nullopt); // closes Bob's window, which has nothing unsaved
    ASSERT_NE(added, nullptr);
    Type(added, "txtEmployeeID", "C3");
    added->cmdSave_Click();
    const int carl =
        int(db.Scalar("SELECT EmployeeNumber FROM Employee WHERE TRIM(EmployeeID) = 'C3'").toLongLong());
    EXPECT_GE(toDate->lstEmployees->findData(carl), 0);
    EXPECT_EQ(toDate->lstEmployees->currentData().toInt(), bob - 1);
    OpenPayToDate(carl);
    EXPECT_EQ(toDate->lstEmployees->currentData().toInt(), carl);
}
