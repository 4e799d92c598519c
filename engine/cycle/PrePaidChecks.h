#pragma once
// Pre-paid checks: checks written by hand outside the program, entered so the payroll update
// posts them like printed checks. A pre-paid check is a prChecks row with CheckGroup -1 and the
// number and date of the hand-written check; its adjustments are prAdjustments rows with
// CheckGroup -1 and the same employee and check number (no company, no department). Nothing is
// calculated: the amounts are stored as typed. A check is known by its employee and number,
// so a number may not repeat another check of the same employee.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"
#include "engine/database/PayColumns.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

class clsConnection;
class QIODevice;

namespace PrePaidChecks {

inline const QString ListCaption = QStringLiteral("Current Pre-Paid Checks");
inline const QString EntryCaption = QStringLiteral("Pre-Paid Check Entry");

// The keys of a pre-paid check.
struct Key {
    int employee = 0;
    qlonglong checkNumber = 0;
    bool operator==(const Key&) const = default;
};

// One line of the list, ordered by check number.
struct ListRow {
    Key key;
    QString employeeName; // "Last, First"
    QString dateText;     // MMDDYYYY
    QDate checkDate;
    Money net;
};
QList<ListRow> List(clsConnection& connection);

struct AdjustmentLine {
    int adjustmentNumber = 0;
    Money amount;
};

// The hours and the gross (CheckAmounts) by kind in the order of PayColumns::All; the
// withholding Federal, State, Local, FICA Med, FICA OASDI, State Disability.
struct Check : PayColumns::CheckAmounts {
    std::optional<int> employee;
    std::optional<int> company;
    QVariant department; // null: none
    std::optional<qlonglong> checkNumber;
    QDate checkDate;
    std::array<Hours, 7> hours;
    std::array<Money, 6> withholding;
    Money net;
    QList<AdjustmentLine> adjustments;
};
extern const std::array<const char*, 6> WithholdingColumns;

// The stored check and its adjustments; nullopt when there is none.
std::optional<Check> Load(clsConnection& connection, const Key& key);

// The entry window's field widths, which every way in keeps: a check number of at most 6
// digits, hours of at most 7 characters with 3 decimals (999.999), amounts of at most 9
// characters with 2 decimals (999999.99).
inline constexpr qlonglong MaxCheckNumber = 999999;
inline constexpr int HoursWidth = 7;
inline constexpr int HoursDecimals = 3;
inline constexpr int AmountWidth = 9;
inline constexpr int AmountDecimals = 2;

// Why the check's numbers do not fit the entry window's fields ("" when they do): a check
// number past 6 digits, hours that have more than 3
// decimals or more than 7 characters, an amount (adjustments included) with more than 2
// decimals or more than 9 characters.
QString ValueProblem(const Check& check);

// Why the check cannot be saved ("" when it can): no employee, company or check number (all
// that is missing named), a value that does not fit its field (ValueProblem), an employee or
// company that does not exist, or a number that another check of the employee has (pre-paid,
// in the current run or in check history). Every way a pre-paid check comes in (the entry
// window, prepaid add, the import of prChecks rows of check group -1) is checked by it.
// original: the keys the check was loaded with, when it is edited.
QString Refusal(clsConnection& connection, const Check& check, const std::optional<Key>& original = {});
// Gross minus withholding minus adjustments.
Money ComputedNet(const Check& check);
// "The net pay 400.00 differs from gross minus withholding minus adjustments (412.50)." or ""
// when they agree.
QString NetDifference(const Check& check);

// Saves the check and its adjustments in one transaction: a new check (no original) is added,
// an edited one replaced. Adjustments the employee has no standing adjustment of are dropped;
// the others take type, tax code, balance and one-time from the standing adjustment. Raises
// TolvarError(Refused) with Refusal's text when the check cannot be saved. Returns its keys.
Key Save(clsConnection& connection, const Check& check, const std::optional<Key>& original = {});
// Deletes the check and its adjustments in one transaction. Returns whether there was such a
// check still to delete (a payroll update may have posted it meanwhile).
bool Delete(clsConnection& connection, const Key& key);

// "Fixed Dollar", "Fixed %", "Declining Dollar", "Declining %" for types 1 to 4; "" otherwise.
QString TypeName(int type);
// The employee's standing adjustment type, or nullopt when the employee has no such adjustment.
std::optional<int> StandingType(clsConnection& connection, int employee, int adjustmentNumber);

// Checks from CSV text (a header naming prChecks columns, EmployeeNumber or EmployeeID) and,
// optionally, their adjustments (EmployeeNumber or EmployeeID, CheckNumber, AdjustmentNumber,
// Amount), saved in one transaction. Every row is checked as the entry window checks it; one
// wrong row refuses the whole file (TolvarError Refused naming the file's line and the reason).
// Returns the number of checks added; a check whose net differs from its amounts is saved as
// written and named in warnings.
//
// The files are read one row at a time, so a file of any size costs the memory of one row
// (and a line number per check for the warnings).
int Import(clsConnection& connection, QIODevice& checksCsv, QIODevice* adjustmentsCsv = nullptr,
           QStringList* warnings = nullptr);
int Import(clsConnection& connection, const QString& checksCsv, const QString& adjustmentsCsv = {},
           QStringList* warnings = nullptr);
// Import of files (adjustmentsPath may be ""); a file that cannot be read raises
// TolvarError(CannotOpen).
int ImportFiles(clsConnection& connection, const QString& checksPath, const QString& adjustmentsPath,
                QStringList* warnings = nullptr);

// A pre-paid check as an imported prChecks row holds it: stored values by column name
// (numbers, stored amounts, ISO dates); columns the row lacks are empty.
Check FromStoredRow(const QHash<QString, QVariant>& row);

} // namespace PrePaidChecks
