#pragma once
// The File menu's database care: compact, check and copy the open payroll database while the
// program runs. Each raises TolvarError when the database refuses.
#include <QList>
#include <QString>
#include <QStringList>

class clsConnection;

namespace DatabaseMaintenance {
// The process ids of the other programs that have the SQLite database at databasePath open
// (this program's own connections are not counted); empty when none has.
QList<qint64> OtherProgramsUsing(const QString& databasePath);
// Rebuilds the database file without its free pages (VACUUM). Refuses (TolvarError Refused,
// naming the process) while another program has the database open: the rebuild rewrites the
// whole file and wants it to itself.
void Compact(clsConnection& connection);
// Checks the database's structure; returns SQLite's findings, or an empty list when the
// database is sound.
QStringList CheckIntegrity(clsConnection& connection);
// Writes a consistent copy of the database to target while it stays open and in use (the
// backup: VACUUM INTO). The copy is made next to target under a passing name, checked, and
// then takes target's place, so a failure leaves target as it was. Refuses the database's own
// file and a target that another program has open (its log beside it).
void Copy(clsConnection& connection, const QString& target);

// Why the file at path is not a sound payroll database to restore or copy from (it does not
// open, lacks a payroll table or is damaged), or "" when it is one.
QString PayrollFileProblem(const QString& path);

// Puts the payroll database at payrollPath back from source, a copy made by Copy. Refuses
// (TolvarError Refused) while another program has the payroll database open, and a source
// that is not a sound payroll database; then nothing is changed. Every replaced database is
// kept whole under a name of its own, payrollPath + ".before-restore-" + the time of the
// restore (2026-12-13T103000), with its log written into it, so no stale log is read into the
// restored file and no earlier restore is lost. The restored file is private (0600; a group
// the replaced database was shared with keeps its access). Returns the name the replaced
// database is kept under ("" when there was none).
//
// The copy is written whole and checked under a passing name first; a restore interrupted
// after it moved the replaced database aside is finished by FinishInterruptedRestore.
QString Restore(const QString& payrollPath, const QString& source);

// Finishes a restore that was interrupted between keeping the replaced database and putting
// the restored copy in its place (a kill, a power cut): the copy, written whole, takes the
// payroll database's name. The program and tolvar-cli call it before they open the database.
// Returns what was done, for the operator, or "" when there was nothing to finish.
QString FinishInterruptedRestore(const QString& payrollPath);

// The replaced databases kept by restores beside payrollPath, and a restored copy still waiting
// for its name, oldest first: a new database is not made while any is there (it would hide them).
QStringList KeptDatabases(const QString& payrollPath);

// Runs SQLite's quick check of the database's pages and indexes (the integrity check without
// its slowest part) and raises TolvarError(DatabaseDamaged) naming the first damage and how to
// restore when there is any. Each cycle step calls it before it writes.
void RefuseDamaged(clsConnection& connection);
// What the quick check finds ("" when the database is sound).
QString QuickCheck(clsConnection& connection);
} // namespace DatabaseMaintenance
