#pragma once
// Unions: the rows of UnionName, keyed by UnionNumber (assigned by the database when a row
// is added). Employee.UnionCode names a union; 0 is no union.
#include "masters/MasterRows.h"

#include <QList>
#include <QString>

namespace UnionMaintenance {
using MasterRows::Fields;

// One row of the union list: the name (trimmed) and the union number.
struct UnionRow {
    QString text;
    qint32 key = 0;
};
// Every union by name.
QList<UnionRow> UnionRows();

// The union's row; empty when there is none.
Fields ReadUnion(qint32 unionNumber);
// Adds a union; returns the UnionNumber the database assigned.
qint32 AddUnion(Fields fields);
void UpdateUnion(qint32 unionNumber, Fields fields);
// Removes the union. Employees naming it keep their UnionCode.
void DeleteUnion(qint32 unionNumber);
} // namespace UnionMaintenance
