/*
 * Holds the fixed pay-frequency table and answers lookups on it: Find scans Rows by code, and
 * TaxPeriod and IsPaid read the row it finds, so an unknown code has no tax period and is never
 * paid.
 */
#include "engine/database/PayFrequency.h"

namespace PayFrequency {

namespace {
// One bit per cycle week, week n at bit n-1, so EveryWeek sets all four.
constexpr int Week1 = 1, Week2 = 2, Week3 = 4, Week4 = 8, EveryWeek = 15;
} // namespace

const QList<Row>& Rows() {
    static const QList<Row> rows{
        {0, QStringLiteral("Terminated"), 0, 40, 0, false},
        {1, QStringLiteral("Monthly 1st week"), 4, 173.33, Week1, false},
        {2, QStringLiteral("Monthly 2nd week"), 4, 173.33, Week2, false},
        {3, QStringLiteral("Monthly 3rd week"), 4, 173.33, Week3, false},
        {4, QStringLiteral("Monthly 4th week"), 4, 173.33, Week4, false},
        {5, QStringLiteral("Semi-Monthly 1st & 3rd weeks"), 3, 86.67, Week1 | Week3, false},
        {6, QStringLiteral("Semi-Monthly 2nd & 4th weeks"), 3, 86.67, Week2 | Week4, false},
        {7, QStringLiteral("Bi-Weekly"), 2, 80, 0, true},
        {9, QStringLiteral("Weekly"), 1, 40, EveryWeek, false},
    };
    return rows;
}

const Row* Find(int code) {
    for (const Row& row : Rows())
        if (row.code == code) return &row;
    return nullptr;
}

int TaxPeriod(int code) {
    const Row* row = Find(code);
    return row ? row->taxPeriod : 0;
}

bool IsPaid(int code, int cycleWeek, bool biWeekly) {
    const Row* row = Find(code);
    if (!row) return false;
    if (row->biWeeklyRuns) return biWeekly;
    if (row->weeks == EveryWeek) return true; // weekly: every run, whatever its week
    // Week n tests bit n-1: semi-monthly code 6 has weeks 2|8 = 10, so cycle week 4 tests 10 & 8
    // and is paid, while week 3 tests 10 & 4 and is not.
    return cycleWeek >= 1 && cycleWeek <= 4 && (row->weeks & (1 << (cycleWeek - 1))) != 0;
}

} // namespace PayFrequency
