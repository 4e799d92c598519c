/*
 * Holds the shared current-record state of the master-data windows, which starts as false, zero or
 * empty. MakeCurrentEmployee sets the employee's number, name and ID together from one record.
 */
#include "windows/masters/MasterGlobals.h"

#include "engine/core/Lathmere.h"
#include "engine/database/Record.h"
#include "engine/masters/EmployeeMaintenance.h"

namespace TolvarGlobal {
bool NewRecord = false;
qint32 CurrentEmployeeNumber = 0;
QString CurrentEmployeeName;
QString CurrentEmployeeID;
qint32 CurrentUnionNumber = 0;

void MakeCurrentEmployee(qint32 employeeNumber, const Record& employee) {
    CurrentEmployeeNumber = employeeNumber;
    CurrentEmployeeName = EmployeeMaintenance::FullName(employee);
    CurrentEmployeeID = Lathmere::noNulls(employee.Value(QStringLiteral("EmployeeID")));
}
} // namespace TolvarGlobal
