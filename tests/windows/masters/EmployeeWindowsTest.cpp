/*
 * Drives the Employee Maintenance windows against a fresh TestDatabase in each test or case,
 * checking what the windows show, what the message presenter records and which rows reach the
 * Employee table. Windows are opened through Employee::Open, the Employees list buttons or
 * cmdPayRates, filled with Type and Choose, and then SAVE is pressed. The presenter's shown list
 * records each message, and its answers list scripts the replies to questions. A CloseWindows
 * object lives for the scope of each test or case. Employee::Instance returning null is how a test
 * sees that a save closed the window.
 */
#include "testkit/WindowTestKit.h"

#include "testkit/TestDatabase.h"
#include "windows/masters/Employee.h"
#include "windows/masters/Employees.h"
#include "windows/masters/Payrates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The Employee window fills its federal tax list from these rows: the two added in
// AddThenEditAnEmployee give that list its count of 2.
void AddTaxTable(TestDatabase& db, const QString& code, const QString& description) {
    db.Insert("TaxControl", {{"TaxCode", code}, {"Description", description}});
}
} // namespace

// Opening an employee number with no row returns null. It shows exactly one critical message
// titled Employee Maintenance and leaves no Employee child window behind.
TEST(EmployeeWindows, EmployeeNotFoundClosesTheWindow) {
    TestDatabase db;
    CloseWindows closer;
    EXPECT_EQ(Employee::Open(999), nullptr);
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].text, "Employee not found.");
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::Critical);
    EXPECT_EQ(db.Presenter().shown[0].title, "Employee Maintenance");
    EXPECT_EQ(ChildWindow::Find("Employee"), nullptr);
}

// EDIT with nothing chosen in the empty list is refused with one message, and no Employee window
// opens.
TEST(EmployeeWindows, EditWithoutAChoiceIsRefused) {
    TestDatabase db;
    CloseWindows closer;
    auto* list = new Employees;
    list->cmdEdit_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].text, "No Employee Selected");
    EXPECT_EQ(ChildWindow::Find("Employee"), nullptr);
}

