#pragma once
// The payroll database described as data: every table with its columns in order, their
// types and widths, and the indexes. Creating a database, the upgrades, form binding, import
// and export all read this one description.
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
    QString SqlType() const;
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
    QString CreateStatement() const;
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
// Creates the tables of an empty, open connection (used by CreatePayrollDatabase and tests).
void CreateTables(clsConnection& connection);
// Fills States and the Control row.
void FillStartingRows(clsConnection& connection);
// Creates a ledger database with an empty Accounts table.
void CreateLedgerDatabase(const QString& path);

// The start-up upgrades of an older database: the adjWork table when it is missing, and
// the four work columns of prAdjustments when CompanyNumber is missing. Each step tolerates
// failure and none drops data.
void ApplyStartupUpgrades(clsConnection& connection);
// Adds Control.StateMaximum when it is missing (the 941 report dialog runs it).
void ApplyStateMaximumUpgrade(clsConnection& connection);

// The US states, the District of Columbia and the territories: code and name.
const QList<QPair<QString, QString>>& States();

} // namespace Schema
