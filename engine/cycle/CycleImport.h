#pragma once
// The payroll cycle's rules for importing the run's work tables (engine/database/CsvTransfer
// lies below the cycle and takes them from its caller).
#include "engine/database/CsvTransfer.h"

namespace CycleImport {

// The rules: CycleControl::WorkRowsRefusal for the tables at the cycle step, PrePaidChecks'
// refusal for each pre-paid check imported into prChecks.
CsvTransfer::CycleRules Rules();

} // namespace CycleImport
