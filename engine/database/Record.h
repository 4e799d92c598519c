#pragma once
// Record: one row of a payroll table as the windows edit it. A detail window loads a record,
// shows it (move_tbl_scr), reads the operator's changes back into it (move_scr_tbl) and hands
// it to Insert or Update. Values are held in their stored form: currency columns as INTEGER
// ten-thousandths, dates as ISO text, yes/no as 0/1, NULL as a null QVariant.
#include "engine/core/Money.h"
#include "engine/database/Schema.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class clsConnection;

class Record {
  public:
    // Raised when a column is named that the table does not have.
    static constexpr int ItemNotFound = 3265;

    // An empty record of a payroll table (as after AddNew); raises ItemNotFound for an unknown table.
    explicit Record(const QString& table);
    // An empty record of a described table (tables outside the payroll schema, tests).
    explicit Record(const Schema::Table& table);

    const Schema::Table& Table() const { return table_; }
    const QString& TableName() const { return table_.name; }
    // The column description, letter case ignored; nullptr when the table has no such column.
    const Schema::Column* Column(const QString& column) const { return table_.Find(column); }
    // True when the record holds a value for the column (loaded from the row or set since).
    bool Has(const QString& column) const;
    // The held columns in table order.
    QStringList Columns() const;

    // The stored value; null when the column is not held.
    QVariant Value(const QString& column) const;
    // Sets the stored value; raises ItemNotFound when the table has no such column.
    void SetValue(const QString& column, const QVariant& stored);
    // Currency columns through Money.
    Money MoneyValue(const QString& column) const { return Money::FromStored(Value(column)); }
    void SetMoney(const QString& column, Money amount) { SetValue(column, amount.ToStored()); }
    // Drops the column's value, so that Insert and Update leave the column alone.
    void Remove(const QString& column);

    // The first row of `SELECT * FROM table WHERE whereSql` with values bound in order, or
    // nullopt when there is none. whereSql is program text with ? marks, never operator text.
    // Columns the database has and the description does not know are left out.
    static std::optional<Record> Load(clsConnection& connection, const QString& table,
                                      const QString& whereSql = {}, const QVariantList& values = {});
    // The first row (by rowid) of the table, or of its rows whose keyColumn holds key when a
    // key column is named; nullopt when there is none. The key column's name is taken from the
    // description (ItemNotFound for a column the table does not have).
    static std::optional<Record> LoadFirst(clsConnection& connection, const QString& table,
                                           const QString& keyColumn = {}, const QVariant& key = {});
    // Adds the record as a new row: every held column except a null counter column; a null in a
    // column that may not be null is written as 0. Returns the new row's id.
    qlonglong Insert(clsConnection& connection) const;
    // Writes the held columns other than keyColumns to the row whose keyColumns hold the record's
    // values. Raises 3021 (no current record) when no row has those keys.
    void Update(clsConnection& connection, const QStringList& keyColumns) const;
    // Writes the held columns to the table's first row (by rowid), for a table of one row such
    // as Control. Raises 3021 (no current record) when the table has no row.
    void UpdateFirst(clsConnection& connection) const;

  private:
    static std::optional<Record> Select(clsConnection& connection, const QString& table,
                                        const QString& restSql, const QVariantList& values);
    QVariant Writable(int position) const;
    void Write(clsConnection& connection, const QList<int>& keys, const QString& whereSql,
               const QVariantList& whereValues, const QString& missing) const;

    Schema::Table table_;
    QMap<int, QVariant> values_; // by column position in the table
};
