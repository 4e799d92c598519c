#pragma once
// Employees: the code lists of the employee window and the reading, adding and changing of
// Employee rows. EmployeeNumber is assigned by the database when a row is added; the
// operator knows an employee by EmployeeID.
#include "engine/database/Record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class clsConnection;

namespace EmployeeMaintenance {

// One entry of a fixed list: the text shown and the key stored.
struct CodeRow {
    QString text;
    QVariant key;
};

// Employee.PayFrequency: 0 Terminated, 1-4 monthly in the 1st-4th week, 5 and 6
// semi-monthly, 7 bi-weekly, 9 weekly (there is no 8).
const QList<CodeRow>& PayFrequencies();
// Employee.TaxableCode "0" No Tax ... "4" All Taxes.
const QList<CodeRow>& TaxableCodes();
// Employee.MarriageStatus "M" / "S".
const QList<CodeRow>& MaritalStatuses();
// The dependents lists: 0 to 20 and 99, each storing itself.
const QList<CodeRow>& DependentCounts();

// The employee's row; nullopt when there is none.
std::optional<Record> ReadEmployee(clsConnection& connection, qint32 employeeNumber);
// Adds an Employee record's held columns as a new employee (any EmployeeNumber it holds is
// left out); returns the EmployeeNumber the database assigned.
qint32 AddEmployee(clsConnection& connection, Record employee);
// Writes an Employee record's held columns into the employee's row (its EmployeeNumber never
// changes). Raises 3021 when there is no such employee.
void UpdateEmployee(clsConnection& connection, qint32 employeeNumber, Record employee);
// First, middle and last name, each trimmed, joined by single blanks (no double blank when
// there is no middle name).
QString FullName(const Record& employee);
// The entries a payroll run needs that the record leaves empty, by their labels in the
// employee window ("Pay Frequency", "Taxable Code", "Marital Status"): without them the run
// cannot tell when the employee is paid or how the pay is taxed.
QStringList MissingPayEntries(const Record& employee);
// "Last, First" of another employee (not exceptNumber) whose ID is id, blanks and letter case
// ignored; empty when no other employee has it.
QString OtherEmployeeWithId(clsConnection& connection, const QString& id, qint32 exceptNumber);
} // namespace EmployeeMaintenance
