/*
 * Reads and replaces an employee's direct deposit accounts through DirectDeposit's loader and rule
 * checks, and converts percentages between typed text and whole hundredths. SaveAccounts checks
 * every account, then the set as a whole, before it touches the table; only then does it delete
 * and reinsert the employee's rows inside one unit of work.
 */
#include "engine/masters/DirectDepositMaintenance.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QRegularExpression>

namespace DirectDepositMaintenance {

QList<DirectDeposit::Account> ReadAccounts(clsConnection& connection, int employee) {
    TV_PROC("DirectDepositMaintenance_ReadAccounts");
    return DirectDeposit::LoadAccounts(connection, employee);
}

void SaveAccounts(clsConnection& connection, int employee, QList<DirectDeposit::Account> accounts) {
    TV_PROC("DirectDepositMaintenance_SaveAccounts");
    for (DirectDeposit::Account& a : accounts) {
        // The employee is stamped before the checks run, so the rules judge the account as it will
        // be stored, and each inserted row carries this number whatever the caller put in the
        // account.
        a.employee = employee;
        if (const QString problem = DirectDeposit::AccountProblem(a); !problem.isEmpty())
            throw TolvarError(ErrorNumber::Refused,
                              QStringLiteral("Account %1: %2.").arg(a.sequence).arg(problem));
    }
    if (const QString problem = DirectDeposit::AccountsProblem(accounts); !problem.isEmpty())
        throw TolvarError(ErrorNumber::Refused, QStringLiteral("The accounts: %1.").arg(problem));
    // Nothing has been written yet: a refusal above leaves the table untouched. The delete and
    // every insert below share this unit, which is committed only after the last insert.
    UnitOfWork unit(connection);
    Db::Exec(connection.cn(), QStringLiteral("DELETE FROM DirectDeposit WHERE EmployeeNumber = ?"),
             {employee});
    Db::Statement insert(connection,
                         QStringLiteral("INSERT INTO DirectDeposit (EmployeeNumber, Sequence, "
                                        "RoutingNumber, AccountNumber, AccountType, Amount, Percent, "
                                        "Prenote) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const DirectDeposit::Account& a : accounts)
        Db::Run(insert, {employee, a.sequence, a.routing, a.account, a.type, a.amount.ToStored(),
                         double(a.percentHundredths) / 100.0, a.prenote ? 1 : 0});
    unit.Commit();
}

std::optional<qint64> ParsePercent(const QString& text) {
    // Accepts one to three whole digits, then optionally a point and at most two decimals, with
    // blanks around allowed: "100", "12.5" and "7." match, "1.234" and "12,5" do not.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,3})(?:\\.(\\d{0,2}))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Missing decimals are padded on the right, so "12.5" gives "50" and 1250 hundredths; "7."
    // gives "00" and 700.
    const QString decimals = m.captured(2).leftJustified(2, QLatin1Char('0'));
    return m.captured(1).toLongLong() * 100 + decimals.toLongLong();
}

QString PercentText(qint64 hundredths) {
    // Zero shows as an empty field, so the window cannot tell 0 from no percentage.
    if (hundredths == 0) return QString();
    // Whole per cent, then the remainder padded to two digits: 1250 gives "12.50", 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace DirectDepositMaintenance
