/*
 * Loads the first Control row by rowid into a ControlRow. The columns are read by position, in the
 * order the SELECT names them. An empty rate becomes 0 and an empty period number stays empty.
 * Amounts are converted through Money::FromStored.
 */
#include "engine/database/ControlRow.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QSqlQuery>

std::optional<ControlRow> LoadControlRow(clsConnection& connection) {
    TV_PROC("ControlRow_Load");
    // The hyphenated column names go through Db::Quote so the SQL does not read them as
    // subtractions. The positions 0 to 14 used below follow this list.
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral("SELECT PeriodEndingDate, CheckDate, CycleWeek, BiWeeklyFlag, SeparateCompanyChecks, "
                       "DeductStateDisability, %1, %2, AddlMedicarePct, %3, %4, AddlMedicareThreshold, "
                       "CurrentMonth, CurrentYear, CurrentQuarter FROM Control ORDER BY rowid LIMIT 1")
            .arg(Db::Quote(QStringLiteral("FICA-Pct")), Db::Quote(QStringLiteral("MED-Pct")),
                 Db::Quote(QStringLiteral("FICA-OASDI")), Db::Quote(QStringLiteral("FICA-Med"))));
    if (!Db::Next(q)) return std::nullopt;
    // Rates stay at single precision, as ControlRow holds them, and a null one becomes 0.
    const auto rate = [&q](int column) {
        return q.value(column).isNull() ? 0.0f : q.value(column).toFloat();
    };
    // A null period number stays nullopt, so a step can tell an unset month, year or quarter from
    // 0.
    const auto whole = [&q](int column) {
        return q.value(column).isNull() ? std::nullopt : std::optional<int>(q.value(column).toInt());
    };
    ControlRow c;
    c.periodEndingDate = Lathmere::ToDate(q.value(0));
    c.checkDate = Lathmere::ToDate(q.value(1));
    c.cycleWeek = q.value(2).toInt();
    c.biWeekly = q.value(3).toInt() != 0;
    c.separateCompanyChecks = q.value(4).toInt() != 0;
    c.deductStateDisability = q.value(5).toInt() != 0;
    c.ficaPct = rate(6);
    c.medPct = rate(7);
    c.addlMedicarePct = rate(8);
    c.ficaOasdiMax = Money::FromStored(q.value(9));
    c.ficaMedMax = Money::FromStored(q.value(10));
    c.addlMedicareThreshold = Money::FromStored(q.value(11));
    c.currentMonth = whole(12);
    c.currentYear = whole(13);
    c.currentQuarter = whole(14);
    return c;
}
