/*
 * Reads the figures of the run as it stands with a few aggregate queries and turns them into one
 * line of text. Read counts the employees and transactions in prTrans, then the computer checks in
 * prChecks with their net and gross; both always leave out check group -1, so pre-paid checks
 * never count. Only when there are no such checks does it price the transactions instead. Text
 * only formats a Figures value it is given.
 */
#include "engine/cycle/RunSummary.h"

#include "engine/core/clsConnection.h"
#include "engine/cycle/PayrollCalculation.h"

#include <QSqlQuery>

namespace RunSummary {

Figures Read(clsConnection& connection) {
    TV_PROC("RunSummary_Read");
    const QSqlDatabase db = connection.cn();
    Figures f;
    {
        QSqlQuery q =
            Db::Exec(db, QStringLiteral("SELECT count(DISTINCT EmployeeNumber), count(*) FROM prTrans "
                                        "WHERE CheckGroup <> -1"));
        if (Db::Next(q)) {
            f.employees = q.value(0).toInt();
            f.transactions = q.value(1).toInt();
        }
    }
    {
        QStringList sums;
        // One sum per gross column, so the row holds the count, the net, and then the gross
        // columns from index 2 on, all added into one gross.
        for (const QString& column : PayColumns::GrossColumns())
            sums << QStringLiteral("sum(%1)").arg(column);
        QSqlQuery q = Db::Exec(db, QStringLiteral("SELECT count(*), sum(Net), %1 FROM prChecks WHERE "
                                                  "CheckGroup <> -1")
                                       .arg(sums.join(QStringLiteral(", "))));
        if (Db::Next(q)) {
            f.checks = q.value(0).toInt();
            f.net = Money::FromStored(q.value(1));
            for (int c = 0; c < PayColumns::Count; ++c)
                f.gross += Money::FromStored(q.value(2 + c));
        }
    }
    // Decided on the count of checks, not on the gross, so a calculated run whose checks total
    // zero is not priced again.
    if (f.checks == 0) {
        // Not calculated yet: the pay the calculation will give each transaction.
        QSqlQuery q = Db::Exec(db, QStringLiteral("SELECT RateCode, PayType, Amount, Hours FROM prTrans "
                                                  "WHERE CheckGroup <> -1"));
        // Each transaction is priced by pr4PayCalc::Extension from its rate code, pay type, amount
        // and hours, and the results are added into the gross.
        while (Db::Next(q))
            f.gross += pr4PayCalc::Extension(q.value(0).toString(), q.value(1).toInt(),
                                             Money::FromStored(q.value(2)), Hours::FromStored(q.value(3)));
    }
    return f;
}

QString Text(const Figures& f) {
    // The singular only for exactly 1: 0 checks reads "0 checks", 1 check reads "1 check".
    const auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return QStringLiteral("%1, %2, %3, gross %4, net %5")
        .arg(count(f.employees, "employee", "employees"),
             count(f.transactions, "transaction", "transactions"), count(f.checks, "check", "checks"),
             f.gross.ToString(), f.net.ToString());
}

} // namespace RunSummary