// Adds an employee through the list's ADD, with "<none>" state and local tables and no
// union, then edits it: every value shows again and is stored once.
TEST(EmployeeWindows, AddThenEditAnEmployee) {
    TestDatabase db;
    CloseWindows closer;
    AddTaxTable(db, "FD", "Federal");
    AddTaxTable(db, "ID", "Idaho");
    db.Insert("UnionName", {{"Name", "Teamsters"}});
    auto* list = new Employees;
    list->cmdAdd_Click();
    auto* window = Employee::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Adding());
    EXPECT_FALSE(window->cmdCheckHistory->isEnabled());
    EXPECT_FALSE(window->cmdToDate->isEnabled());
    EXPECT_EQ(TextOf(window, "txtAdditionalFederalTax"), "0");
    EXPECT_EQ(window->lstUnions->itemText(0), "");
    EXPECT_EQ(window->lstStateTax->itemText(0), "<none>");
    EXPECT_EQ(window->lstLocalTax->itemText(0), "<none>");
    EXPECT_EQ(window->lstFederalTax->count(), 2);

    Type(window, "txtEmployeeID", "E100");
    Type(window, "txtFirstName", "Mary");
    Type(window, "txtLastName", "Baker");
    // Masked fields take digits only. The mask punctuation appears in the stored values, as r[2]
    // and r[3] show below.
    Type(window, "mskSocialSecurity", "123456789");
    Type(window, "mskHomePhone", "2085550100");
    Choose(window, "lstPayFrequency", "Weekly");
    Choose(window, "lstTaxableCode", "All Taxes");
    Choose(window, "lstMaritalStatus", "Single");
    // The states list shows text but carries a code as data, so the test finds the row whose data
    // is "ID" and chooses that row's text.
    Choose(window, "lstStates", window->lstStates->itemText(window->lstStates->findData("ID")));
    window->lstUnions->setCurrentIndex(0);
    window->lstFederalTax->setCurrentIndex(window->lstFederalTax->findData("FD"));
    window->lstStateTax->setCurrentIndex(0);
    window->lstLocalTax->setCurrentIndex(0);
    Choose(window, "lstFederalDependents", "2");
    Choose(window, "lstStateDependents", "99");
    Type(window, "txtAdditionalFederalTax", "12.50");
    window->findChild<QDateEdit*>("dtHireDate")->setDate(QDate(2024, 3, 15));
    // A save that succeeds closes the window, which the next line checks through Instance.
    window->cmdSave_Click();
    EXPECT_EQ(Employee::Instance(), nullptr);

    const QList<QVariantList> rows = db.Rows("SELECT EmployeeNumber, TRIM(EmployeeID), SocialSecurity, "
                                             "HomePhone, TRIM(WorkPhone), State, PayFrequency, "
                                             "TaxableCode, MarriageStatus, UnionCode, FederalTaxCode, "
                                             "StateTaxCode, LocalTaxCode, FederalDependents, "
                                             "StateDependents, AdditionalFederalTax, HireDate FROM Employee");
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& r = rows[0];
    EXPECT_EQ(r[1], "E100");
    EXPECT_EQ(r[2], "123-45-6789");
    EXPECT_EQ(r[3], "(208) 555-0100");
    EXPECT_EQ(r[4], ""); // nothing typed in the masked work phone
    EXPECT_EQ(r[5], "ID");
    EXPECT_EQ(r[6], 9);
    EXPECT_EQ(r[7], "4");
    EXPECT_EQ(r[8], "S");
    EXPECT_EQ(r[9], 0);
    EXPECT_EQ(r[10], "FD");
    EXPECT_EQ(r[11], "0");
    EXPECT_EQ(r[12], "0");
    EXPECT_EQ(r[13], 2);
    EXPECT_EQ(r[14], 99);
    // The amount is stored scaled by 10000: 12.50 becomes 125000.
    EXPECT_EQ(r[15], 125000);
    EXPECT_EQ(r[16], "2024-03-15");

    // The list shows the new employee; editing it shows every value again.
    ASSERT_EQ(list->lstEmployees->count(), 1);
    EXPECT_TRUE(list->lstEmployees->item(0)->text().startsWith("E100: Baker, Mary"));
    list->lstEmployees->setCurrentRow(0);
    list->cmdEdit_Click();
    window = Employee::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Adding());
    EXPECT_EQ(window->EmployeeNumber(), r[0].toInt());
    EXPECT_EQ(window->FullName(), "Mary Baker");
    EXPECT_EQ(window->EmployeeID(), "E100");
    EXPECT_EQ(TextOf(window, "mskSocialSecurity"), "123-45-6789");
    EXPECT_EQ(window->lstPayFrequency->currentText(), "Weekly");
    EXPECT_EQ(window->lstTaxableCode->currentText(), "All Taxes");
    EXPECT_EQ(window->lstStateTax->currentText(), "<none>");
    EXPECT_EQ(window->lstUnions->currentIndex(), 0);
    EXPECT_EQ(window->findChild<QComboBox*>("lstStateDependents")->currentText(), "99");
    EXPECT_EQ(TextOf(window, "txtAdditionalFederalTax"), "12.50");
    EXPECT_EQ(window->findChild<QDateEdit*>("dtHireDate")->date(), QDate(2024, 3, 15));

    Choose(window, "lstPayFrequency", "Bi-Weekly");
    window->lstUnions->setCurrentIndex(window->lstUnions->findText("Teamsters"));
    Type(window, "txtMiddleName", "Ann");
    window->cmdSave_Click();
    // The second SAVE updates the same row, so the count stays 1. Bi-Weekly gives code 7, and
    // Teamsters, the only UnionName row, gives union code 1.
    EXPECT_EQ(db.Rows("SELECT COUNT(*), PayFrequency, UnionCode, TRIM(MiddleName) FROM Employee"),
              QList<QVariantList>({{1, 7, 1, "Ann"}}));
}

