#include "windows/app/AppGlobals.h"

namespace TolvarGlobal {
QString CurrentUser;
QString DefaultDataBasePath;
QString DataFolder;
QString PayrollDatabasePath;
bool GeneralLedgerOn = false;
clsConnection gConnection;
clsConnection gLedgerConnection;
int gMainTop = 0;
int gMainLeft = 0;
int ImportKind = 0;

void SetDataPaths(const DataPaths& paths) {
    DefaultDataBasePath = paths.defaultDataBasePath;
    DataFolder = paths.dataFolder;
    PayrollDatabasePath = paths.payrollDatabasePath;
}
} // namespace TolvarGlobal
