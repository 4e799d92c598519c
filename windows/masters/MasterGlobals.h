#pragma once
// The shared state of the master-data windows: which record a detail window works on.
// A list window sets these just before it opens a detail window; the detail window copies
// NewRecord into its own add state when it opens.
#include <QString>
#include <QtGlobal>

class Record;

namespace TolvarGlobal {
// True: the next detail window opens to add a record; false: to edit one.
extern bool NewRecord;
// The employee the open windows work on (Employee.EmployeeNumber), the employee's first,
// middle and last name joined by single blanks, and the employee's EmployeeID.
extern qint32 CurrentEmployeeNumber;
extern QString CurrentEmployeeName;
extern QString CurrentEmployeeID;
// The union being edited (UnionName.UnionNumber).
extern qint32 CurrentUnionNumber;

// Makes the employee the current one of the open windows: CurrentEmployeeNumber,
// CurrentEmployeeName and CurrentEmployeeID.
void MakeCurrentEmployee(qint32 employeeNumber, const Record& employee);
} // namespace TolvarGlobal
