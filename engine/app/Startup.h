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

// Whether there is no payroll database at path yet: no file, or an empty one (what an
// interrupted copy, or a program that only touched the name, leaves behind).
bool NoPayrollDatabase(const QString& path);

// Finishes a restore of the payroll database at path that was interrupted (see
// DatabaseMaintenance::FinishInterruptedRestore) and tells the operator so; returns what was
// done or "". Raises when the restored copy cannot take its name.
QString FinishInterruptedRestore(const QString& path);

// Opens connection on the payroll database at path, for the program and tolvar-cli: first
// finishes an interrupted restore of it; then to read
// and write, or to read only when this program cannot write the file or its folder (every
// write then says so). A missing or empty file, or a file that is no payroll database (it has
// no Control table), is refused before anything is written into it. Returns 0 or the error
// number, with the reason in why.
int OpenPayrollDatabase(clsConnection& connection, const QString& user, const QString& path, QString& why);

// Creates a new payroll database at path (its folder too, 0700; the file 0600) where there is
// none yet (an empty file is none) and no database kept by a restore lies beside it (refused,
// naming them); with demo set, fills it with the demo companies, departments and employees
// when this build has them, and generatedEmployees more employees. The database is built
// under a passing name beside path and takes its name only when complete, so a failure or an
// interruption (a full disk, the program killed) leaves no half-made file under the name.
// Raises on failure. Returns true when demo data was written.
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
