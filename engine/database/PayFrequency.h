#pragma once
// Employee.PayFrequency: the one table of pay frequencies. Each code says how it is shown,
// which tax tables it uses, the standard hours of its pay period and in which runs it is paid.
#include <QList>
#include <QString>

namespace PayFrequency {

struct Row {
    int code;
    QString label;     // as the employee window lists it
    int taxPeriod;     // tax tables: 1 weekly, 2 bi-weekly, 3 semi-monthly, 4 monthly; 0 none
    double hours;      // standard hours of a pay period
    int weeks;         // cycle weeks 1-4 it is paid in, one bit each (bit 0 week 1); 0 never
    bool biWeeklyRuns; // paid in the runs that pay the bi-weekly employees, whatever the week
};

// 0 Terminated, 1-4 monthly in the 1st-4th week, 5 and 6 semi-monthly, 7 bi-weekly,
// 9 weekly (there is no 8).
const QList<Row>& Rows();
// The row of a code; nullptr for a code outside the table (8, or anything unknown).
const Row* Find(int code);

// The tax tables' pay period of a code; 0 (no tables) for Terminated and unknown codes.
int TaxPeriod(int code);
// Whether an employee of this pay frequency is paid in a run of this cycle week.
bool IsPaid(int code, int cycleWeek, bool biWeekly);

} // namespace PayFrequency
