#pragma once
// The File menu's database care: compact, check and copy the open payroll database while the
// program runs. Each raises TolvarError when the database refuses.
#include <QString>
#include <QStringList>

class clsConnection;

namespace DatabaseMaintenance {
// Rebuilds the database file without its free pages (VACUUM).
void Compact(clsConnection& connection);
// Checks the database's structure; returns SQLite's findings, or an empty list when the
// database is sound.
QStringList CheckIntegrity(clsConnection& connection);
// Writes a consistent copy of the database to target while it stays open and in use (the
// backup: VACUUM INTO). The copy is made next to target under a passing name, checked, and
// then takes target's place, so a failure leaves target as it was. Refuses the database's own
// file and a target that another program has open (its log beside it).
void Copy(clsConnection& connection, const QString& target);

// Puts the payroll database at payrollPath back from source, a copy made by Copy. Refuses
// (TolvarError Refused) while another program has the payroll database open, and a source
// that is not a sound payroll database; then nothing is changed. The replaced database is
// kept whole as payrollPath + ".before-restore" (an earlier one of that name goes), and the
// replaced database's log files go with it, so no stale log is read into the restored file.
// Returns the name the replaced database is kept under ("" when there was none).
QString Restore(const QString& payrollPath, const QString& source);
} // namespace DatabaseMaintenance
