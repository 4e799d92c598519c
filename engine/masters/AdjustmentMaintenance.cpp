/*
 * Reads and writes the adjustment catalogue and each employee's standing adjustments through the
 * Db helpers on the connection's database. The three code tables are built once as function-local
 * statics and serve both as display lists and as the valid code ranges that
 * SaveEmployeeAdjustments checks against, code n being entry n-1. Both save functions open a
 * UnitOfWork before writing and commit only after every row is handled. SaveAdjustmentNames
 * updates by number and falls back to an insert. SaveEmployeeAdjustments deletes the employee's
 * rows and reinserts those that pass validation.
 */
#include "engine/masters/AdjustmentMaintenance.h"

#include "engine/core/LogError.h"

#include <QSqlQuery>

namespace AdjustmentMaintenance {

namespace {
// The longest description stored: SaveAdjustmentNames trims and then cuts to this many characters,
// so a 60-character entry keeps its first 50.
constexpr int DescriptionWidth = 50;
}

// SaveEmployeeAdjustments accepts a type from 1 to the size of this list, so adding a name here
// widens the accepted range.
const QStringList& AdjustmentTypeNames() {
    static const QStringList names{QStringLiteral("Fixed Dollar"), QStringLiteral("Fixed %"),
                                   QStringLiteral("Declining Dollar"), QStringLiteral("Declining %")};
    return names;
}

// Frequency codes are checked against this list's size, so 1..9 are accepted; 9 means each check.
const QStringList& FrequencyNames() {
    static const QStringList names{QStringLiteral("1st week"),
                                   QStringLiteral("2nd week"),
                                   QStringLiteral("3rd week"),
                                   QStringLiteral("4th week"),
                                   QStringLiteral("1st & 3rd week"),
                                   QStringLiteral("2nd & 4th week"),
                                   QStringLiteral("1st or 2nd biweekly"),
                                   QStringLiteral("3rd or 4th biweekly"),
                                   QStringLiteral("Each Check")};
    return names;
}

// The tax code range checked on save is 1 to this list's size, so all four entries, 1..4, are
// accepted.
const QStringList& TaxCodeNames() {
    static const QStringList names{QStringLiteral("Taxable"), QStringLiteral("Non-Taxable"),
                                   QStringLiteral("Add/Tax/Deduct"),
                                   QStringLiteral("Pre-Tax (income tax only)")};
    return names;
}

QList<AdjustmentNameRow> LoadAdjustmentNames(clsConnection& connection) {
    TV_PROC("AdjustmentMaintenance_LoadAdjustmentNames");
    // Union goes through Db::Quote because it is an SQL keyword. NULLS FIRST puts rows without a
    // description at the top, and AdjustmentNumber orders rows whose descriptions are equal.
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral("SELECT AdjustmentNumber, Description, ") + Db::Quote(QStringLiteral("Union")) +
            QStringLiteral(", Account "
                           "FROM AdjustmentNames ORDER BY Description NULLS FIRST, AdjustmentNumber"));
    QList<AdjustmentNameRow> rows;
    while (Db::Next(q)) {
        AdjustmentNameRow r;
        r.adjustmentNumber = q.value(0).toLongLong();
        r.description = q.value(1).toString().trimmed();
        // Any nonzero stored value counts as a union adjustment.
        r.isUnion = q.value(2).toInt() != 0;
        // The account is always filled on load, so saving an unchanged loaded row writes its
        // account back.
        r.account = q.value(3).toLongLong();
        rows << r;
    }
    return rows;
}

QList<AdjustmentNameRow> SaveAdjustmentNames(clsConnection& connection,
                                             const QList<AdjustmentNameRow>& rows) {
    TV_PROC("AdjustmentMaintenance_SaveAdjustmentNames");
    const QSqlDatabase db = connection.cn();
    UnitOfWork work(connection);
    QList<AdjustmentNameRow> saved;
    // Each row is taken by value, so trimming and the new number change the copy returned, not the
    // caller's list.
    for (AdjustmentNameRow r : rows) {
        r.description = r.description.trimmed().left(DescriptionWidth);
        // A row blank after trimming is skipped and left out of the returned list; its stored row,
        // if any, stays.
        if (r.description.isEmpty()) continue;
        bool updated = false;
        if (r.adjustmentNumber > 0) {
            // An empty account leaves the stored Account untouched, so the second UPDATE omits
            // that column. A filled account, 0 included, is written.
            QSqlQuery q = r.account
                              ? Db::Exec(db,
                                         QStringLiteral("UPDATE AdjustmentNames SET Description = ?, ") +
                                             Db::Quote(QStringLiteral("Union")) +
                                             QStringLiteral(" = ?, "
                                                            "Account = ? WHERE AdjustmentNumber = ?"),
                                         {r.description, r.isUnion ? 1 : 0, *r.account, r.adjustmentNumber})
                              : Db::Exec(db,
                                         QStringLiteral("UPDATE AdjustmentNames SET Description = ?, ") +
                                             Db::Quote(QStringLiteral("Union")) +
                                             QStringLiteral(" = ? "
                                                            "WHERE AdjustmentNumber = ?"),
                                         {r.description, r.isUnion ? 1 : 0, r.adjustmentNumber});
            // No affected row means no adjustment has this number, so the row falls through to the
            // insert instead of being lost.
            updated = q.numRowsAffected() > 0;
        }
        if (!updated) {
            // A new kind, or one deleted meanwhile: add it so the operator's entry is not lost.
            QSqlQuery q = Db::Exec(db,
                                   QStringLiteral("INSERT INTO AdjustmentNames (Description, ") +
                                       Db::Quote(QStringLiteral("Union")) +
                                       QStringLiteral(", Account) "
                                                      "VALUES (?, ?, ?) RETURNING AdjustmentNumber"),
                                   {r.description, r.isUnion ? 1 : 0, r.account.value_or(0)});
            // RETURNING gives the number the database assigned. Without a result row, r keeps its
            // old number.
            if (Db::Next(q)) r.adjustmentNumber = q.value(0).toLongLong();
        }
        saved << r;
    }
    // Committed only after every row is written; a throw before this point leaves none of the
    // writes kept.
    work.Commit();
    return saved;
}

