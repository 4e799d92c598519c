#pragma once
// Unions: the rows of UnionName, keyed by UnionNumber (assigned by the database when a row
// is added). Employee.UnionCode names a union; 0 is no union.
#include "engine/database/Record.h"

#include <QString>
#include <optional>

class clsConnection;

namespace UnionMaintenance {

// The union list itself comes from the shared loader (PickLists::Unions).

// The union's row; nullopt when there is none.
std::optional<Record> ReadUnion(clsConnection& connection, qint32 unionNumber);
// Adds a UnionName record's held columns as a new union (any UnionNumber it holds is left
// out); returns the UnionNumber the database assigned.
qint32 AddUnion(clsConnection& connection, Record unionRow);
// Writes a UnionName record's held columns into the union's row (its number never changes).
// Raises 3021 when there is no such union.
void UpdateUnion(clsConnection& connection, qint32 unionNumber, Record unionRow);
// Removes the union. Employees naming it keep their UnionCode.
void DeleteUnion(clsConnection& connection, qint32 unionNumber);
} // namespace UnionMaintenance
