#pragma once
// The two purge commands of the main window: rows deleted straight from the payroll database.
// Each raises TolvarError when the database refuses (for instance while another program holds
// it locked) and then deletes nothing.
#include <QString>

class clsConnection;

namespace Purge {
// Deletes the Employee rows of terminated employees (PayFrequency 0); their rows in other
// tables stay. Returns the number of employees deleted.
int TerminatedEmployees(clsConnection& connection);
// Deletes every UnionEarnings row. Returns the number deleted.
int UnionEarnings(clsConnection& connection);
} // namespace Purge
