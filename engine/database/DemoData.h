#pragma once
// Demo data: a small, believable employer to try the program on and to test with. Two
// companies with their departments, a dozen employees covering every pay frequency and
// taxable code, a union, the usual adjustments, the 2026 federal withholding table "FD" and
// a plainly marked sample state table "SS". Names, numbers and addresses are invented.
#include <QString>

class clsConnection;
class Progress;

namespace DemoData {

// Fills a new payroll database (tables, states and the Control row made by
// Schema::CreatePayrollDatabase) with the demo employer, in one unit of work. Refuses a
// database that has companies already.
void Fill(clsConnection& connection);

// Adds n generated employees, each with two pay lines and two standing adjustments, spread
// over the database's departments; the first two non-union adjustment names are used. One
// unit of work with prepared statements reused, so ten thousand take about a second.
// Refuses when there are no departments or fewer than two such adjustment names.
void AddEmployees(clsConnection& connection, int n, Progress* progress = nullptr);

// The federal withholding brackets "FD" for 2026 as CSV in the columns of TaxTables.
const QString& FederalBrackets2026();

} // namespace DemoData