int AdjustmentNameUseCount(clsConnection& connection, qint64 adjustmentNumber) {
    TV_PROC("AdjustmentMaintenance_AdjustmentNameUseCount");
    // Counts every employee's standing rows that name the kind; DeleteAdjustmentName does not
    // consult this itself.
    return Db::Scalar(connection.cn(),
                      QStringLiteral("SELECT count(*) FROM Adjustments WHERE AdjustmentNumber = ?"),
                      {adjustmentNumber})
        .toInt();
}

void DeleteAdjustmentName(clsConnection& connection, qint64 adjustmentNumber) {
    TV_PROC("AdjustmentMaintenance_DeleteAdjustmentName");
    // Only the catalogue row goes. Adjustments rows naming it remain, and a later
    // SaveEmployeeAdjustments lists them as skipped because the kind does not exist.
    Db::Exec(connection.cn(), QStringLiteral("DELETE FROM AdjustmentNames WHERE AdjustmentNumber = ?"),
             {adjustmentNumber});
}

QList<EmployeeAdjustmentRow> LoadEmployeeAdjustments(clsConnection& connection, int employeeNumber) {
    TV_PROC("AdjustmentMaintenance_LoadEmployeeAdjustments");
    // Ordered by rowid so rows come back in the order SaveEmployeeAdjustments inserted them.
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT AdjustmentNumber, AdjustmentType, Frequency, TaxCode, Amount, "
                                "Balance, OneTime FROM Adjustments WHERE EmployeeNumber = ? ORDER BY rowid"),
                 {employeeNumber});
    QList<EmployeeAdjustmentRow> rows;
    while (Db::Next(q)) {
        EmployeeAdjustmentRow r;
        r.adjustmentNumber = q.value(0).toLongLong();
        r.adjustmentType = q.value(1).toInt();
        r.frequency = q.value(2).toInt();
        r.taxCode = q.value(3).toInt();
        r.amount = Money::FromStored(q.value(4));
        r.balance = Money::FromStored(q.value(5));
        r.oneTime = q.value(6).toInt() != 0;
        rows << r;
    }
    return rows;
}

PayRateMaintenance::SaveResult SaveEmployeeAdjustments(clsConnection& connection, int employeeNumber,
                                                       const QList<EmployeeAdjustmentRow>& rows) {
    TV_PROC("AdjustmentMaintenance_SaveEmployeeAdjustments");
    const QSqlDatabase db = connection.cn();
    PayRateMaintenance::SaveResult result;
    UnitOfWork work(connection);
    // Everything is deleted first, so a row that fails validation below is dropped rather than
    // kept as it was.
    Db::Exec(db, QStringLiteral("DELETE FROM Adjustments WHERE EmployeeNumber = ?"), {employeeNumber});
    // Prepared once and rerun for each row; finish() after each lookup releases its result so the
    // next Run starts clean.
    QSqlQuery known =
        Db::Prepare(db, QStringLiteral("SELECT 1 FROM AdjustmentNames WHERE AdjustmentNumber = ?"));
    QSqlQuery insert = Db::Prepare(
        db, QStringLiteral("INSERT INTO Adjustments (EmployeeNumber, AdjustmentNumber, AdjustmentType, "
                           "Frequency, TaxCode, Amount, Balance, OneTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows.size(); ++i) {
        const EmployeeAdjustmentRow& r = rows[i];
        // An empty grid row: passed over silently and not listed in skipped.
        if (r.adjustmentNumber == 0) continue;
        // The checks run in order and only the first failure is reported, e.g. an unknown kind
        // with type 0 gives only "does not exist".
        QString reason;
        Db::Run(known, {r.adjustmentNumber});
        if (!Db::Next(known))
            reason = QStringLiteral("adjustment %1 does not exist.").arg(r.adjustmentNumber);
        known.finish();
        if (reason.isEmpty() && (r.adjustmentType < 1 || r.adjustmentType > AdjustmentTypeNames().size()))
            reason = QStringLiteral("no type chosen.");
        if (reason.isEmpty() && (r.frequency < 1 || r.frequency > FrequencyNames().size()))
            reason = QStringLiteral("no frequency chosen.");
        if (reason.isEmpty() && (r.taxCode < 1 || r.taxCode > TaxCodeNames().size()))
            reason = QStringLiteral("no tax code chosen.");
        if (!reason.isEmpty()) {
            // Row numbers are one-based positions in the caller's list, blank rows included: the
            // third row is reported as 3.
            result.skipped << PayRateMaintenance::SkippedRow{i + 1, reason};
            continue;
        }
        Db::Run(insert, {employeeNumber, r.adjustmentNumber, r.adjustmentType, r.frequency, r.taxCode,
                         r.amount.ToStored(), r.balance.ToStored(), r.oneTime ? 1 : 0});
        ++result.stored;
    }
    work.Commit();
    return result;
}

} // namespace AdjustmentMaintenance
