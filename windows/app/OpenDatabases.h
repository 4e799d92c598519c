#pragma once
// The program's start-up around the engine's pieces (engine/app/Startup.h): it asks whether to
// create a missing payroll database and shows why the program cannot start.
#include "engine/core/TolvarGlobal.h"

#include <QString>

class clsConnection;

namespace TolvarGlobal {

// Opens the databases for the program: payroll on paths.payrollDatabasePath (asking first
// whether to create it when there is no file), generalLedgerOn from Control.GeneralLedger,
// ledger on velmora.db in paths.dataFolder when the ledger is on (posting is left off, with a
// message, when that database cannot be opened), then the start-up schema upgrades. Returns false after
// showing the message when the program must end; every connection it opened is closed again then. An existing
// file is never created over or changed unless it opens as a database.
bool OpenDatabases(const QString& user, const DataPaths& paths, clsConnection& payroll, clsConnection& ledger,
                   bool& generalLedgerOn);

} // namespace TolvarGlobal