TEST(EmployeeWindows, EveryPayFrequencyAndTaxableCodeIsStored) {
    TestDatabase db;
    CloseWindows closer;
    // Each pay-frequency text paired with the code it must be stored as. Code 8 has no entry here.
    const QList<QPair<QString, int>> frequencies = {{"Terminated", 0},
                                                    {"Monthly 1st week", 1},
                                                    {"Monthly 2nd week", 2},
                                                    {"Monthly 3rd week", 3},
                                                    {"Monthly 4th week", 4},
                                                    {"Semi-Monthly 1st & 3rd weeks", 5},
                                                    {"Semi-Monthly 2nd & 4th weeks", 6},
                                                    {"Bi-Weekly", 7},
                                                    {"Weekly", 9}};
    const QStringList taxable = {"No Tax", "FICA Only", "State/Local Only", "FICA/Federal Only", "All Taxes"};
    for (int i = 0; i < frequencies.size(); ++i) {
        Employee* window = Employee::Open(std::nullopt);
        ASSERT_NE(window, nullptr);
        Type(window, "txtEmployeeID", QStringLiteral("E%1").arg(i));
        Choose(window, "lstPayFrequency", frequencies[i].first);
        // i % 5 cycles through the taxable codes, and the code is stored as the index in text
        // form. For example, i = 7 gives "State/Local Only", stored as "2".
        Choose(window, "lstTaxableCode", taxable[i % taxable.size()]);
        Choose(window, "lstMaritalStatus", "Married");
        window->cmdSave_Click();
        ASSERT_EQ(Employee::Instance(), nullptr);
        // The pattern requires a space after the ID. The stored EmployeeID must carry one for the
        // row to match, and the space also keeps "E1" from matching any longer ID.
        EXPECT_EQ(db.Rows("SELECT PayFrequency, TaxableCode FROM Employee WHERE EmployeeID LIKE ?",
                          {QStringLiteral("E%1 %").arg(i)}),
                  QList<QVariantList>({{frequencies[i].second, QString::number(i % taxable.size())}}))
            << frequencies[i].first.toStdString();
    }
}

// PAY RATES on a new employee stores it first; the pay-rate window opens on it and a later
// SAVE changes the same row.
TEST(EmployeeWindows, PayRatesSavesANewEmployeeFirst) {
    TestDatabase db;
    CloseWindows closer;
    Employee* window = Employee::Open(std::nullopt);
    ASSERT_NE(window, nullptr);
    Type(window, "txtEmployeeID", "E7");
    Type(window, "txtFirstName", "Jo");
    Type(window, "txtLastName", "Cole");
    Choose(window, "lstPayFrequency", "Weekly");
    Choose(window, "lstTaxableCode", "All Taxes");
    Choose(window, "lstMaritalStatus", "Single");
    // PAY RATES on an unsaved employee stores it first. The window then leaves adding mode and
    // holds the new number, and Payrates opens on that number with the name in its title.
    window->cmdPayRates->click();
    EXPECT_FALSE(window->Adding());
    const int number = db.Scalar("SELECT EmployeeNumber FROM Employee").toInt();
    EXPECT_EQ(window->EmployeeNumber(), number);
    EXPECT_EQ(window->FullName(), "Jo Cole");
    auto* rates = qobject_cast<Payrates*>(ChildWindow::Find("Payrates"));
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->EmployeeNumber(), number);
    EXPECT_TRUE(rates->windowTitle().endsWith("Jo Cole"));
    // Because the employee is already stored, this SAVE updates the row, so the count stays 1.
    window->cmdSave_Click();
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Employee").toInt(), 1);
}

