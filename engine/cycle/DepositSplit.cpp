/*
 * Splits a check's net pay over the employee's direct-deposit accounts and carries that split
 * through prDeposits into DepositHistory. Accounts::Of reads the accounts that SplitNet divides
 * the net over. Store::Replace writes a numbered check's parts after deleting what was stored for
 * that check before. Poster::Post copies a posted check's rows into DepositHistory under the given
 * check date and then deletes them from prDeposits. Accounts and Poster prepare their statements
 * only when a probe finds a row in their table; otherwise Of returns an empty list and Post does
 * nothing.
 */
#include "engine/cycle/DepositSplit.h"

#include "engine/core/clsConnection.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace DepositSplit {

// Hundredths of a per cent over 10000: a net of 1,234.56 at 2550 (25.50%) is 1,234.56 × 2550 /
// 10000 = 314.8128, which becomes 314.81 at the cent.
Money PercentOf(Money net, qint64 hundredths) {
    return net.MulDiv(hundredths, 10000, Money::Round::ToCent);
}

// The accounts are taken by value so they can be sorted here without touching the caller's list.
Split SplitNet(Money net, QList<DirectDeposit::Account> accounts) {
    if (accounts.isEmpty()) return Split(); // most checks: nothing to split
    // A stable sort keeps accounts with equal sequences in the order they were read.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const DirectDeposit::Account& a, const DirectDeposit::Account& b) {
                         return a.sequence < b.sequence;
                     });
    // What each money account took, looked up again when the parts are built.
    QHash<int, Money> taken; // by sequence
    Split split;
    // A negative net counts as 0, so every fixed, percentage and rest account takes nothing.
    Money left = net > Money() ? net : Money();
    // Gives the account the smaller of what it wants and what is left, then lowers left. It
    // returns true when the account got less: with 100.00 left and 150.00 wanted, it takes 100.00,
    // leaves 0, and returns true.
    auto take = [&](const DirectDeposit::Account& a, Money wanted) {
        const Money amount = std::min(wanted, left);
        left -= amount;
        taken.insert(a.sequence, amount);
        return amount < wanted;
    };
    // Fixed amounts go first, and only a fixed amount that is cut here sets cut.
    for (const auto& a : accounts)
        if (!a.prenote && !a.amount.IsZero() && take(a, a.amount)) split.cut = true;
    // Percentages are of the whole net, not of what is left. With a net of 1,000.00 and 300.00
    // fixed, 50% asks for 500.00 of the 700.00 still left.
    for (const auto& a : accounts)
        if (!a.prenote && a.percentHundredths != 0) take(a, PercentOf(net, a.percentHundredths));
    // Each rest account takes all that is left, so any rest account after the first gets 0.
    for (const auto& a : accounts)
        if (!a.prenote && a.TakesRest()) take(a, left);
    // Money accounts that took nothing are dropped; prenotes are always kept, at 0.00.
    for (const auto& a : accounts) {
        const Money amount = taken.value(a.sequence);
        if (!a.prenote && amount <= Money()) continue;
        split.parts << Part{a.sequence, a.routing, a.account, a.type, a.prenote ? Money() : amount,
                            a.prenote};
        // Only money parts count toward deposited.
        split.deposited += a.prenote ? Money() : amount;
    }
    return split;
}

// Holds the query only when DirectDeposit had a row when Accounts was built.
struct Accounts::Statements {
    std::optional<Db::Statement> accounts;
};

Accounts::Accounts(clsConnection& connection) : statements_(std::make_unique<Statements>()) {
    if (Db::Scalar(connection.cn(), QStringLiteral("SELECT 1 FROM DirectDeposit LIMIT 1")).isValid())
        statements_->accounts.emplace(
            connection, QStringLiteral("SELECT Sequence, RoutingNumber, AccountNumber, AccountType, "
                                       "Amount, Percent, Prenote FROM DirectDeposit WHERE "
                                       "EmployeeNumber = ? ORDER BY Sequence NULLS FIRST, rowid"));
}
Accounts::~Accounts() = default;

