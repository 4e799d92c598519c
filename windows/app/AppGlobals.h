#pragma once
// The program's own state, held at its top: who is working, where the data lives, the open
// connections and the main window's place. The windows hand the connection to every engine call.
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"

#include <QString>

namespace TolvarGlobal {
extern QString CurrentUser;
extern QString DefaultDataBasePath;
extern QString DataFolder;
extern QString PayrollDatabasePath;
extern bool GeneralLedgerOn;
// The payroll database (tolvar.db) and, when ledger posting is on, the ledger (velmora.db).
extern clsConnection gConnection;
extern clsConnection gLedgerConnection;
// The main window's Top and Left in twips, recorded at every resize; child windows place
// themselves from them.
extern int gMainTop;
extern int gMainLeft;
// What the import window fetches: 0 companies, 1 departments.
extern int ImportKind;

// Takes the data folder and file paths the program works on.
void SetDataPaths(const DataPaths& paths);
} // namespace TolvarGlobal