// Return in an open drop-down list picks the row under the cursor; it neither saves nor
// closes the window (Return elsewhere still presses SAVE).
TEST(EmployeeWindows, ReturnInAnOpenListOnlyPicksItsItem) {
    TestDatabase db;
    CloseWindows closer;
    Employee* window = Employee::Open(std::nullopt);
    ASSERT_NE(window, nullptr);
    // The popup and its key clicks need the window shown and active.
    window->show();
    QApplication::setActiveWindow(window);
    Type(window, "txtEmployeeID", "E9");
    QComboBox* list = window->lstPayFrequency;
    list->setFocus();
    list->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QWidget* rows = list->view();
    // Down moves the highlight in the popup's view. The row read back afterwards, not a fixed
    // number, is what Return must choose.
    QTest::keyClick(rows, Qt::Key_Down);
    const int highlighted = list->view()->currentIndex().row();
    ASSERT_GE(highlighted, 0);
    QTest::keyClick(rows, Qt::Key_Return);
    // Return closed the popup and chose the highlighted row. The window stays open, no message was
    // shown and nothing was stored.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(list->currentIndex(), highlighted);
    EXPECT_EQ(Employee::Instance(), window);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Employee").toInt(), 0);
}

// A new employee without the entries the run needs is stored only after a question that
// names them; No keeps the window open with nothing stored.
TEST(EmployeeWindows, ANewEmployeeWithoutPayEntriesIsSavedOnlyWhenTheClerkSaysSo) {
    // Chosen holds list-name and row-text pairs. Answer is the scripted reply, and stored is the
    // expected Employee row count.
    struct Case {
        QStringList chosen; // list name, row text, ...
        int answer;
        QString question; // empty: no question
        int stored;
    };
    // The question names only the missing entries among Pay Frequency, Taxable Code and Marital
    // Status, using "it" for one and "them" for more. "Terminated" and "No Tax" still count as
    // chosen, so the last case asks nothing and stores the row even though the scripted answer is
    // No.
    const QList<Case> cases = {
        {{},
         MsgAnswer::No,
         "The new employee has no Pay Frequency, Taxable Code or Marital Status yet; the payroll run "
         "needs them to pay and tax the employee. Save the employee anyway?",
         0},
        {{"lstPayFrequency", "Weekly", "lstTaxableCode", "All Taxes"},
         MsgAnswer::No,
         "The new employee has no Marital Status yet; the payroll run needs it to pay and tax the "
         "employee. Save the employee anyway?",
         0},
        {{"lstPayFrequency", "Weekly"},
         MsgAnswer::Yes,
         "The new employee has no Taxable Code or Marital Status yet; the payroll run needs them to "
         "pay and tax the employee. Save the employee anyway?",
         1},
        {{"lstPayFrequency", "Terminated", "lstTaxableCode", "No Tax", "lstMaritalStatus", "Single"},
         MsgAnswer::No,
         QString(),
         1},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        CloseWindows closer;
        Employee* window = Employee::Open(std::nullopt);
        ASSERT_NE(window, nullptr);
        Type(window, "txtEmployeeID", "E1");
        // Walks the pairs. The i + 1 bound drops a trailing name that has no row text.
        for (int i = 0; i + 1 < c.chosen.size(); i += 2)
            Choose(window, c.chosen[i].toLatin1().constData(), c.chosen[i + 1]);
        db.Presenter().answers = {c.answer};
        window->cmdSave_Click();
        if (c.question.isEmpty()) {
            EXPECT_TRUE(db.Presenter().shown.isEmpty()) << c.chosen.join(',').toStdString();
        } else {
            ASSERT_EQ(db.Presenter().shown.size(), 1) << c.chosen.join(',').toStdString();
            EXPECT_EQ(db.Presenter().shown[0].text, c.question);
            // Only the low three bits of the button style are compared with YesNo, so other flags
            // set alongside them do not matter.
            EXPECT_EQ(db.Presenter().shown[0].buttons & 7, MsgStyle::YesNo);
        }
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Employee").toInt(), c.stored)
            << c.chosen.join(',').toStdString();
        // The window stays open exactly when nothing was stored.
        EXPECT_EQ(Employee::Instance() != nullptr, c.stored == 0);
    }
}
