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
// Writes a consistent copy of the database to target while it stays open and in use. The copy
// is made next to target under a passing name and then takes target's place, so a failure
// leaves target as it was. Refuses the database's own file.
void Copy(clsConnection& connection, const QString& target);
} // namespace DatabaseMaintenance
