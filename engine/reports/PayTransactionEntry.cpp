/*
 * Parses what the clerk types into the transaction window and moves one employee's pay
 * transactions and check adjustments between the window and the prTrans and prAdjustments tables.
 * Load fills a Transactions value with pay lines and non-pre-paid adjustments in rowid order. Save
 * takes the same value back: it deletes the employee's rows and reinserts the lines that pass its
 * checks, all inside one UnitOfWork committed at the end. Adjustments in check group -1 are left
 * out of both the load and the delete, so a save leaves them untouched.
 */
#include "engine/reports/PayTransactionEntry.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include "NumberText.h"

#include <QSqlQuery>

namespace PayTransactionEntry {

std::optional<Money> ParseAmount(const QString& text) {
    // Blank text is a zero amount, not a refusal. Other text is rejected when
    // NumberText::PlainNumber gives nothing; otherwise Money::Parse decides the result.
    if (text.trimmed().isEmpty()) return Money();
    const std::optional<QString> plain = NumberText::PlainNumber(text, true);
    if (!plain) return std::nullopt;
    return Money::Parse(*plain);
}

std::optional<Hours> ParseHours(const QString& text) {
    // Same path as ParseAmount, with blank text as zero hours.
    if (text.trimmed().isEmpty()) return Hours();
    const std::optional<QString> plain = NumberText::PlainNumber(text, false);
    if (!plain) return std::nullopt;
    return Hours::Parse(*plain);
}

QString CheckGroupRefusal(const QString& text) {
    bool ok = false;
    // Blank text means group 0. toInt clears ok for text such as "abc" or "1.5", which then gets
    // the whole-number refusal.
    const int group = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
    if (!text.trimmed().isEmpty() && !ok)
        return QStringLiteral("The check group must be a whole number (0 for the regular check).");
    // -1 is tested before the general negative test so it gets its own reason.
    if (group == -1)
        return QStringLiteral("Check group -1 is kept for pre-paid checks; the calculation never pays a "
                              "transaction in it. Use 0 for the regular check or another group for a "
                              "separate check.");
    if (group < 0) return QStringLiteral("The check group cannot be negative.");
    // An empty string means the group is accepted.
    return QString();
}

namespace {
bool Exists(clsConnection& connection, const QString& sql, const QVariant& key) {
    // The key counts as present when Db::Scalar gives back a valid QVariant.
    return Db::Scalar(connection.cn(), sql, {key}).isValid();
}
} // namespace

QString Caption(clsConnection& connection, qint64 employeeNumber) {
    TV_PROC("frmPayTransactions_Caption");
    QSqlQuery q = Db::Exec(
        connection.cn(), QStringLiteral("SELECT LastName, FirstName FROM Employee WHERE EmployeeNumber = ?"),
        {employeeNumber});
    // A missing employee gives the title with no trailing space.
    if (!Db::Next(q)) return QStringLiteral("PR Transactions for:");
    return QStringLiteral("PR Transactions for: ") +
           q.value(QStringLiteral("LastName")).toString().trimmed() + QStringLiteral(", ") +
           q.value(QStringLiteral("FirstName")).toString().trimmed();
}

Transactions Load(clsConnection& connection, qint64 employeeNumber) {
    TV_PROC("frmPayTransactions_Form_Activate");
    Transactions t;
    const QSqlDatabase db = connection.cn();
    // Without an Employee row the default value is returned with employeeNumber 0, which Save then
    // ignores.
    if (!Db::Scalar(db, QStringLiteral("SELECT 1 FROM Employee WHERE EmployeeNumber = ?"), {employeeNumber})
             .isValid())
        return t;
    t.employeeNumber = employeeNumber;
    QSqlQuery p = Db::Exec(
        db,
        QStringLiteral("SELECT CompanyNumber, DepartmentNumber, CheckGroup, PayType, RateCode, Hours, "
                       "Amount FROM prTrans WHERE EmployeeNumber = ? ORDER BY rowid"),
        {employeeNumber});
    while (Db::Next(p)) {
        const auto v = [&p](const char* column) { return p.value(QLatin1String(column)); };
        // Columns are read by name. Hours and amount are converted from their stored form.
        t.pay << PayLine{v("CompanyNumber").toLongLong(),
                         v("DepartmentNumber").toLongLong(),
                         v("CheckGroup").toInt(),
                         v("PayType").toInt(),
                         v("RateCode").toString().trimmed(),
                         Hours::FromStored(v("Hours")),
                         Money::FromStored(v("Amount"))};
    }
    // The LEFT JOIN keeps adjustments whose number has no AdjustmentNames row; their description
    // then reads as empty. Check group -1 rows are excluded here and in Save's delete alike.
    QSqlQuery a = Db::Exec(
        db,
        QStringLiteral("SELECT a.CompanyNumber, a.DepartmentNumber, a.CheckGroup, a.AdjustmentNumber, "
                       "a.Code, a.Amount, a.Type, a.Balance, a.OneTime, a.CheckNumber, n.Description "
                       "FROM prAdjustments a LEFT JOIN AdjustmentNames n "
                       "ON n.AdjustmentNumber = a.AdjustmentNumber "
                       "WHERE a.EmployeeNumber = ? AND a.CheckGroup <> -1 ORDER BY a.rowid"),
        {employeeNumber});
    while (Db::Next(a)) {
        const auto v = [&a](const char* column) { return a.value(QLatin1String(column)); };
        t.adjustments << AdjustmentLine{v("CompanyNumber").toLongLong(),
                                        v("DepartmentNumber").toLongLong(),
                                        v("CheckGroup").toInt(),
                                        v("AdjustmentNumber").toLongLong(),
                                        v("Description").toString().trimmed(),
                                        v("Code").toInt(),
                                        Money::FromStored(v("Amount")),
                                        v("Type"),
                                        v("Balance"),
                                        v("OneTime"),
                                        v("CheckNumber")};
    }
    return t;
}

void Save(clsConnection& connection, const Transactions& t) {
    TV_PROC("frmPayTransactions_SaveTrans");
    // Employee 0, the empty window Load gives for an unknown employee, writes nothing.
    if (t.employeeNumber == 0) return;
    const QSqlDatabase db = connection.cn();
    const QString company = QStringLiteral("SELECT 1 FROM Company WHERE CompanyNumber = ?");
    // The Department column name contains a space, so it goes through Db::Quote.
    const QString department = QStringLiteral("SELECT 1 FROM Department WHERE ") +
                               Db::Quote(QStringLiteral("Department Number")) + QStringLiteral(" = ?");
    // The deletes and inserts below run inside this unit of work, committed by work.Commit() at
    // the end.
    UnitOfWork work(connection);
    // Every pay row of the employee is removed first, so any line skipped below is gone from the
    // table after the save.
    Db::Exec(db, QStringLiteral("DELETE FROM prTrans WHERE EmployeeNumber = ?"), {t.employeeNumber});
    QSqlQuery addPay = Db::Prepare(
        db,
        QStringLiteral("INSERT INTO prTrans (EmployeeNumber, CheckGroup, PayType, RateCode, CompanyNumber, "
                       "DepartmentNumber, Hours, Amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const PayLine& line : t.pay) {
        // Each line costs up to two lookups. For example, a line with 40 hours and a zero amount
        // is dropped, as is one whose company or department has no row.
        if (line.amount.IsZero() || !Exists(connection, company, line.company) ||
            !Exists(connection, department, line.department))
            continue;
        Db::Run(addPay, {t.employeeNumber, line.checkGroup, line.payType, line.rateCode, line.company,
                         line.department, line.hours.ToStored(), line.amount.ToStored()});
    }
    // The same -1 exclusion as Load, so pre-paid adjustments survive the rewrite.
    Db::Exec(db, QStringLiteral("DELETE FROM prAdjustments WHERE EmployeeNumber = ? AND CheckGroup <> -1"),
             {t.employeeNumber});
    QSqlQuery addAdj = Db::Prepare(
        db, QStringLiteral("INSERT INTO prAdjustments (EmployeeNumber, AdjustmentNumber, CompanyNumber, "
                           "DepartmentNumber, CheckGroup, Code, Amount, Type, Balance, OneTime, CheckNumber) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString adjustment = QStringLiteral("SELECT 1 FROM AdjustmentNames WHERE AdjustmentNumber = ?");
    for (const AdjustmentLine& line : t.adjustments) {
        // Adjustments are checked only against AdjustmentNames, not against company or department.
        if (line.amount.IsZero() || !Exists(connection, adjustment, line.adjustmentNumber)) continue;
        Db::Run(addAdj,
                {t.employeeNumber, line.adjustmentNumber, line.company, line.department, line.checkGroup,
                 line.code, line.amount.ToStored(), line.type, line.balance, line.oneTime, line.checkNumber});
    }
    work.Commit();
}

} // namespace PayTransactionEntry
