#pragma once
// The Control table's one row of payroll-wide settings and run state. The control-table
// window reads and writes it here; the payroll run owns CycleStep, CycleStepDateStamp and
// StateMaximum, which this save never writes.
#include "masters/MasterRows.h"

namespace ControlTable {
using MasterRows::Fields;

// The first row of Control; empty when the table has no row.
Fields ReadControl();
// Writes fields into the first row, adding the row when there is none. CycleStep,
// CycleStepDateStamp and StateMaximum are left out of the write.
void SaveControl(Fields fields);
} // namespace ControlTable
