#pragma once
// Reading and writing one master-data row as column/value pairs. The maintenance engines
// (companies, departments, employees, unions, control table) build their statements here:
// column names are checked against the schema description and quoted, every value is bound.
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace MasterRows {
// A row's values by column name (the names as the schema spells them).
using Fields = QVariantMap;

// Every column of the first row of table where keyColumn = key, by the schema's names;
// empty when there is no such row.
Fields Read(const QString& table, const QString& keyColumn, const QVariant& key);
// Every column of the table's first row (by rowid); empty when the table has no row.
Fields ReadFirst(const QString& table);
// Inserts one row from fields; returns the new rowid (an auto-number key is the rowid).
// A UNIQUE violation raises TolvarError 3022.
qlonglong Insert(const QString& table, const Fields& fields);
// Writes fields into the rows where keyColumn = key; returns the number of rows changed.
int Update(const QString& table, const Fields& fields, const QString& keyColumn, const QVariant& key);
// Writes fields into the table's first row (by rowid); returns the number of rows changed.
int UpdateFirst(const QString& table, const Fields& fields);
// The number of rows of table where column = value.
int Count(const QString& table, const QString& column, const QVariant& value);
} // namespace MasterRows
