#pragma once
// The seven kinds of pay: the one table of them. Each kind has an hours and a gross column
// (Hours<name>, Gross<name>) in prChecks, CheckHistory, UnionEarnings and PayToDate (under the
// prefixes mtd, qtd and ytd); a transaction's pay type is its number. Every list of the pay
// columns is made from this table, and a check's amounts are held by CheckAmounts below.
#include "engine/core/Money.h"

#include <QString>
#include <QStringList>
#include <array>

namespace PayColumns {

// PayRates.PayType and prTransactions.PayType.
namespace PayType {
constexpr int Regular = 1;
constexpr int Overtime = 2;
constexpr int Vacation = 3;
constexpr int Sick = 4;
constexpr int Holiday = 5;
constexpr int TaxableOther = 6;
constexpr int NonTaxableOther = 7;
} // namespace PayType

struct PayColumn {
    int payType;
    const char* name;  // "Regular": the kind without "Hours" or "Gross"
    const char* hours; // "HoursRegular"
    const char* gross; // "GrossRegular"
    const char* label; // "REG": the short name the to-date figures are listed by
    bool taxable;      // counts in the taxable gross and the Medicare wages
};

inline constexpr int Count = 7;
// In pay-type order: All[i].payType == i + 1.
inline constexpr std::array<PayColumn, Count> All{{
    {PayType::Regular, "Regular", "HoursRegular", "GrossRegular", "REG", true},
    {PayType::Overtime, "OverTime", "HoursOverTime", "GrossOverTime", "O/T", true},
    {PayType::Vacation, "Vacation", "HoursVacation", "GrossVacation", "VAC", true},
    {PayType::Sick, "Sick", "HoursSick", "GrossSick", "SCK", true},
    {PayType::Holiday, "Holiday", "HoursHoliday", "GrossHoliday", "HOL", true},
    {PayType::TaxableOther, "Taxable", "HoursTaxable", "GrossTaxable", "TAX", true},
    {PayType::NonTaxableOther, "NonTaxable", "HoursNonTaxable", "GrossNonTaxable", "NTX", false},
}};

// Orders of the columns as indexes into All: pay-type order; the order the stored tables keep
// them in, prChecks, CheckHistory and UnionEarnings; and PayToDate.
using Order = std::array<int, Count>;
inline constexpr Order PayTypeOrder{0, 1, 2, 3, 4, 5, 6};
inline constexpr Order CheckTableOrder{0, 1, 3, 4, 2, 5, 6};
inline constexpr Order ToDateTableOrder{0, 1, 4, 2, 3, 5, 6};

// "HoursRegular" ..., "GrossRegular" ... in the order given, each under prefix ("ytd", "c.").
QStringList HoursColumns(const QString& prefix = QString(), const Order& order = PayTypeOrder);
QStringList GrossColumns(const QString& prefix = QString(), const Order& order = PayTypeOrder);
// The sum of the taxable gross columns as an SQL expression, each under prefix.
QString TaxableGrossSum(const QString& prefix = QString());

// The gross pay of one check by kind, in pay-type order.
struct CheckAmounts {
    std::array<Money, Count> gross;

    Money TaxableGross() const;
    Money NonTaxableGross() const;
    // The check's Medicare wages: its taxable gross with the FICA effect of its adjustments
    // (ficaAdjustment), for an employee who pays FICA; otherwise none.
    Money MedicareWages(Money ficaAdjustment, bool paysFica) const;
};

} // namespace PayColumns
