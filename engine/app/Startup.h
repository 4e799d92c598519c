#pragma once
// The start-up sequence without its windows: who is working, the payroll database (created on
// a new installation when the operator agrees), the ledger switch and database, and the
// schema upgrades. The program calls it before it shows the main window; tests call it alone.
#include "engine/core/TolvarGlobal.h"

#include <QString>
#include <QStringList>

class clsConnection;

namespace TolvarGlobal {

// The user name: the command-line text (every argument after the program's name, joined by
// blanks, unchanged) when there is any, else the logged-on user.
QString UserFromCommandLine(const QStringList& arguments);

// Creates a new payroll database at path (its folder too); with demo set, fills it with the
// demo companies, departments and employees when this build has them, and generatedEmployees
// more employees. Raises on failure, leaving no file behind. Returns true when demo data was
// written.
bool CreateNewPayrollDatabase(const QString& path, bool demo, int generatedEmployees = 0);

// Whether this build can fill a new database with demo data.
bool DemoDataAvailable();

// Opens the databases for the program: payroll on paths.payrollDatabasePath (asking first
// whether to create it when there is no file), generalLedgerOn from Control.GeneralLedger,
// ledger on velmora.db in paths.dataFolder when the ledger is on (posting is left off, with a
// message, when that database cannot be opened), then the start-up schema upgrades. Returns false after
// showing the message when the program must end; every connection it opened is closed again then. An existing
// file is never created over or changed unless it opens as a database.
bool OpenDatabases(const QString& user, const DataPaths& paths, clsConnection& payroll, clsConnection& ledger,
                   bool& generalLedgerOn);

// Where the program looks for the general ledger database (velmora.db in the data folder).
QString LedgerDatabasePath(const QString& dataFolder);

// Control.GeneralLedger of the first Control row; false when it cannot be read.
bool ReadGeneralLedger(clsConnection& connection);

} // namespace TolvarGlobal
