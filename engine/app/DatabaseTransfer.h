#pragma once
// Moving a payroll between stores: every payroll table of one open database (a file or a server)
// copied into an empty database on another connection, in one unit of work on the target, each
// table's rows in row id order so the copy keeps the order they were entered in. Before the
// copy is committed, each table's row count and the sum of each of its money columns are read
// on both sides and must agree; a difference rolls the whole copy back.
//
// The source is read in one snapshot (a read transaction on the file, REPEATABLE READ READ ONLY
// on a server), so programs may go on using it while it is copied.
#include "engine/core/Money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class clsConnection;
class Progress;

namespace DatabaseTransfer {

// What was checked of one table: its rows and the sum of each money column.
struct TableFigures {
    QString table;
    qlonglong rows = 0;
    QList<QPair<QString, Money>> sums;
    bool operator==(const TableFigures&) const = default;
};

// The payroll file in folder that transfer --to FOLDER writes.
QString FolderDatabase(const QString& folder);

// Copies every payroll table of from into to, which must hold no table, or the payroll tables
// (at this program's upgrade) without a row; the tables are created on to when it has none.
// Refuses (TolvarError Refused) a target holding rows, naming the table, or other tables.
// Returns the figures both sides agreed on.
QList<TableFigures> Copy(clsConnection& from, clsConnection& to, Progress& progress);

// Writes from into a new payroll file at path, private (0600), through a passing name beside
// it that takes path only once the copy is whole and checked: a failure leaves path as it was.
// An existing file at path is refused, or replaced when replace is set (a backup).
QList<TableFigures> CopyToFile(clsConnection& from, const QString& path, bool replace, Progress& progress);

// Replaces the rows of every payroll table of to with those of the payroll file source, in one
// unit of work on to: guard runs first inside it and raises to refuse (the run lock held); on a
// server the run lock's table is locked for the unit, so no payroll step starts meanwhile.
// source must be a sound payroll file at this program's upgrade. Returns the figures copied.
QList<TableFigures> ReplaceFromFile(const QString& source, clsConnection& to,
                                    const std::function<void(clsConnection&)>& guard, Progress& progress);

// The figures as lines for the operator: "Employee: 12 rows, Salary 1,234.00, ...".
QString Describe(const QList<TableFigures>& figures);

} // namespace DatabaseTransfer
