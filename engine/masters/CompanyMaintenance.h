#pragma once
// Companies and departments: reading, adding, changing, moving and removing the rows of the
// Company and Department tables. The windows CompanyDepartment, CompanyDetail,
// DepartmentDetail and MoveDpt call these; so can tests and tolvar-cli.
//
// CompanyNumber and "Department Number" are unique keys; department numbers are unique
// across all companies, so a department is found by its number alone.
#include "engine/database/Record.h"

#include <QList>
#include <QString>
#include <optional>

class clsConnection;

namespace CompanyMaintenance {

// The texts of the two refusals of a duplicate number (raised as TolvarError 3022).
inline const char* const DuplicateCompanyText = "Duplicate Company Number... Re-enter.";
inline const char* const DuplicateDepartmentText = "Duplicate Department Number... Re-enter.";

// One row of the department list: "00#" number, a blank, the name; key the number.
struct DepartmentRow {
    QString text;
    int key = 0;
};

// The departments of a company in department-number order.
QList<DepartmentRow> DepartmentRows(clsConnection& connection, int companyNumber);
// The number formatted as the lists show it: three digits ("007").
QString Number3(int number);
// The number at the start of a list row ("007 : Acme" gives 7).
int NumberOfRow(const QString& rowText);

// Entry checks of the company window; each returns "" when the text is acceptable, else the
// message to show. Fiscal year end 0 to 12; current fiscal year 0 to 2999.
QString CheckFiscalYearEnd(const QString& text);
QString CheckCurrentFiscalYear(const QString& text);

// The company's row; nullopt when there is none.
std::optional<Record> ReadCompany(clsConnection& connection, int companyNumber);
// The company's name, trimmed; "" when there is none.
QString CompanyName(clsConnection& connection, int companyNumber);
// The number a typed department ZIP code is kept as (the column is a number, shown again by
// Lathmere::ZipText): five digits, or nine as ZIP+4 with or without the dash after the fifth
// ("55401-1234" gives 554011234); blank gives 0. Anything else (four digits, letters, a dash
// elsewhere) gives nullopt: it could not be shown again as typed.
std::optional<qint64> ZipNumber(const QString& text);
// Adds a Company record's held columns (CompanyNumber among them) as a new company. A number
// in use raises TolvarError 3022 with DuplicateCompanyText. Both refuse (TolvarError Refused,
// with the reason) a bank routing number whose check digit is wrong or a bank account number of
// other characters than digits, blanks and hyphens; a company with a bank and no ACH company
// identification gets "1" followed by the digits of its federal ID.
void AddCompany(clsConnection& connection, Record company);
// Writes a Company record's held columns into the company's row; the number itself never
// changes. Raises 3021 when there is no such company.
void UpdateCompany(clsConnection& connection, int companyNumber, Record company);

// The department's row; nullopt when there is none.
std::optional<Record> ReadDepartment(clsConnection& connection, int departmentNumber);
// Adds a Department record ("Department Number" among its columns) to the company. A number
// in use raises TolvarError 3022 with DuplicateDepartmentText.
void AddDepartment(clsConnection& connection, Record department, int companyNumber);
// Writes a Department record's held columns into the department's row; its number and
// company never change here. Raises 3021 when there is no such department.
void UpdateDepartment(clsConnection& connection, int departmentNumber, Record department);
// Gives the department to another company; its number and name stay, and its pay lines,
// current transactions and adjustments and to-date rows move with it.
void MoveDepartment(clsConnection& connection, int departmentNumber, int newCompanyNumber);

// What still names a company or department: employees' standing pay lines (PayRates) and
// the current run's pay transactions (prTrans).
struct Usage {
    int payLines = 0;
    int transactions = 0;
    bool Any() const { return payLines > 0 || transactions > 0; }
};
int CountDepartments(clsConnection& connection, int companyNumber);
Usage CompanyUsage(clsConnection& connection, int companyNumber);
Usage DepartmentUsage(clsConnection& connection, int departmentNumber);
// The question asked before removing a company or department that is still named;
// what is "Company #007" or "Department #005".
QString UsageQuestion(const Usage& usage, const QString& what);

// Plain deletes, no questions.
void DeleteCompany(clsConnection& connection, int companyNumber);
void DeleteDepartment(clsConnection& connection, int departmentNumber);

// Companies and departments are removed alike.
enum class Master { Company, Department };
// "Company #007", "Department #005".
QString RemovalName(Master kind, int number);
// What stands in the way of removing a company or department.
struct RemovalCheck {
    // Why it may not go at all: a company that still has departments ("You must Move or
    // Remove all Departments ..."); "" when it may.
    QString refusal;
    // What still names it; the clerk decides whether it goes all the same (UsageQuestion).
    Usage usage;
};
// Reads what stands in the way, changing nothing; the caller asks the clerk from it.
RemovalCheck CheckRemoval(clsConnection& connection, Master kind, int number);
struct RemovalOutcome {
    bool removed = false;
    // When nothing was removed: what the check found, read again at the removal.
    RemovalCheck found;
};
// Removes the company or department the clerk agreed to remove while accepted named it: the
// check and the delete run in one unit of work, and nothing is removed when the check now
// refuses or finds it named by more than accepted (another program added a pay line since).
// Raises on a failed read or delete, removing nothing.
RemovalOutcome Remove(clsConnection& connection, Master kind, int number, const Usage& accepted);
} // namespace CompanyMaintenance
