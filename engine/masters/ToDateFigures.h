#pragma once
// The to-date figures of one employee: per company a PayToDate row with 22 figures for each of
// month, quarter and year (hours and gross by kind of pay, withholding, Medicare wages, net), and per
// employee (shared by all companies) the to-date amounts of each addition and deduction (AdjToDate). The
// payroll update keeps them; the PayToDate window enters opening balances and corrections.
#include "engine/core/Money.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class clsConnection;

namespace ToDateFigures {

// One figure of a period: its row label, its column without the period prefix, and whether it
// counts hours (three decimals shown, width 8) or money (width 11). The window lays its fields
// out from this table, so a column added here appears in every tab.
struct Figure {
    QString group;  // "HOURS-", "GROSS-", "WITHHOLDING", "WAGES", "NET"
    QString label;  // "REG", "FEDERAL", ...
    QString column; // "HoursRegular", ...
    bool hours = false;
};
const QList<Figure>& Figures();
inline const QStringList Periods{QStringLiteral("mtd"), QStringLiteral("qtd"), QStringLiteral("ytd")};

// One addition or deduction's to-date amounts, month, quarter and year.
struct Adjustment {
    qint64 adjustmentNumber = 0;
    std::array<Money, 3> amounts{};
};

struct EmployeeFigures {
    bool exists = false;            // a PayToDate row for the employee and company
    QMap<QString, QVariant> values; // full column name ("mtdHoursRegular") -> stored value
    QList<Adjustment> adjustments;  // the employee's AdjToDate rows, in stored order
    // The adjustments are the employee's whole set as read (and perhaps corrected since): only
    // then does Save replace the stored set with them.
    bool adjustmentsLoaded = false;
};

// The figures of employee for company; no row gives exists = false and no values. The
// adjustment to-date rows are the employee's in every company, so they are read either way.
EmployeeFigures Load(clsConnection& connection, qint64 employee, qint64 company);
// Writes the figures (adding the PayToDate row when there is none) and, when the figures carry
// adjustmentsLoaded, replaces all of the employee's AdjToDate rows with their adjustments; else
// the AdjToDate rows stay as they are. One transaction: on any failure nothing is changed and
// the failure is raised.
void Save(clsConnection& connection, qint64 employee, qint64 company, const EmployeeFigures& figures);
// The companies for which the employee has a PayToDate row, by number.
QList<qint64> CompaniesWithFigures(clsConnection& connection, qint64 employee);

} // namespace ToDateFigures
