/*
 * Builds the employee master window: a left column of identity and contact fields, a right column
 * of the hire date and coded pick lists, and a row for each of three tax jurisdictions. Each field
 * is tagged with an Employee column so that Lathmere can move it to and from a Record. Form_Load
 * fills the pick lists and, for an existing employee, the fields; Open reuses a window open on the
 * same employee and discards a new one whose row could not be read. SaveEmployee is the single
 * write path: it checks the ID, checks a new employee's missing pay entries, stores the row, then
 * remembers the name and ID that the buttons pass on.
 */
#include "windows/masters/Employee.h"

#include "Vantry.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/database/Record.h"
#include "engine/masters/EmployeeMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/FormBinding.h"
#include "windows/forms/PickListControls.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/DirectDepositAccounts.h"
#include "windows/masters/EmployeeAdjustments.h"
#include "windows/masters/MasterForm.h"
#include "windows/masters/PayToDate.h"
#include "windows/masters/Payrates.h"
#include "windows/reports/ReportDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using MasterForm::Field;

namespace {
const QString kTable = QStringLiteral("Employee");

// The combo boxes made here start empty and Form_Load fills them; the Tag property names the
// column the selection is moved to.
QComboBox* NewPickList(QWidget* parent, const char* name, const char* tag) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setProperty("Tag", QLatin1String(tag));
    return list;
}

// A masked entry: the mask's '#' positions take digits.
QLineEdit* NewMasked(QWidget* parent, const char* name, const char* tag, const char* mask) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setProperty("Tag", QLatin1String(tag));
    // Each '#' becomes the input-mask digit character and ";_" shows blanks as underscores, so
    // "###-##-####" becomes "999-99-9999;_".
    edit->setInputMask(QString::fromLatin1(mask).replace(QLatin1Char('#'), QLatin1Char('9')) +
                       QStringLiteral(";_"));
    // The width is the width of the digit zero times the mask length, plus 16; the 11-character
    // Social Security mask fits eleven digits.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * int(qstrlen(mask)) + 16);
    return edit;
}

// A masked field's text keeps the mask's punctuation even when nothing was typed, so only a digit
// shows that something was entered.
bool HasDigit(const QString& text) {
    for (QChar c : text)
        if (c.isDigit()) return true;
    return false;
}
} // namespace

