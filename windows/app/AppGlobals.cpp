#include "windows/app/AppGlobals.h"

namespace TolvarGlobal {
QString CurrentUser;
QString DefaultDataBasePath;
QString DataFolder;
QString PayrollDatabasePath;
QString ServerDatabase;
bool GeneralLedgerOn = false;
clsConnection gConnection;
clsConnection gLedgerConnection;
int gMainTop = 0;
int gMainLeft = 0;
int ImportKind = 0;

QString PayrollDatasource() {
    return ServerDatabase.isEmpty() ? PayrollDatabasePath : ServerDatabase;
}

QString ShownDatabase() {
    if (ServerDatabase.isEmpty()) return PayrollDatabasePath;
    // The connection names its database and host (never the password) once it is open.
    return gConnection.IsOpen() ? gConnection.Path() : ServerDatabase;
}

void SetDataPaths(const DataPaths& paths) {
    DefaultDataBasePath = paths.defaultDataBasePath;
    DataFolder = paths.dataFolder;
    PayrollDatabasePath = paths.payrollDatabasePath;
}
} // namespace TolvarGlobal
