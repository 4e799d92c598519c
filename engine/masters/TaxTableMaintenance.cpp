/*
 * Reads and writes tax tables: the TaxControl row of a code, holding per-period exemptions and
 * deductions in columns named with a period suffix, and its TaxTables brackets, grouped into eight
 * sets by period and by single or married. The loaders match codes without regard to blanks or
 * letter case, while the writes and deletes match the trimmed code exactly. Col builds the four
 * period column names from one suffix table, so the loader and the saver name the same columns.
 * Saving brackets and deleting a table each run inside one unit of work that is committed at the
 * end.
 */
#include "engine/masters/TaxTableMaintenance.h"

#include "engine/core/LogError.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace TaxTableMaintenance {

namespace {
// Column suffixes in period order, where index 0 is period 1; unlike the display names in
// PeriodNames, they carry no hyphens.
const char* const PeriodSuffix[PeriodCount] = {"Weekly", "BiWeekly", "SemiMonthly", "Monthly"};

// Joins a prefix and a period's suffix into a column name, so Col("Exemption", 1) gives
// "ExemptionBiWeekly"; period must be 0..PeriodCount-1.
QString Col(const char* prefix, int period) {
    return QLatin1String(prefix) + QLatin1String(PeriodSuffix[period]);
}
} // namespace

const QStringList& PeriodNames() {
    static const QStringList names{QStringLiteral("Weekly"), QStringLiteral("Bi-Weekly"),
                                   QStringLiteral("Semi-Monthly"), QStringLiteral("Monthly")};
    return names;
}

QList<TaxTableItem> ListTaxTables(clsConnection& connection) {
    TV_PROC("TaxTableMaintenance_ListTaxTables");
    // Codes and descriptions are trimmed on the way out, and the list follows rowid order.
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("SELECT TaxCode, Description FROM TaxControl ORDER BY rowid"));
    QList<TaxTableItem> items;
    while (Db::Next(q))
        items << TaxTableItem{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return items;
}

std::optional<TaxControlRecord> LoadTaxControl(clsConnection& connection, const QString& taxCode) {
    TV_PROC("TaxTableMaintenance_LoadTaxControl");
    // Only the first row by rowid is taken, so a second row whose code differs only in case or
    // blanks is hidden behind the earlier one.
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral("SELECT * FROM TaxControl WHERE lower(trim(TaxCode)) = lower(?) ORDER BY rowid "
                       "LIMIT 1"),
        {taxCode.trimmed()});
    if (!Db::Next(q)) return std::nullopt;
    // Columns are read by name because SELECT * gives no fixed positions.
    const auto v = [&](const QString& column) { return q.value(column); };
    TaxControlRecord r;
    r.taxCode = v(QStringLiteral("TaxCode")).toString().trimmed();
    r.description = v(QStringLiteral("Description")).toString().trimmed();
    r.separateTables = v(QStringLiteral("SeparateTables")).toInt() != 0;
    r.disabilityRate = v(QStringLiteral("DisabilityRate")).toDouble();
    r.disabilityMax = Money::FromStored(v(QStringLiteral("DisabilityMax")));
    r.disabilityBasis = v(QStringLiteral("DisabilityBasis")).toString().trimmed();
    // Each period's three amounts come from columns such as ExemptionWeekly, DeductionSingleWeekly
    // and DeductionMarriedWeekly.
    for (int p = 0; p < PeriodCount; ++p) {
        r.exemption[p] = Money::FromStored(v(Col("Exemption", p)));
        r.deductionSingle[p] = Money::FromStored(v(Col("DeductionSingle", p)));
        r.deductionMarried[p] = Money::FromStored(v(Col("DeductionMarried", p)));
    }
    return r;
}

