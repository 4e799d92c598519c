/*
 * Process-wide state the master windows share: new-record flag, current employee and union.
 */
#include "engine/masters/MasterGlobals.h"

namespace TolvarGlobal {
bool NewRecord = false;
qint32 CurrentEmployeeNumber = 0;
QString CurrentEmployeeName;
QString CurrentEmployeeID;
qint32 CurrentUnionNumber = 0;
} // namespace TolvarGlobal
