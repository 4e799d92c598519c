/*
 * Builds the pay-column name lists and an SQL sum of the taxable gross columns from the All table,
 * and totals one check's gross by the same taxable flags, so the SQL sum and the in-memory sum
 * count the same kinds.
 */
#include "engine/database/PayColumns.h"

namespace PayColumns {

namespace {
// A member pointer picks the name field, so hours and gross share one loop; CheckTableOrder yields
// Regular, OverTime, Sick, Holiday, Vacation, Taxable, NonTaxable.
QStringList Columns(const QString& prefix, const Order& order, const char* PayColumn::*column) {
    QStringList columns;
    for (int i : order)
        columns << prefix + QLatin1String(All[i].*column);
    return columns;
}
} // namespace

QStringList HoursColumns(const QString& prefix, const Order& order) {
    return Columns(prefix, order, &PayColumn::hours);
}

QStringList GrossColumns(const QString& prefix, const Order& order) {
    return Columns(prefix, order, &PayColumn::gross);
}

QString TaxableGrossSum(const QString& prefix) {
    QStringList terms;
    for (const PayColumn& c : All)
        if (c.taxable) terms << prefix + QLatin1String(c.gross);
    return terms.join(QStringLiteral(" + "));
}

Money CheckAmounts::TaxableGross() const {
    Money sum;
    for (int i = 0; i < Count; ++i)
        if (All[i].taxable) sum += gross[i];
    return sum;
}

Money CheckAmounts::NonTaxableGross() const {
    Money sum;
    for (int i = 0; i < Count; ++i)
        if (!All[i].taxable) sum += gross[i];
    return sum;
}

// Without FICA the Medicare wages are zero whatever the gross; with it, a taxable gross of
// 1,000.00 and an adjustment of -50.00 give 950.00.
Money CheckAmounts::MedicareWages(Money ficaAdjustment, bool paysFica) const {
    return paysFica ? TaxableGross() + ficaAdjustment : Money();
}

} // namespace PayColumns
