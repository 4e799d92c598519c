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
// The server database the program works on instead of the data folder's tolvar.db (its
// postgresql:// address, never with a password); "" for the file.
extern QString ServerDatabase;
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

// The payroll database the program opens: the server database's address, or tolvar.db.
QString PayrollDatasource();
// The payroll database as the caption shows it: the file's path, or "DATABASE on HOST".
QString ShownDatabase();

// Takes the data folder and file paths the program works on.
void SetDataPaths(const DataPaths& paths);
} // namespace TolvarGlobal
