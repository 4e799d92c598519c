#pragma once
// The Control table's one row of payroll-wide settings and run state. The control-table
// window reads and writes it here; the payroll run owns CycleStep, CycleStepDateStamp and
// StateMaximum, which this save never writes.
#include "engine/database/Record.h"

#include <optional>

class clsConnection;

namespace ControlTable {

// The first row of Control; nullopt when the table has no row.
std::optional<Record> ReadControl(clsConnection& connection);
// Writes a Control record's held columns into the first row, adding the row when there is
// none. CycleStep, CycleStepDateStamp and StateMaximum are left out of the write.
void SaveControl(clsConnection& connection, Record control);
} // namespace ControlTable
