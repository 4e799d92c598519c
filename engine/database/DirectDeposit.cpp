/*
 * Checks direct-deposit accounts and company bank routing numbers by shared rules, each check
 * giving an empty string when the value passes and otherwise the first reason found.
 * RoutingProblem and AccountNumberProblem test single fields; AccountProblem combines them with
 * the row's own limits, and AccountsProblem tests one employee's rows as a set. The import path
 * runs ImportRowProblem on each row before it is stored, then ImportTableProblem once the table is
 * filled. That second step reads the rows back through LoadAccounts and FromStoredRow and judges
 * each employee with AccountsProblem.
 */
#include "engine/database/DirectDeposit.h"

#include "engine/core/clsConnection.h"

#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace DirectDeposit {

// The length is checked on the string as given, so surrounding blanks make it fail. For example,
// 123456780 gives 3+14+3+12+35+6+21+56+0 = 150, a multiple of 10, so it passes.
QString RoutingProblem(const QString& routing) {
    if (routing.size() != 9)
        return QStringLiteral("the routing number %1 must have 9 digits").arg(routing.trimmed());
    static constexpr int Weights[9] = {3, 7, 1, 3, 7, 1, 3, 7, 1};
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = routing.at(i);
        // Comparing QChar against Latin-1 bounds turns away digits from other scripts as well as
        // letters.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("the routing number %1 must have 9 digits").arg(routing.trimmed());
        sum += Weights[i] * (c.unicode() - '0');
    }
    if (sum % 10 != 0)
        return QStringLiteral("the routing number %1 has a wrong check digit (the last digit)").arg(routing);
    return QString();
}

QString AccountNumberProblem(const QString& account) {
    // The blank test comes before the width test, so an all-blank value reports as missing, not as
    // too long.
    if (account.trimmed().isEmpty()) return QStringLiteral("the account number is missing");
    if (account.size() > AccountNumberWidth)
        return QStringLiteral("the account number is longer than %1 characters").arg(AccountNumberWidth);
    bool digit = false;
    for (const QChar c : account) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return QStringLiteral("the account number may hold only digits, blanks and hyphens, not \"%1\"")
                .arg(c);
    }
    return digit ? QString() : QStringLiteral("the account number has no digit");
}

std::optional<qint64> PercentHundredths(double percent) {
    // The magnitude bound keeps the scaled value well inside qint64 and small enough for the 1e-6
    // tolerance below to stay meaningful.
    if (!std::isfinite(percent) || std::fabs(percent) > 1e9) return std::nullopt;
    const double scaled = percent * 100.0;
    const double whole = std::round(scaled);
    // A REAL of two decimals lies within a rounding error of whole hundredths.
    if (std::fabs(scaled - whole) > 1e-6) return std::nullopt;
    return qint64(whole);
}

QString AccountProblem(const Account& a) {
    // Checks run in a fixed order and the first failure is returned, so a row with several faults
    // reports only one.
    if (a.sequence < 1 || a.sequence > MaxAccounts)
        return QStringLiteral("the sequence must be 1 to %1, not %2").arg(MaxAccounts).arg(a.sequence);
    if (QString p = RoutingProblem(a.routing); !p.isEmpty()) return p;
    if (QString p = AccountNumberProblem(a.account); !p.isEmpty()) return p;
    if (a.type != QLatin1String("C") && a.type != QLatin1String("S"))
        return QStringLiteral("the account type must be C (checking) or S (savings), not \"%1\"").arg(a.type);
    if (a.amount < Money()) return QStringLiteral("the amount may not be below 0");
    if (a.amount != a.amount.RoundCents()) return QStringLiteral("the amount must be whole cents");
    if (a.percentHundredths < 0 || a.percentHundredths > 10000)
        return QStringLiteral("the percentage must be from 0 to 100");
    // Both zero is allowed: such a row takes the rest.
    if (!a.amount.IsZero() && a.percentHundredths != 0)
        return QStringLiteral("give an amount or a percentage, not both");
    return QString();
}

QString AccountsProblem(const QList<Account>& accounts) {
    // Only the set is judged here; each row's own fields are left to AccountProblem. Percentages
    // are summed in hundredths, so 10000 stands for 100 %.
    if (accounts.size() > MaxAccounts)
        return QStringLiteral("an employee has at most %1 accounts").arg(MaxAccounts);
    QSet<int> sequences;
    int rest = 0;
    qint64 percent = 0;
    for (const Account& a : accounts) {
        if (sequences.contains(a.sequence))
            return QStringLiteral("sequence %1 is given twice").arg(a.sequence);
        sequences.insert(a.sequence);
        if (a.TakesRest()) ++rest;
        percent += a.percentHundredths;
    }
    if (rest > 1) return QStringLiteral("only one account may take the rest (no amount and no percentage)");
    if (percent > 10000) return QStringLiteral("the percentages add up to more than 100");
    return QString();
}

