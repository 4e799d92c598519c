#pragma once
// The pay transactions of one employee as the transaction window edits them: loaded from
// prTrans and prAdjustments, and saved back as a whole in one unit of work.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class clsConnection;

namespace PayTransactionEntry {

struct PayLine {
    qint64 company = 0;
    qint64 department = 0;
    int checkGroup = 0;
    int payType = 1;                        // 1 Regular ... 7 Non-Taxable Other
    QString rateCode = QStringLiteral("H"); // "H" hourly, "S" salaried
    Hours hours;
    Money amount; // hourly rate or period pay
};

// A check adjustment of the run. Type, balance, one-time flag and check number are carried
// through unchanged, so saving the window never loses what the calculation wrote.
struct AdjustmentLine {
    qint64 company = 0;
    qint64 department = 0;
    int checkGroup = 0;
    qint64 adjustmentNumber = 0;
    QString description; // the adjustment's name, shown only
    int code = 0;
    Money amount;
    QVariant type;
    QVariant balance;
    QVariant oneTime;
    QVariant checkNumber;
};

struct Transactions {
    qint64 employeeNumber = 0; // 0: no such employee (an empty window)
    QList<PayLine> pay;
    QList<AdjustmentLine> adjustments;
};

// An amount as a clerk types it: "1200", "1,200.00", "$1,200.00" or "-$12.50"; nothing for
// anything else (letters, a misplaced comma, more than four decimals).
std::optional<Money> ParseAmount(const QString& text);
// Hours as typed ("40", "1,040.5"); nothing for anything else.
std::optional<Hours> ParseHours(const QString& text);
// A check group the window takes; the reason otherwise (-1 is kept for pre-paid checks).
QString CheckGroupRefusal(const QString& text);

// "PR Transactions for: Last, First", or the bare title when the employee does not exist.
QString Caption(clsConnection& connection, qint64 employeeNumber);
// The employee's transactions in table order and check adjustments other than pre-paid ones;
// an employee number without an Employee row loads as employee 0 with nothing.
Transactions Load(clsConnection& connection, qint64 employeeNumber);
// Replaces the employee's transactions and non-pre-paid check adjustments with these, in one
// unit of work. Lines with a zero amount, or whose company or department (or adjustment)
// does not exist, are dropped. Employee 0 changes nothing.
void Save(clsConnection& connection, const Transactions& transactions);

} // namespace PayTransactionEntry
