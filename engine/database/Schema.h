#pragma once
// The payroll database described as data: every table with its columns in order, their
// types and widths, and the indexes. Creating a database, the upgrades, form binding, import
// and export all read this one description.
#include "engine/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class clsConnection;

namespace Schema {

enum class ColType { AutoNumber, Long, Short, Single, Double, Currency, Date, DateTime, YesNo, Text };

// How form binding and the CSV transfer treat a column.
enum class TypeGroup { Text, YesNo, Money, Date, Single, Other };

struct Column {
    QString name;
    ColType type;
    int width = 0; // text columns: the most characters
    bool zeroDefault = false;
    TypeGroup Group() const;
    // The column's type on the file, or on a server database (server).
    QString SqlType(bool server = false) const;
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    // The column whose name matches, letter case ignored; nullptr when there is none.
    const Column* Find(const QString& column) const;
    int Position(const QString& column) const;
    // The CREATE TABLE of the file, or of a server database (server): there every name is lower
    // case and the table has a column rowid that numbers its rows as they are added.
    QString CreateStatement(bool server = false) const;
};

// Every table of the payroll database, in creation order.
const QList<Table>& PayrollTables();
// The table whose name matches, letter case ignored; nullptr when there is none.
const Table* FindTable(const QString& name);
// The ledger database's Accounts table.
const Table& LedgerAccounts();

// Type group of table.column by the description; Other when the column is unknown.
TypeGroup GroupOf(const QString& table, const QString& column);

// Creates a new payroll database file at path with every table, index, the states and one
// Control row for the given year's federal figures. Refuses (raises) when the file exists.
void CreatePayrollDatabase(const QString& path);
// Creates the tables of an empty, open connection (used by CreatePayrollDatabase and tests)
// and gives it the latest upgrade version.
void CreateTables(clsConnection& connection);
// The federal Additional Medicare figures (IRS Publication 15) a new database and the upgrade
// that adds them start with: 0.9 % of the Medicare wages above 200,000.00 in a calendar year.
inline constexpr double AddlMedicarePct = 0.009;
inline Money AddlMedicareThreshold() {
    return Money::FromDollars(200000);
}

// Creates the payroll tables, the states and the Control row in the empty server database of
// connection. Refuses (raises, naming them) when the database holds any table already.
void CreateServerPayroll(clsConnection& connection);

// Fills States and the Control row.
void FillStartingRows(clsConnection& connection);
// Creates a ledger database with an empty Accounts table.
void CreateLedgerDatabase(const QString& path);

// The numbered upgrades of an older payroll database. The database records the number of the
// last upgrade it has (Dialect::SchemaVersion); a new database gets the latest number. Databases from
// before the numbering have 0 and may already carry some of the changes, so every step leaves
// a database that has its change as it is.
struct Upgrade {
    int version;
    QString description;
    void (*apply)(clsConnection& connection);
};
// Every upgrade, in order of version.
const QList<Upgrade>& Upgrades();
// The version of a new database: the last upgrade's number.
int LatestVersion();
// The number of the last upgrade the database has.
int StoredVersion(clsConnection& connection);
// Applies the upgrades numbered above the stored version, in order, each in its own unit of
// work together with its number. A step that fails raises TolvarError with the step's
// number, description and the cause; the database stays at the last step that succeeded.
void ApplyUpgrades(clsConnection& connection, const QList<Upgrade>& upgrades = Upgrades());
// The upgrades the program and tolvar-cli run on opening a payroll database.
void ApplyStartupUpgrades(clsConnection& connection);

// The year in which month (1 to 12) last began on or before reference: the year of a stored
// CurrentMonth that has none of its own. Any other month gives reference's year.
int YearOfMonth(int month, const QDate& reference);

// The US states, the District of Columbia and the territories: code and name.
const QList<QPair<QString, QString>>& States();

} // namespace Schema