QString DefaultAchCompanyId(const QString& federalId) {
    QString digits;
    for (const QChar c : federalId)
        if (c.isDigit() && c.unicode() < 128) digits += c;
    return digits.isEmpty() ? QString() : (QStringLiteral("1") + digits).left(AchCompanyIdWidth);
}

Account FromStoredRow(const QHash<QString, QVariant>& row) {
    Account a;
    a.employee = row.value(QStringLiteral("EmployeeNumber")).toInt();
    a.sequence = row.value(QStringLiteral("Sequence")).toInt();
    a.routing = row.value(QStringLiteral("RoutingNumber")).toString();
    a.account = row.value(QStringLiteral("AccountNumber")).toString();
    a.type = row.value(QStringLiteral("AccountType")).toString();
    a.amount = Money::FromStored(row.value(QStringLiteral("Amount")));
    // A percentage of more than two decimals is refused by AccountProblem (as out of range).
    a.percentHundredths = PercentHundredths(row.value(QStringLiteral("Percent")).toDouble()).value_or(-1);
    a.prenote = row.value(QStringLiteral("Prenote")).toInt() != 0;
    return a;
}

QList<Account> LoadAccounts(clsConnection& connection, int employee) {
    QList<Account> accounts;
    // Keyed by the schema's names: a server gives the result's columns in lower case.
    static const QStringList names{QStringLiteral("EmployeeNumber"), QStringLiteral("Sequence"),
                                   QStringLiteral("RoutingNumber"),  QStringLiteral("AccountNumber"),
                                   QStringLiteral("AccountType"),    QStringLiteral("Amount"),
                                   QStringLiteral("Percent"),        QStringLiteral("Prenote")};
    // Values are read by position, so the names list must stay in the same order as the select
    // list it builds. Rows without a sequence come first, and rowid breaks ties.
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("SELECT %1 FROM DirectDeposit WHERE EmployeeNumber = ? "
                                          "ORDER BY Sequence NULLS FIRST, rowid")
                               .arg(names.join(QStringLiteral(", "))),
                           {employee});
    while (Db::Next(q)) {
        QHash<QString, QVariant> row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names[i], q.value(i));
        accounts << FromStoredRow(row);
    }
    return accounts;
}

QString ImportRowProblem(const QString& table, const QHash<QString, QVariant>& row) {
    if (table == QLatin1String("prDeposits"))
        return QStringLiteral(
            "check printing splits the run's checks into deposits: prDeposits rows cannot be "
            "imported.");
    if (table == QLatin1String("DirectDeposit")) {
        const Account a = FromStoredRow(row);
        // Only a percentage that fails the two-decimal test gets this message. A negative value of
        // two decimals keeps its hundredths and falls through to AccountProblem's range message.
        if (a.percentHundredths < 0 && !row.value(QStringLiteral("Percent")).isNull() &&
            !PercentHundredths(row.value(QStringLiteral("Percent")).toDouble()))
            return QStringLiteral("employee %1: the percentage may have at most 2 decimals").arg(a.employee);
        const QString problem = AccountProblem(a);
        return problem.isEmpty() ? problem : QStringLiteral("employee %1: %2").arg(a.employee).arg(problem);
    }
    if (table == QLatin1String("Company")) {
        const QString routing = row.value(QStringLiteral("BankRouting")).toString();
        // A company with no bank routing number passes.
        if (routing.trimmed().isEmpty()) return QString();
        const QString problem = RoutingProblem(routing);
        return problem.isEmpty() ? problem
                                 : QStringLiteral("company %1: %2")
                                       .arg(row.value(QStringLiteral("CompanyNumber")).toString(), problem);
    }
    return QString();
}

QString ImportTableProblem(clsConnection& connection, const QString& table) {
    if (table != QLatin1String("DirectDeposit")) return QString();
    QList<int> employees;
    {
        QSqlQuery q = Db::Exec(
            connection.cn(), QStringLiteral("SELECT DISTINCT EmployeeNumber FROM DirectDeposit ORDER BY 1"));
        while (Db::Next(q))
            employees << q.value(0).toInt();
    }
    for (int employee : employees)
        if (const QString problem = AccountsProblem(LoadAccounts(connection, employee)); !problem.isEmpty())
            return QStringLiteral("employee %1: %2").arg(employee).arg(problem);
    return QString();
}

QString MaskedAccount(const QString& account) {
    QString digits;
    for (const QChar c : account)
        if (c.isDigit()) digits += c;
    return QStringLiteral("****") + digits.right(4);
}

} // namespace DirectDeposit
