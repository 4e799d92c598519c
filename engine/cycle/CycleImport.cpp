/*
 * Builds the cycle's import rules: CycleControl's work-table refusal, and a per-row check that
 * turns each stored row into PrePaidChecks' refusal.
 */
#include "engine/cycle/CycleImport.h"

#include "engine/cycle/CycleControl.h"
#include "engine/cycle/PrePaidChecks.h"

namespace CycleImport {

CsvTransfer::CycleRules Rules() {
    return {&CycleControl::WorkRowsRefusal,
            [](clsConnection& connection, const QHash<QString, QVariant>& row) {
                return PrePaidChecks::Refusal(connection, PrePaidChecks::FromStoredRow(row));
            }};
}

} // namespace CycleImport
