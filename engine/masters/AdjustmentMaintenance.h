#pragma once
// The adjustment catalogue (table AdjustmentNames) and an employee's standing adjustments
// (table Adjustments): reading them for the windows AdjustmentNames and EmployeeAdjustments
// and writing them back when those windows are saved.
#include "engine/core/Money.h"
#include "engine/core/clsConnection.h"
#include "engine/masters/PayRateMaintenance.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace AdjustmentMaintenance {

// Code tables: a code is its position in the list plus one.
const QStringList& AdjustmentTypeNames(); // 1..4
const QStringList& FrequencyNames();      // 1..9
const QStringList& TaxCodeNames();        // 1..4

// --- Adjustment names -------------------------------------------------------------------

struct AdjustmentNameRow {
    qint64 adjustmentNumber = 0; // 0 for a row not yet saved
    QString description;
    bool isUnion = false;
    // The ledger account key (0 = none). Empty means "leave the stored account as it is"
    // (0 for a new row): the window passes that when ledger posting is off and it offers no
    // accounts to choose from.
    std::optional<qint64> account;
};

// Every adjustment kind, ordered by Description.
QList<AdjustmentNameRow> LoadAdjustmentNames(clsConnection& connection);

// Writes the rows in one transaction: a row with a number updates that adjustment kind (and
// adds it again when it is gone), a row without one is added and gets its number from the
// database. Rows with a blank description are neither saved nor deleted. Returns the rows as
// stored (numbers filled in, blank rows left out). Raises on a database failure, nothing
// written then.
QList<AdjustmentNameRow> SaveAdjustmentNames(clsConnection& connection, const QList<AdjustmentNameRow>& rows);

// How many standing adjustments still use the adjustment kind.
int AdjustmentNameUseCount(clsConnection& connection, qint64 adjustmentNumber);
// Removes one adjustment kind; the standing adjustments and to-date figures that use it
// stay as they are.
void DeleteAdjustmentName(clsConnection& connection, qint64 adjustmentNumber);

// --- Employee adjustments ---------------------------------------------------------------

struct EmployeeAdjustmentRow {
    qint64 adjustmentNumber = 0; // 0 = no adjustment kind chosen (the row is passed over)
    int adjustmentType = 1;      // 1..4
    int frequency = 9;           // 1..9
    int taxCode = 1;             // 1..3
    Money amount;
    Money balance;
    bool oneTime = false;
    bool operator==(const EmployeeAdjustmentRow&) const = default;
};

// The employee's standing adjustments in the order they were stored.
QList<EmployeeAdjustmentRow> LoadEmployeeAdjustments(clsConnection& connection, int employeeNumber);

// Replaces the employee's standing adjustments by rows in one transaction. Rows without an
// adjustment kind are passed over; a row naming an unknown kind or a code outside its table
// is not stored and is listed in the result. Raises on a database failure, the stored
// adjustments then stay as they were.
PayRateMaintenance::SaveResult SaveEmployeeAdjustments(clsConnection& connection, int employeeNumber,
                                                       const QList<EmployeeAdjustmentRow>& rows);

} // namespace AdjustmentMaintenance