void SaveTaxControl(clsConnection& connection, const TaxControlRecord& record, bool adding) {
    TV_PROC("TaxTableMaintenance_SaveTaxControl");
    const QString code = record.taxCode.trimmed();
    if (code.isEmpty()) throw TolvarError(ErrorNumber::Refused, QStringLiteral("Enter a tax code."));

    QStringList columns{QStringLiteral("Description"), QStringLiteral("SeparateTables"),
                        QStringLiteral("DisabilityRate"), QStringLiteral("DisabilityMax"),
                        QStringLiteral("DisabilityBasis")};
    // The description is cut to 50 characters and the basis to its first character; the values
    // line up one to one with the columns above.
    QVariantList values{record.description.trimmed().left(50), record.separateTables ? 1 : 0,
                        record.disabilityRate, record.disabilityMax.ToStored(),
                        record.disabilityBasis.left(1)};
    for (int p = 0; p < PeriodCount; ++p) {
        columns << Col("Exemption", p) << Col("DeductionSingle", p);
        values << record.exemption[p].ToStored() << record.deductionSingle[p].ToStored();
    }
    for (int p = 0; p < PeriodCount; ++p) {
        if (record.separateTables) {
            columns << Col("DeductionMarried", p);
            values << record.deductionMarried[p].ToStored();
        } else if (adding) {
            // No amount column may be null; a new table starts its married figures at 0.
            columns << Col("DeductionMarried", p);
            values << Money().ToStored();
        }
    }

    if (adding) {
        QStringList marks;
        // One mark more than there are columns, for the TaxCode placed ahead of them: an insert
        // always has 5 + 4 * 2 + 4 = 17 columns, so 18 marks.
        for (int i = 0; i <= columns.size(); ++i)
            marks << QStringLiteral("?");
        // The code is bound first because TaxCode comes first in the column list.
        Db::Exec(connection.cn(),
                 QStringLiteral("INSERT INTO TaxControl (TaxCode, %1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 QVariantList{code} + values);
        return;
    }
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // The bound values are the SET values followed by the code for the WHERE, and the code is
    // matched exactly as trimmed, not case-insensitively as in LoadTaxControl.
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral("UPDATE TaxControl SET %1 WHERE TaxCode = ?").arg(sets.join(QStringLiteral(", "))),
        values + QVariantList{code});
    // An update that touches no row is reported as a missing table.
    if (q.numRowsAffected() == 0)
        throw TolvarError(ErrorNumber::NoCurrentRecord,
                          QStringLiteral("Tax table %1 does not exist.").arg(code));
}

BracketSets LoadBrackets(clsConnection& connection, const QString& taxCode) {
    TV_PROC("TaxTableMaintenance_LoadBrackets");
    // Sorting by period, then kind, then AtLeast keeps each set ordered by "Over", with rowid
    // breaking ties.
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT Period, MarriedSingle, AtLeast, LessThan, Amount, Percentage, "
                                "AmountOver FROM TaxTables WHERE lower(trim(TaxCode)) = lower(?) "
                                "ORDER BY Period NULLS FIRST, upper(trim(MarriedSingle)) NULLS FIRST, "
                                "AtLeast NULLS FIRST, rowid"),
                 {taxCode.trimmed()});
    BracketSets sets;
    while (Db::Next(q)) {
        const int period = q.value(0).toInt();
        const QString ms = q.value(1).toString().trimmed().toUpper();
        // A row with a period outside 1..4 or a kind other than S or M is dropped rather than
        // raising.
        if (period < 1 || period > PeriodCount || (ms != QLatin1String("S") && ms != QLatin1String("M")))
            continue;
        // This index is the inverse of BracketPeriod and BracketMarriedSingle: period 3 married
        // gives (3 - 1) * 2 + 1 = 5, and BracketPeriod(5) is 3.
        const int set = (period - 1) * 2 + (ms == QLatin1String("M") ? 1 : 0);
        sets[set] << TaxBracket{Money::FromStored(q.value(2)), Money::FromStored(q.value(3)),
                                Money::FromStored(q.value(4)), q.value(5).toDouble(),
                                Money::FromStored(q.value(6))};
    }
    return sets;
}

int SaveBrackets(clsConnection& connection, const QString& taxCode, const BracketSets& sets) {
    TV_PROC("TaxTableMaintenance_SaveBrackets");
    const QString code = taxCode.trimmed();
    const QSqlDatabase db = connection.cn();
    UnitOfWork work(connection);
    // Every existing bracket of the code goes first, so the given sets replace them whole, and
    // all-empty sets leave the code with no brackets.
    Db::Exec(db, QStringLiteral("DELETE FROM TaxTables WHERE TaxCode = ?"), {code});
    // Prepared once and rerun for each bracket.
    QSqlQuery insert = Db::Prepare(
        db, QStringLiteral("INSERT INTO TaxTables (TaxCode, Period, MarriedSingle, AtLeast, LessThan, "
                           "Amount, Percentage, AmountOver) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    int stored = 0;
    for (int k = 0; k < BracketSetCount; ++k) {
        for (const TaxBracket& b : sets[k]) {
            // A zero "Not Over" marks an empty grid line, which is neither stored nor counted.
            if (b.lessThan.IsZero()) continue;
            Db::Run(insert,
                    {code, BracketPeriod(k), BracketMarriedSingle(k), b.atLeast.ToStored(),
                     b.lessThan.ToStored(), b.amount.ToStored(), b.percentage, b.amountOver.ToStored()});
            ++stored;
        }
    }
    // Commit is reached only after every insert has run, and the returned count is the number of
    // inserted brackets.
    work.Commit();
    return stored;
}

int TaxTableUseCount(clsConnection& connection, const QString& taxCode) {
    TV_PROC("TaxTableMaintenance_TaxTableUseCount");
    const QString code = taxCode.trimmed();
    // Employee codes are trimmed and then compared exactly, case included; an employee naming the
    // code in two fields counts once.
    return Db::Scalar(connection.cn(),
                      QStringLiteral("SELECT count(*) FROM Employee WHERE trim(FederalTaxCode) = ? "
                                     "OR trim(StateTaxCode) = ? OR trim(LocalTaxCode) = ?"),
                      {code, code, code})
        .toInt();
}

void DeleteTaxTable(clsConnection& connection, const QString& taxCode) {
    TV_PROC("TaxTableMaintenance_DeleteTaxTable");
    const QString code = taxCode.trimmed();
    UnitOfWork work(connection);
    // Brackets are removed before the control row, both in the same unit of work.
    Db::Exec(connection.cn(), QStringLiteral("DELETE FROM TaxTables WHERE TaxCode = ?"), {code});
    Db::Exec(connection.cn(), QStringLiteral("DELETE FROM TaxControl WHERE TaxCode = ?"), {code});
    work.Commit();
}

} // namespace TaxTableMaintenance