// Reruns the one prepared statement for each employee. A percent that PercentHundredths gives no
// value for counts as 0, and any nonzero Prenote marks a prenote.
QList<DirectDeposit::Account> Accounts::Of(int employee) {
    QList<DirectDeposit::Account> list;
    if (!statements_->accounts) return list;
    Db::Statement& q = *statements_->accounts;
    Db::Run(q, {employee});
    while (Db::Next(q)) {
        DirectDeposit::Account a;
        a.employee = employee;
        a.sequence = q.value(0).toInt();
        a.routing = q.value(1).toString();
        a.account = q.value(2).toString();
        a.type = q.value(3).toString();
        a.amount = Money::FromStored(q.value(4));
        a.percentHundredths = DirectDeposit::PercentHundredths(q.value(5).toDouble()).value_or(0);
        a.prenote = q.value(6).toInt() != 0;
        list << a;
    }
    return list;
}

bool RunHasDeposits(clsConnection& connection) {
    return Db::Scalar(connection.cn(), QStringLiteral("SELECT 1 FROM prDeposits LIMIT 1")).isValid();
}

void ClearRun(clsConnection& connection) {
    Db::Exec(connection.cn(), QStringLiteral("DELETE FROM prDeposits"));
}

struct Store::Statements {
    Db::Statement remove, insert;
};

// Both statements are prepared once and reused for every check. IS NOT DISTINCT FROM lets a null
// company or department match a null.
Store::Store(clsConnection& connection)
    : statements_(new Statements{
          Db::Statement(connection,
                        QStringLiteral("DELETE FROM prDeposits WHERE EmployeeNumber = ? AND "
                                       "CompanyNumber IS NOT DISTINCT FROM ? AND DepartmentNumber IS NOT "
                                       "DISTINCT FROM ? AND CheckGroup = ?")),
          Db::Statement(
              connection,
              QStringLiteral("INSERT INTO prDeposits (EmployeeNumber, CompanyNumber, DepartmentNumber, "
                             "CheckGroup, CheckNumber, CheckDate, Sequence, RoutingNumber, "
                             "AccountNumber, AccountType, Amount, Prenote) VALUES (?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?)"))}) {}
Store::~Store() = default;

void Store::Replace(int employee, const QVariant& company, const QVariant& department, int checkGroup,
                    int number, const QVariant& checkDate, const QList<Part>& parts) {
    // The delete keys leave out the check number, so reprinting a check under a new number
    // replaces the rows stored for it. With no parts, the call only deletes.
    Db::Run(statements_->remove, {employee, company, department, checkGroup});
    for (const Part& p : parts)
        Db::Run(statements_->insert,
                {employee, company, department, checkGroup, number, checkDate, p.sequence, p.routing,
                 p.account, p.type, p.amount.ToStored(), p.prenote ? 1 : 0});
}

struct Poster::Statements {
    std::optional<Db::Statement> copy, remove;
};

// The probe runs once: a Poster built while prDeposits is empty does nothing for its whole life,
// even if rows are stored later.
Poster::Poster(clsConnection& connection) : statements_(std::make_unique<Statements>()) {
    if (!RunHasDeposits(connection)) return;
    const QString keys = QStringLiteral(" WHERE EmployeeNumber = ? AND CompanyNumber IS NOT DISTINCT FROM ? "
                                        "AND DepartmentNumber IS NOT DISTINCT FROM "
                                        "? AND CheckGroup = ? AND CheckNumber IS NOT DISTINCT FROM ?");
    // The first placeholder is CheckDate in the SELECT list, and the keys follow it. Post binds
    // its values in that order.
    statements_->copy.emplace(
        connection,
        QStringLiteral(
            "INSERT INTO DepositHistory (EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, "
            "CheckDate, Sequence, RoutingNumber, AccountNumber, AccountType, Amount, Prenote, AchFile) "
            "SELECT EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, ?, Sequence, "
            "RoutingNumber, AccountNumber, AccountType, Amount, Prenote, AchFile FROM prDeposits") +
            keys + QStringLiteral(" ORDER BY Sequence NULLS FIRST, rowid"));
    statements_->remove.emplace(connection, QStringLiteral("DELETE FROM prDeposits") + keys);
}
Poster::~Poster() = default;

void Poster::Post(int employee, const QVariant& company, const QVariant& department, int checkGroup,
                  const QVariant& number, const QVariant& checkDate) {
    // Pre-paid checks (group -1) are never posted from here.
    if (!statements_->copy || checkGroup == -1) return;
    // The copy must run before the delete, or the rows would be gone before they reach
    // DepositHistory.
    Db::Run(*statements_->copy, {checkDate, employee, company, department, checkGroup, number});
    Db::Run(*statements_->remove, {employee, company, department, checkGroup, number});
}

} // namespace DepositSplit
