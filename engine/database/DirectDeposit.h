#pragma once
// Direct deposit: the rules of an employee's bank accounts (the DirectDeposit table) and of a
// company's bank, kept here beside the schema so that every way into those tables (the
// windows, the CSV import) checks a row by the same rules.
#include "engine/core/Money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class clsConnection;

namespace DirectDeposit {

// An ABA routing number: nine digits whose weighted sum (3, 7, 1, 3, 7, 1, 3, 7, 1) is a
// multiple of 10. "" when it is one, else the reason.
QString RoutingProblem(const QString& routing);
// Up to 17 characters: digits, blanks and hyphens, at least one digit. "" or the reason.
QString AccountNumberProblem(const QString& account);

constexpr int MaxAccounts = 3;

// One row of DirectDeposit. percent is kept in hundredths of a per cent (25.5 % is 2550).
struct Account {
    int employee = 0;
    int sequence = 0;
    QString routing;
    QString account;
    QString type; // "C" checking, "S" savings
    Money amount;
    qint64 percentHundredths = 0;
    bool prenote = false;
    // Neither a fixed amount nor a percentage: the account takes what the others leave.
    bool TakesRest() const { return amount.IsZero() && percentHundredths == 0; }
};

// The percentage as stored (a REAL of two decimals) in hundredths; nullopt when it has more
// decimals than two.
std::optional<qint64> PercentHundredths(double percent);

// Why the row cannot be stored, or "": sequence 1 to 3, routing number, account number,
// account type, an amount and a percentage not below 0, not both given, a percentage of at
// most 100.
QString AccountProblem(const Account& account);
// Why an employee's accounts cannot stand together, or "": at most three, each sequence once,
// at most one account that takes the rest, percentages adding up to at most 100.
QString AccountsProblem(const QList<Account>& accounts);

// The ACH company identification a company gets when none is entered: "1" followed by the
// digits of its federal ID (an EIN of 9 digits gives 10 characters).
QString DefaultAchCompanyId(const QString& federalId);
// The widths of the company's bank columns.
constexpr int BankNameWidth = 23;
constexpr int AchCompanyIdWidth = 10;
constexpr int AchDestinationNameWidth = 23;
constexpr int AccountNumberWidth = 17;

// A row of DirectDeposit from its stored values by column name (a missing column as its default).
Account FromStoredRow(const QHash<QString, QVariant>& row);
// The employee's accounts in sequence order.
QList<Account> LoadAccounts(clsConnection& connection, int employee);

// The CSV import's checks, by the same rules as the windows. For each row (column name -> value
// as it will be stored): a DirectDeposit row by AccountProblem, a Company row's bank routing
// number when one is given; no prDeposits row (only check printing splits checks, as only the
// calculation makes computer checks). After every row is in: each employee's accounts together
// (AccountsProblem), naming the employee.
QString ImportRowProblem(const QString& table, const QHash<QString, QVariant>& row);
QString ImportTableProblem(clsConnection& connection, const QString& table);

// Account numbers are shown only by their last four digits ("****6789").
QString MaskedAccount(const QString& account);

} // namespace DirectDeposit
