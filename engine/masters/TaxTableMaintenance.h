#pragma once
// Tax tables: the control row of each table (TaxControl: deductions, exemptions, disability)
// and its brackets (TaxTables, up to eight sets: four pay periods, single and married), read
// and written for the windows TaxTableList, TaxTableOne and TaxTableTwo.
#include "engine/core/Money.h"
#include "engine/core/clsConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace TaxTableMaintenance {

// Pay periods 1..4 in code order.
const QStringList& PeriodNames(); // "Weekly", "Bi-Weekly", "Semi-Monthly", "Monthly"
constexpr int PeriodCount = 4;
// The eight bracket sets: set k is Period k / 2 + 1, single for even k, married for odd k.
constexpr int BracketSetCount = 8;
constexpr int BracketPeriod(int set) {
    return set / 2 + 1;
}
inline QString BracketMarriedSingle(int set) {
    return set % 2 == 0 ? QStringLiteral("S") : QStringLiteral("M");
}

// One TaxControl row. Per-period arrays are in period order (weekly first).
struct TaxControlRecord {
    QString taxCode;
    QString description;
    bool separateTables = true;
    double disabilityRate = 0;
    Money disabilityMax;
    QString disabilityBasis; // "M", "W" or empty
    std::array<Money, PeriodCount> exemption{};
    std::array<Money, PeriodCount> deductionSingle{};
    std::array<Money, PeriodCount> deductionMarried{};
    bool operator==(const TaxControlRecord&) const = default;
};

struct TaxTableItem {
    QString taxCode;
    QString description;
};
// Every tax table in table order (as the list window shows them).
QList<TaxTableItem> ListTaxTables(clsConnection& connection);

// The one loader of a tax table, for the maintenance windows and the tax computation alike
// (pr4PayCalc::LoadTaxTable): blanks around a code and its letter case do not matter, and the
// first row by rowid counts.
// The control row of code, or nothing when there is none.
std::optional<TaxControlRecord> LoadTaxControl(clsConnection& connection, const QString& taxCode);

// Stores a control row. adding: a new row (a code that exists already raises error 3022).
// Otherwise the row of record.taxCode is updated. The code and description are stored
// trimmed. While separate tables are off the married deductions are not written: the stored
// ones stay (0 for a new table), as the tax computation then uses the single figures.
// A blank code is refused (error 2).
void SaveTaxControl(clsConnection& connection, const TaxControlRecord& record, bool adding);

struct TaxBracket {
    Money atLeast;  // "Over"
    Money lessThan; // "Not Over"
    Money amount;
    double percentage = 0; // "Plus %"
    Money amountOver;      // "Amt Over"
    bool operator==(const TaxBracket&) const = default;
};
using BracketSets = std::array<QList<TaxBracket>, BracketSetCount>;

// The brackets of code, each set sorted by "Over" (then as stored); "s" and "m" count as "S"
// and "M", rows of any other kind or period are left out.
BracketSets LoadBrackets(clsConnection& connection, const QString& taxCode);

// Replaces the brackets of code in one transaction. A bracket whose "Not Over" is 0 is not
// stored. A failure raises and leaves the stored brackets as they were. Returns how many
// brackets were stored.
int SaveBrackets(clsConnection& connection, const QString& taxCode, const BracketSets& sets);

// How many employees name code as their federal, state or local tax table.
int TaxTableUseCount(clsConnection& connection, const QString& taxCode);
// Removes the control row of code and all its brackets in one transaction.
void DeleteTaxTable(clsConnection& connection, const QString& taxCode);

} // namespace TaxTableMaintenance
