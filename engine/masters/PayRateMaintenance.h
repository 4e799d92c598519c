#pragma once
// The standing pay lines of one employee (table PayRates): reading them for the Payrates
// window and replacing them as a whole when the window is saved.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"
#include "engine/core/clsConnection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace PayRateMaintenance {

// Pay types 1..7 in code order; a pay type is its position in this list plus one.
const QStringList& PayTypeNames();
// Rate codes shown as "Hourly" and "Salaried"; stored as their first letter.
const QStringList& RateCodeNames();

// One pay line as the grid holds it. Company and department are keys (0 = none chosen);
// an invalid date means no date (stored as NULL).
struct PayRateRow {
    int companyNumber = 0;
    int departmentNumber = 0;
    int payType = 1;
    QDate startDate;
    QDate endDate;
    QString rateCode = QStringLiteral("H");
    Hours hours;
    Money amount; // stored as a REAL of dollars

    // A row the operator has not started: nothing chosen or typed.
    bool IsBlank() const;
    bool operator==(const PayRateRow&) const = default;
};

// A row that was not stored: its 1-based position among the rows given, and why.
struct SkippedRow {
    int row = 0;
    QString reason;
};

struct SaveResult {
    int stored = 0;
    QList<SkippedRow> skipped;
    // "Row 3: no department chosen." for each skipped row, joined by blanks (messages are one line).
    QString Describe() const;
};

// The employee's stored pay lines in the order they were stored.
QList<PayRateRow> LoadPayRates(clsConnection& connection, int employeeNumber);

// Replaces the employee's pay lines by rows, in one transaction. Every complete row is
// stored; blank rows are passed over; an incomplete row (no or unknown company or department,
// a department of another company, an amount of 0, an unknown pay type or rate code) is not
// stored and is listed in the result. A database failure raises and leaves the stored lines
// as they were.
SaveResult SavePayRates(clsConnection& connection, int employeeNumber, const QList<PayRateRow>& rows);

} // namespace PayRateMaintenance