// employeeNumber_ is 0 for a new employee until AddEmployee returns the stored number.
Employee::Employee(std::optional<qint32> employeeNumber, QWidget* parent)
    : ChildWindow(QStringLiteral("Employee"), parent), adding_(!employeeNumber),
      employeeNumber_(employeeNumber.value_or(0)) {
    setWindowTitle(Caption);
    // Two grids: identity and contact fields on the left (stretch 3), the hire date and coded
    // lists on the right (stretch 2).
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    int l = 0;
    // Plain text fields take an object name, a Tag column and a width, and MasterForm's default
    // field kind.
    auto text = [this](const char* name, const char* tag, int width) {
        return MasterForm::NewField(this, QLatin1String(name), QLatin1String(tag), width);
    };
    MasterForm::AddRow(left, l++, QStringLiteral("Employee ID:"), text("txtEmployeeID", "EmployeeID", 18));
    MasterForm::AddRow(left, l++, QStringLiteral("First Name:"), text("txtFirstName", "FirstName", 50));
    MasterForm::AddRow(left, l++, QStringLiteral("Middle Name:"), text("txtMiddleName", "MiddleName", 50));
    MasterForm::AddRow(left, l++, QStringLiteral("Last Name:"), text("txtLastName", "LastName", 50));
    QLineEdit* ssn = NewMasked(this, "mskSocialSecurity", "SocialSecurity", "###-##-####");
    MasterForm::AddRow(left, l++, QStringLiteral("Social Security #:"), ssn);
    MasterForm::AddRow(left, l++, QStringLiteral("Address:"), text("txtAddress1", "Address1", 50));
    // The second address line has no label of its own and sits in the value column under Address.
    left->addWidget(text("txtAddress2", "Address2", 50), l++, 1);
    MasterForm::AddRow(left, l++, QStringLiteral("City:"), text("txtCity", "City", 50));
    lstStates = NewPickList(this, "lstStates", "State");
    MasterForm::AddRow(left, l++, QStringLiteral("State:"), lstStates);
    MasterForm::AddRow(left, l++, QStringLiteral("Zip:"), text("txtZip", "Zip", 10));
    QLineEdit* home = NewMasked(this, "mskHomePhone", "HomePhone", "(###) ###-####");
    MasterForm::AddRow(left, l++, QStringLiteral("Home Phone:"), home);
    QLineEdit* work = NewMasked(this, "mskWorkPhone", "WorkPhone", "(###) ###-#### ####");
    MasterForm::AddRow(left, l++, QStringLiteral("Work Phone:"), work);
    MasterForm::AddRow(left, l++, QStringLiteral("Email Address:"), text("txtEmail", "Email", 50));
    MasterForm::AddRow(left, l++, QStringLiteral("Emergency Contact:"),
                       text("txtEmergencyContact", "EmergencyContact", 50));
    QLineEdit* emergency = NewMasked(this, "mskEmergencyPhone", "EmergencyPhone", "(###) ###-#### ####");
    MasterForm::AddRow(left, l++, QStringLiteral("Emergency Phone #:"), emergency);
    // Kept so that SaveEmployee can blank the masked fields that hold only punctuation.
    masked_ = {ssn, home, work, emergency};

    int r = 0;
    auto* hire = new DatePicker(this);
    hire->setObjectName(QStringLiteral("dtHireDate"));
    hire->setProperty("Tag", QStringLiteral("HireDate"));
    MasterForm::AddRow(right, r++, QStringLiteral("Hire Date:"), hire);
    lstUnions = NewPickList(this, "lstUnions", "UnionCode");
    MasterForm::AddRow(right, r++, QStringLiteral("Union:"), lstUnions);
    lstPayFrequency = MasterForm::NewCodeList(this, "lstPayFrequency", "PayFrequency",
                                              EmployeeMaintenance::PayFrequencies());
    MasterForm::AddRow(right, r++, QStringLiteral("Pay Frequency:"), lstPayFrequency);
    lstTaxableCode =
        MasterForm::NewCodeList(this, "lstTaxableCode", "TaxableCode", EmployeeMaintenance::TaxableCodes());
    MasterForm::AddRow(right, r++, QStringLiteral("Taxable Code:"), lstTaxableCode);
    lstMaritalStatus = MasterForm::NewCodeList(this, "lstMaritalStatus", "MarriageStatus",
                                               EmployeeMaintenance::MaritalStatuses());
    MasterForm::AddRow(right, r++, QStringLiteral("Marital Status:"), lstMaritalStatus);

    // The three tax jurisdictions: table, dependents and additional tax on one row each.
    auto* taxes = new QGridLayout;
    lstFederalTax = NewPickList(this, "lstFederalTax", "FederalTaxCode");
    lstStateTax = NewPickList(this, "lstStateTax", "StateTaxCode");
    lstLocalTax = NewPickList(this, "lstLocalTax", "LocalTaxCode");
    struct Jurisdiction {
        const char* label;
        QComboBox* table;
        const char* name;
        const char* dependentsLabel;
        const char* additionalLabel;
    };
    const Jurisdiction jurisdictions[] = {
        {"Federal Tax Table", lstFederalTax, "Federal", "Federal Dependents", "Additional Fed Tax"},
        {"State Tax Table", lstStateTax, "State", "State Dependents", "Additional State Tax"},
        {"Local Tax Table", lstLocalTax, "Local", "Local Dependents", "Additional Local Tax"}};
    int t = 0;
    // Tab walks the tax rows one row after the other: table, dependents, additional tax.
    QWidget* previous = lstMaritalStatus;
    for (const Jurisdiction& j : jurisdictions) {
        const QString name = QLatin1String(j.name);
        // Names follow the jurisdiction: for "State", the dependents list is lstStateDependents
        // with Tag StateDependents, and the additional field is txtAdditionalStateTax with Tag
        // AdditionalStateTax.
        QComboBox* dependents = MasterForm::NewCodeList(this, QStringLiteral("lst%1Dependents").arg(name),
                                                        name + QStringLiteral("Dependents"),
                                                        EmployeeMaintenance::DependentCounts());
        const QString additionalColumn = QStringLiteral("Additional%1Tax").arg(name);
        Vantry* additional = MasterForm::NewField(this, QStringLiteral("txt") + additionalColumn,
                                                  additionalColumn, 8, Field::Numeric, 2, true);
        // A new employee's additional tax starts at 0; for an existing one, Form_Load overwrites
        // it.
        additional->SetText(QStringLiteral("0"));
        // AddRow's last argument is the starting column, so each jurisdiction's three label and
        // field pairs share row t at columns 0, 2 and 4.
        MasterForm::AddRow(taxes, t, QLatin1String(j.label), j.table, 0);
        MasterForm::AddRow(taxes, t, QLatin1String(j.dependentsLabel), dependents, 2);
        MasterForm::AddRow(taxes, t, QLatin1String(j.additionalLabel), additional, 4);
        for (QWidget* next : {static_cast<QWidget*>(j.table), static_cast<QWidget*>(dependents),
                              static_cast<QWidget*>(additional)}) {
            setTabOrder(previous, next);
            previous = next;
        }
        ++t;
    }
    taxes->setColumnStretch(1, 1);

    cmdPayRates = MasterForm::NewButton(this, "cmdPayRates", QStringLiteral("PAY RATES"));
    cmdAdjustments = MasterForm::NewButton(this, "cmdAdjustments", QStringLiteral("ADJUSTMENTS"));
    cmdDirectDeposit = MasterForm::NewButton(this, "cmdDirectDeposit", QStringLiteral("DIRECT DEPOSIT"));
    cmdCheckHistory = MasterForm::NewButton(this, "cmdCheckHistory", QStringLiteral("CHECK HISTORY"));
    cmdToDate = MasterForm::NewButton(this, "cmdToDate", QStringLiteral("MTD/QTD/YTD"));
    cmdSave = MasterForm::NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdExit = MasterForm::NewButton(this, "cmdExit", QStringLiteral("EXIT"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdPayRates, cmdAdjustments, cmdDirectDeposit, cmdCheckHistory, cmdToDate})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    connect(cmdPayRates, &QPushButton::clicked, this, [this] { cmdPayRates_Click(); });
    connect(cmdAdjustments, &QPushButton::clicked, this, [this] { cmdAdjustments_Click(); });
    connect(cmdDirectDeposit, &QPushButton::clicked, this, [this] { cmdDirectDeposit_Click(); });
    connect(cmdCheckHistory, &QPushButton::clicked, this, [this] { cmdCheckHistory_Click(); });
    connect(cmdToDate, &QPushButton::clicked, this, [this] { cmdToDate_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    MasterForm::BindKeys(this, cmdSave, cmdExit);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addLayout(right);
    rightColumn->addStretch();
    columns->addLayout(rightColumn, 2);
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addLayout(taxes);
    page->addLayout(buttons);

    // Form_Load runs once every widget exists; the loaded values count as saved only when it
    // succeeded.
    Form_Load();
    if (loaded_) MarkEntriesSaved();
}

// Fills the pick lists, places the window and sets which buttons work for a new employee, then
// reads the stored row; a failed or missing read clears loaded_.
void Employee::Form_Load() {
    TV_PROC("Employee_Form_Load");
    try {
        TolvarGlobal::GetStates(this);
        TolvarGlobal::GetUnions(this);
        // A blank first union row with value 0 lets an employee belong to no union.
        MasterForm::InsertFirstRow(lstUnions, QString(), 0);
        for (QComboBox* list : {lstFederalTax, lstStateTax, lstLocalTax})
            TolvarGlobal::GetTaxTables(this, list);
        MasterForm::InsertFirstRow(lstStateTax, QStringLiteral("<none>"), 0);
        MasterForm::InsertFirstRow(lstLocalTax, QStringLiteral("<none>"), 0);
    } catch (const TolvarError& e) {
        // A failure while filling the lists is reported but does not stop the window, and the
        // employee row is still read.
        ShowError(QStringLiteral(" "), MsgStyle::Critical, Caption, &e);
    }
    // Placed once the pick lists are filled, so the window is wide enough for their longest names.
    MasterForm::Place(this, 0, 0, 6420, 8370);
    // A new employee has no check history or to-date figures yet.
    for (QPushButton* b : {cmdCheckHistory, cmdToDate})
        b->setEnabled(!adding_);
    // A new employee has no row to read, so its fields keep their starting values.
    if (adding_) return;

    try {
        const std::optional<Record> row =
            EmployeeMaintenance::ReadEmployee(TolvarGlobal::gConnection, employeeNumber_);
        // A missing row clears loaded_, so Open deletes the window instead of showing it.
        if (!row) {
            ShowError(QStringLiteral("Employee not found."), MsgStyle::Critical, Caption);
            loaded_ = false;
            return;
        }
        Lathmere::move_tbl_scr(*row, this);
        // Keeps the stored name and ID for the sub-window buttons and for CHECK HISTORY.
        Remember(*row);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral(" "), MsgStyle::Critical, Caption, &e);
        loaded_ = false;
    }
}

Employee* Employee::Instance() {
    // Found by the object name that the constructor gives; nullptr when no Employee window is
    // open.
    return dynamic_cast<Employee*>(ChildWindow::Find(QStringLiteral("Employee")));
}

Employee* Employee::Open(std::optional<qint32> employeeNumber) {
    if (Employee* open = Instance()) {
        // Only an edit of the same employee is reused; a request to add, a request for another
        // employee, or any request while a new employee is being added replaces the open window.
        if (employeeNumber && !open->Adding() && open->EmployeeNumber() == *employeeNumber) {
            open->BringToFront();
            return open;
        }
        // Unsaved entries are asked about first; Cancel keeps that employee open.
        if (!open->Unload()) return nullptr;
    }
    // Created without a parent; a window whose row could not be read is deleted and nullptr
    // returned.
    auto* window = new Employee(employeeNumber);
    if (!window->Loaded()) {
        delete window;
        return nullptr;
    }
    window->ShowChild();
    return window;
}

// Returns true when the row is stored; false when the clerk answers No to a question or an error
// was shown.
bool Employee::SaveEmployee() {
    TV_PROC("Employee_SaveEmployee");
    try {
        // Reports and look-ups by ID would confuse two employees with one ID.
        const QString id = findChild<Vantry*>(QStringLiteral("txtEmployeeID"))->Text().trimmed();
        // Receives the employee's own number when editing and 0 when adding; any other employee
        // found using the ID is named in a Yes/No question whose default is No.
        const QString other = EmployeeMaintenance::OtherEmployeeWithId(TolvarGlobal::gConnection, id,
                                                                       adding_ ? 0 : employeeNumber_);
        if (!other.isEmpty() &&
            ShowError(QStringLiteral("Employee ID %1 is already used by %2. Save anyway?").arg(id, other),
                      MsgStyle::YesNo | MsgStyle::DefaultButton2, Caption) != MsgAnswer::Yes)
            return false;
        Record record(kTable);
        Lathmere::move_scr_tbl(record, this);
        // A new employee without these is stored only when the clerk says so: the run could
        // neither pay nor tax the employee.
        if (adding_) {
            // Worked example: with A, B and C missing, them is "them" and names is "A, B or C";
            // with only A missing, them is "it" and names is "A".
            QStringList missing = EmployeeMaintenance::MissingPayEntries(record);
            if (!missing.isEmpty()) {
                const QString them = missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
                const QString last = missing.takeLast();
                const QString names =
                    missing.isEmpty() ? last
                                      : missing.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
                if (ShowError(
                        QStringLiteral("The new employee has no %1 yet; the payroll run needs %2 to pay "
                                       "and tax the employee. Save the employee anyway?")
                            .arg(names, them),
                        MsgStyle::YesNo | MsgStyle::DefaultButton2, Caption) != MsgAnswer::Yes)
                    return false;
            }
        }
        // A masked entry with no digits typed is an empty entry, not its punctuation.
        for (QLineEdit* edit : masked_)
            if (edit->isEnabled() && !HasDigit(edit->text()))
                record.SetValue(edit->property("Tag").toString(),
                                Lathmere::rpad(QString(), edit->maxLength()));
        // adding_ is cleared once the row is stored, so a later save from this window (after PAY
        // RATES, say) updates that row instead of adding another.
        if (adding_) {
            employeeNumber_ = EmployeeMaintenance::AddEmployee(TolvarGlobal::gConnection, record);
            adding_ = false;
        } else {
            EmployeeMaintenance::UpdateEmployee(TolvarGlobal::gConnection, employeeNumber_, record);
        }
        // Re-reads the stored row so the remembered name and ID match what was saved; if no row is
        // found, they come from an empty Employee record.
        const std::optional<Record> saved =
            EmployeeMaintenance::ReadEmployee(TolvarGlobal::gConnection, employeeNumber_);
        Remember(saved.value_or(Record(kTable)));
        // The entries now count as saved, so leaving afterwards does not ask about them.
        MarkEntriesSaved();
        RecordNotice::Changed(RecordNotice::Kind::Employee, employeeNumber_);
        return true;
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral(" "), MsgStyle::Critical, Caption, &e);
        return false;
    }
}

