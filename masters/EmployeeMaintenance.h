#pragma once
// Employees: the code lists of the employee window and the reading, adding and changing of
// Employee rows. EmployeeNumber is assigned by the database when a row is added; the
// operator knows an employee by EmployeeID.
#include "masters/MasterRows.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace EmployeeMaintenance {
using MasterRows::Fields;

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

// The employee's row; empty when there is none.
Fields ReadEmployee(qint32 employeeNumber);
// Adds an employee; returns the EmployeeNumber the database assigned.
qint32 AddEmployee(Fields fields);
// Writes fields into the employee's row (its EmployeeNumber never changes).
void UpdateEmployee(qint32 employeeNumber, Fields fields);
// First, middle and last name, each trimmed, joined by single blanks (no double blank when
// there is no middle name).
QString FullName(const Fields& employee);
// Makes the employee the current one of the open windows: CurrentEmployeeNumber,
// CurrentEmployeeName and CurrentEmployeeID.
void MakeCurrent(qint32 employeeNumber, const Fields& employee);
} // namespace EmployeeMaintenance
