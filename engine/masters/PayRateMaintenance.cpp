/*
 * Loads an employee's PayRates lines into grid rows, and saves the grid by deleting every stored
 * line and inserting the rows that pass the checks, all in one unit of work. Dates travel as ISO
 * text with NULL for none, hours in Hours' stored form, and amounts as a double of dollars. Each
 * non-blank row is checked in turn for company, department and the department's company, pay type,
 * rate code and amount; the first reason found is recorded with the row's 1-based position and the
 * row is passed over. Only a database error stops the save.
 */
#include "engine/masters/PayRateMaintenance.h"

#include "engine/core/LogError.h"

#include <QSqlQuery>

namespace PayRateMaintenance {

namespace {
// An invalid date becomes a null of string type, so the column gets NULL.
QVariant StoredDate(const QDate& date) {
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
}
QDate ReadDate(const QVariant& value) {
    if (value.isNull()) return {};
    // Only the first ten characters are parsed, so a stored value that carries a time after the
    // date still reads as its date.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}
} // namespace

const QStringList& PayTypeNames() {
    static const QStringList names{QStringLiteral("Regular"),          QStringLiteral("Overtime"),
                                   QStringLiteral("Vacation"),         QStringLiteral("Sick"),
                                   QStringLiteral("Holiday"),          QStringLiteral("Taxable Other"),
                                   QStringLiteral("Non-Taxable Other")};
    return names;
}

const QStringList& RateCodeNames() {
    static const QStringList names{QStringLiteral("Hourly"), QStringLiteral("Salaried")};
    return names;
}

bool PayRateRow::IsBlank() const {
    // Pay type and rate code are not looked at, so a row whose only changes are to those two still
    // counts as blank and is passed over on save.
    return companyNumber == 0 && departmentNumber == 0 && !startDate.isValid() && !endDate.isValid() &&
           hours.IsZero() && amount.IsZero();
}

QString SaveResult::Describe() const {
    QStringList lines;
    for (const SkippedRow& s : skipped)
        lines << QStringLiteral("Row %1: %2").arg(s.row).arg(s.reason);
    // Entries are joined by single blanks, e.g. "Row 2: no company chosen. Row 5: the amount is
    // 0."
    return lines.join(QLatin1Char(' '));
}

QList<PayRateRow> LoadPayRates(clsConnection& connection, int employeeNumber) {
    TV_PROC("PayRateMaintenance_LoadPayRates");
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT CompanyNumber, DepartmentNumber, PayType, StartDate, EndDate, "
                                "RateCode, Hours, Amount FROM PayRates WHERE EmployeeNumber = ? "
                                "ORDER BY rowid"),
                 {employeeNumber});
    QList<PayRateRow> rows;
    while (Db::Next(q)) {
        PayRateRow r;
        r.companyNumber = q.value(0).toInt();
        r.departmentNumber = q.value(1).toInt();
        r.payType = q.value(2).toInt();
        r.startDate = ReadDate(q.value(3));
        r.endDate = ReadDate(q.value(4));
        r.rateCode = q.value(5).toString().trimmed();
        // The amount column is a REAL of dollars, read as a double and turned into Money.
        r.hours = Hours::FromStored(q.value(6));
        r.amount = Money::FromDouble(q.value(7).toDouble());
        rows << r;
    }
    return rows;
}

SaveResult SavePayRates(clsConnection& connection, int employeeNumber, const QList<PayRateRow>& rows) {
    TV_PROC("PayRateMaintenance_SavePayRates");
    const QSqlDatabase db = connection.cn();
    SaveResult result;
    UnitOfWork work(connection);
    // Deleting first means a previously stored line that now fails its checks is not kept either;
    // it only appears in the skipped list.
    Db::Exec(db, QStringLiteral("DELETE FROM PayRates WHERE EmployeeNumber = ?"), {employeeNumber});

    QSqlQuery company = Db::Prepare(db, QStringLiteral("SELECT 1 FROM Company WHERE CompanyNumber = ?"));
    QSqlQuery department =
        Db::Prepare(db, QStringLiteral("SELECT ") + Db::Quote(QStringLiteral("Company Number")) +
                            QStringLiteral(" FROM Department WHERE ") +
                            Db::Quote(QStringLiteral("Department Number")) + QStringLiteral(" = ?"));
    QSqlQuery insert = Db::Prepare(
        db, QStringLiteral("INSERT INTO PayRates (EmployeeNumber, CompanyNumber, DepartmentNumber, "
                           "PayType, RateCode, Hours, Amount, StartDate, EndDate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));

    for (int i = 0; i < rows.size(); ++i) {
        const PayRateRow& r = rows[i];
        // Blank rows are dropped without a skipped entry, but i still counts them, so reported row
        // numbers match grid positions.
        if (r.IsBlank()) continue;
        QString reason;
        if (r.companyNumber == 0) {
            reason = QStringLiteral("no company chosen.");
        } else {
            Db::Run(company, {r.companyNumber});
            if (!Db::Next(company))
                reason = QStringLiteral("company %1 does not exist.").arg(r.companyNumber);
            // The result is released so the same prepared query can run again for the next row.
            company.finish();
        }
        if (reason.isEmpty()) {
            if (r.departmentNumber == 0) {
                reason = QStringLiteral("no department chosen.");
            } else {
                Db::Run(department, {r.departmentNumber});
                // A department that exists under another company is refused, e.g. department 4 of
                // company 2 on a row for company 1.
                if (!Db::Next(department))
                    reason = QStringLiteral("department %1 does not exist.").arg(r.departmentNumber);
                else if (department.value(0).toInt() != r.companyNumber)
                    reason = QStringLiteral("department %1 does not belong to company %2.")
                                 .arg(r.departmentNumber)
                                 .arg(r.companyNumber);
                department.finish();
            }
        }
        // Valid pay types run from 1 to the number of names, 7.
        if (reason.isEmpty() && (r.payType < 1 || r.payType > PayTypeNames().size()))
            reason = QStringLiteral("no pay type chosen.");
        // Only the exact letters "H" and "S" pass; a lowercase or padded code is refused.
        if (reason.isEmpty() && r.rateCode != QLatin1String("H") && r.rateCode != QLatin1String("S"))
            reason = QStringLiteral("no rate code chosen.");
        if (reason.isEmpty() && r.amount.IsZero()) reason = QStringLiteral("the amount is 0.");
        if (!reason.isEmpty()) {
            // The reason is reported with the row's 1-based position, and the loop moves on to the
            // next row.
            result.skipped << SkippedRow{i + 1, reason};
            continue;
        }
        Db::Run(insert,
                {employeeNumber, r.companyNumber, r.departmentNumber, r.payType, r.rateCode,
                 r.hours.ToStored(), r.amount.ToDouble(), StoredDate(r.startDate), StoredDate(r.endDate)});
        ++result.stored;
    }
    // Committed even when rows were skipped: the result reports them, and the stored lines are
    // exactly the rows that passed.
    work.Commit();
    return result;
}

} // namespace PayRateMaintenance
