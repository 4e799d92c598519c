#pragma once
// The Control table's row as the payroll steps read it: the one loader of it. The first row by
// rowid counts; a value left empty stays empty here (each step says what it takes instead).
#include "engine/core/Money.h"

#include <QDate>
#include <optional>

class clsConnection;

struct ControlRow {
    QDate periodEndingDate, checkDate;
    int cycleWeek = 0;
    bool biWeekly = false;
    bool separateCompanyChecks = false;
    bool deductStateDisability = false; // state disability is taken off net pay
    float ficaPct = 0;                  // OASDI rate, single precision as stored
    float medPct = 0;                   // Medicare rate
    float addlMedicarePct = 0;          // Additional Medicare rate
    Money ficaOasdiMax, ficaMedMax;     // yearly wage maxima
    Money addlMedicareThreshold;
    // The period the to-date figures hold.
    std::optional<int> currentMonth, currentYear, currentQuarter;
};

// The row; nothing when the table has none.
std::optional<ControlRow> LoadControlRow(clsConnection& connection);
