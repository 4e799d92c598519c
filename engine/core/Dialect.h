#pragma once
// The few things a SQLite file and a PostgreSQL server database say differently. Everything
// else is SQL both run as it is.
#include <QString>
#include <QStringList>

class clsConnection;

namespace Dialect {

// Whether the database has the table (letter case ignored).
bool TableExists(clsConnection& connection, const QString& table);
// Whether the table has the column (letter case ignored).
bool ColumnExists(clsConnection& connection, const QString& table, const QString& column);
// The database's own tables, by name (a server's in its current schema), sorted.
QStringList Tables(clsConnection& connection);

// The number of the last schema upgrade the database has: the file keeps it as its
// user_version, a server in the one-row table schemaversion. 0 when none is recorded.
int SchemaVersion(clsConnection& connection);
// Records version as the database's schema upgrade (in the caller's unit of work, if any).
void SetSchemaVersion(clsConnection& connection, int version);

// expression made to compare and sort with letter case ignored: "x COLLATE NOCASE" on the file,
// "lower(x)" on a server. Both sides of a comparison go through it.
QString NoCase(const clsConnection& connection, const QString& expression);
// Today's year, as SQL giving a whole number.
QString CurrentYear(const clsConnection& connection);

} // namespace Dialect
