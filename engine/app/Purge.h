#pragma once
// The two purge commands of the main window: rows deleted straight from the payroll database.
// Each raises TolvarError when the database refuses (for instance while another program holds
// it locked) and then deletes nothing.
#include <QString>

class clsConnection;

namespace Purge {
// Deletes the Employee rows of terminated employees (PayFrequency 0); their rows in other
// tables stay, except their bank accounts (DirectDeposit): account numbers are not kept for
// someone gone. Those who still have figures of the current year (see below) are deleted only
// with includeThisYears. Returns the number of employees deleted.
int TerminatedEmployees(clsConnection& connection, bool includeThisYears = false);
// How many terminated employees still have year-to-date figures or checks dated in the
// current year (the year of the control table's check date, else this year). The quarterly
// and year-end reports find their wages through the Employee row.
int TerminatedWithThisYearsFigures(clsConnection& connection);
// Deletes every UnionEarnings row. Returns the number deleted.
int UnionEarnings(clsConnection& connection);
} // namespace Purge
