#pragma once
// The pieces of the start-up without its windows: who is working, opening or creating the
// payroll database, the ledger switch and database path. The program's own start-up asks and
// shows around them; tolvar-cli uses them alone.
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

// Opens connection on the payroll database at path, for the program and tolvar-cli: first
// finishes an interrupted restore of it; then to read
// and write, or to read only when this program cannot write the file or its folder (every
// write then says so). A missing or empty file, or a file that is no payroll database (it has
// no Control table), is refused before anything is written into it. Returns 0 or the error
// number, with the reason in why. What finishing a restore did is in restored ("" when there was
// none), for the caller to tell the operator.
int OpenPayrollDatabase(clsConnection& connection, const QString& user, const QString& path, QString& why,
                        QString& restored);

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

// Where the program looks for the general ledger database (velmora.db in the data folder).
QString LedgerDatabasePath(const QString& dataFolder);

// Control.GeneralLedger of the first Control row; false when it cannot be read.
bool ReadGeneralLedger(clsConnection& connection);

} // namespace TolvarGlobal