void Employee::cmdPayRates_Click() {
    TV_PROC("Employee_cmdPayRates_Click");
    // Saves first so a new employee has a number and the sub-window gets the current name; a
    // refused or cancelled save opens nothing.
    if (SaveEmployee()) OpenPayrates(employeeNumber_, fullName_);
}

void Employee::cmdAdjustments_Click() {
    TV_PROC("Employee_cmdAdjustments_Click");
    if (SaveEmployee()) OpenEmployeeAdjustments(employeeNumber_, fullName_);
}

void Employee::cmdDirectDeposit_Click() {
    TV_PROC("Employee_cmdDirectDeposit_Click");
    if (SaveEmployee()) OpenDirectDepositAccounts(employeeNumber_, fullName_);
}

void Employee::cmdCheckHistory_Click() {
    TV_PROC("Employee_cmdCheckHistory_Click");
    // Uses the ID remembered at the last load or save, not the text now in the field.
    ReportDialogs::OpenCheckHistory(objectName(), employeeId_);
}

void Employee::cmdToDate_Click() {
    TV_PROC("Employee_cmdToDate_Click");
    // Opens on the stored number without saving; the button is disabled while adding.
    OpenPayToDate(employeeNumber_);
}

void Employee::cmdSave_Click() {
    TV_PROC("Employee_cmdSave_Click");
    if (!SaveEmployee()) return;
    // Closes only after a successful save, passing EntriesName to CloseSaved.
    CloseSaved(EntriesName());
}

void Employee::cmdExit_Click() {
    Unload();
}

// Example: ID "E17" and last name "Ng" give "Employee E17 Ng"; with only a last name the joined "
// Ng" trims to "Employee Ng"; with neither, the result is "the new employee".
QString Employee::EntriesName() const {
    const QString id = findChild<Vantry*>(QStringLiteral("txtEmployeeID"))->Text().trimmed();
    const QString last = findChild<Vantry*>(QStringLiteral("txtLastName"))->Text().trimmed();
    const QString name = QStringList{id, last}.join(QLatin1Char(' ')).trimmed();
    return name.isEmpty() ? QStringLiteral("the new employee") : QStringLiteral("Employee ") + name;
}

// Both values come from the record, not from the fields on screen; the ID goes through noNulls
// before it is kept.
void Employee::Remember(const Record& employee) {
    fullName_ = EmployeeMaintenance::FullName(employee);
    employeeId_ = Lathmere::noNulls(employee.Value(QStringLiteral("EmployeeID")));
}
