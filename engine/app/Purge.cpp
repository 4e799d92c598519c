#include "engine/app/Purge.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayColumns.h"

#include <QDate>

namespace Purge {

namespace {
// A terminated employee (alias e) with to-date figures or a check of the current year.
QString YearFiguresNotZero() {
    QStringList tests{QStringLiteral("COALESCE(p.ytdNet, 0) <> 0")};
    for (const QString& column : PayColumns::GrossColumns(QStringLiteral("p.ytd")))
        tests << QStringLiteral("COALESCE(%1, 0) <> 0").arg(column);
    return tests.join(QStringLiteral(" OR "));
}
const QString HasThisYearsFigures =
    QStringLiteral("(EXISTS (SELECT 1 FROM PayToDate p WHERE p.EmployeeNumber = e.EmployeeNumber AND (") +
    YearFiguresNotZero() +
    QStringLiteral(")) OR EXISTS (SELECT 1 FROM CheckHistory h WHERE h.EmployeeNumber = e.EmployeeNumber "
                   "AND h.CheckDate >= ? AND h.CheckDate < ?))");

// The first and the day after the last day of the current year (the year of the control table's
// check date, else this year), bound to HasThisYearsFigures.
QVariantList ThisYear(clsConnection& connection) {
    const QVariant checkDate = Db::Scalar(
        connection.cn(), QStringLiteral("SELECT CheckDate FROM Control WHERE CheckDate IS NOT NULL LIMIT 1"));
    const QDate date = QDate::fromString(checkDate.toString().left(10), Qt::ISODate);
    const int year = date.isValid() ? date.year() : QDate::currentDate().year();
    return {QDate(year, 1, 1).toString(Qt::ISODate), QDate(year + 1, 1, 1).toString(Qt::ISODate)};
}
} // namespace

int TerminatedEmployees(clsConnection& connection, bool includeThisYears) {
    TV_PROC("Purge_TerminatedEmployees");
    QString sql = QStringLiteral("DELETE FROM Employee AS e WHERE PayFrequency = 0");
    UnitOfWork unit(connection);
    QVariantList values;
    if (!includeThisYears) {
        sql += QStringLiteral(" AND NOT ") + HasThisYearsFigures;
        values = ThisYear(connection);
    }
    const int purged = Db::Exec(connection.cn(), sql, values).numRowsAffected();
    // The bank accounts of an employee who is gone are not kept.
    Db::Exec(connection.cn(),
             QStringLiteral("DELETE FROM DirectDeposit WHERE NOT EXISTS (SELECT 1 FROM Employee e "
                            "WHERE e.EmployeeNumber = DirectDeposit.EmployeeNumber)"));
    unit.Commit();
    return purged;
}

int TerminatedWithThisYearsFigures(clsConnection& connection) {
    TV_PROC("Purge_TerminatedWithThisYearsFigures");
    return Db::Scalar(connection.cn(),
                      QStringLiteral("SELECT COUNT(*) FROM Employee AS e WHERE PayFrequency = 0 AND ") +
                          HasThisYearsFigures,
                      ThisYear(connection))
        .toInt();
}

int UnionEarnings(clsConnection& connection) {
    TV_PROC("Purge_UnionEarnings");
    return Db::Exec(connection.cn(), QStringLiteral("DELETE FROM UnionEarnings")).numRowsAffected();
}

} // namespace Purge
