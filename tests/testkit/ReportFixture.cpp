/*
 * Fills a test database with one fixed payroll run for report tests: control dates, companies and
 * departments, five employees, pay transactions, adjustment names, checks and adjustments. The row
 * numbers Insert returns for the employees are kept in the fixture's fields, and the later helper
 * lambdas use them as EmployeeNumber, so the employees must be inserted first. Every amount is
 * given as text and stored in Money's stored form. Text keys and names are padded with blanks to
 * fixed widths.
 */
#include "testkit/ReportFixture.h"

#include "engine/core/Money.h"

namespace {
// The result of Parse is dereferenced at once, so every literal passed to M must be one
// Money::Parse accepts.
QVariant M(const char* amount) {
    return Money::Parse(QString::fromLatin1(amount))->ToStored();
}
// Pads with trailing blanks to a fixed width; for example, "7" at width 18 becomes "7" followed by
// 17 blanks.
QString Padded(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '));
}
} // namespace

ReportFixture::ReportFixture(TestDatabase& db) {
    db.Exec(QStringLiteral(
        "UPDATE Control SET PeriodEndingDate = '2026-03-14', CheckDate = '2026-03-20', CycleStep = 3"));
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "ALPHA"}});
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "BETA"}});
    // Department columns have blanks in their names; Insert quotes each column name, so these are
    // written as they stand.
    db.Insert("Department", {{"Department Number", 5}, {"Company Number", 1}, {"Name", "SHOP"}});
    db.Insert("Department", {{"Department Number", 7}, {"Company Number", 1}, {"Name", "OFFICE"}});
    db.Insert("Department", {{"Department Number", 9}, {"Company Number", 2}, {"Name", "YARD"}});
    // Returns the new employee's row number, which is kept in a field and passed later as the
    // employee in every other table.
    const auto employee = [&](const char* id, const char* first, const char* last) {
        return db.Insert("Employee", {{"EmployeeID", Padded(QString::fromLatin1(id), 18)},
                                      {"FirstName", Padded(QString::fromLatin1(first), 50)},
                                      {"LastName", Padded(QString::fromLatin1(last), 50)},
                                      {"PayFrequency", 9}});
    };
    smith = employee("1001", "John", "Smith");
    jones = employee("1002", "Mary", "Jones");
    // Brown's ID has one character, and Smithers's "1001X" begins with the same characters as
    // Smith's "1001".
    brown = employee("7", "Al", "Brown");
    smithers = employee("1001X", "Wanda", "Smithers-Montgomery");
    green = employee("1003", "Pat", "Green");

    // Arguments in order: employee, company, department, check group, pay type, rate code, hours
    // and amount.
    const auto trans = [&](qlonglong emp, int co, int dept, int group, int type, const char* code,
                           double hours, const char* amount) {
        db.Insert("prTrans", {{"EmployeeNumber", emp},
                              {"CompanyNumber", co},
                              {"DepartmentNumber", dept},
                              {"CheckGroup", group},
                              {"PayType", type},
                              {"RateCode", code},
                              {"Hours", hours},
                              {"Amount", M(amount)}});
    };
    // Smith has transactions in department 5 in groups 0 and 1 and in department 7 in group 0, so
    // his pay is split across several checks.
    trans(smith, 1, 5, 0, 1, "H", 40, "10");
    trans(smith, 1, 5, 0, 2, "H", 2, "10");
    trans(smith, 1, 5, 1, 6, "S", 0, "100");
    trans(jones, 1, 5, 0, 1, "S", 0, "1000");
    trans(green, 1, 5, 0, 1, "H", 20, "15.5");
    trans(smith, 1, 7, 0, 1, "H", 4, "10");
    trans(brown, 1, 7, 0, 1, "H", 8, "12.5");
    trans(brown, 1, 7, 0, 3, "H", 8, "12.5");
    // Smithers is the only employee with transactions in company 2.
    trans(smithers, 2, 9, 0, 1, "H", 10, "20");

    const char* names[] = {"FEDERAL LOAN", "UNION DUES", "401K",        "MEDICAL", "DENTAL",
                           "UNIFORM",      "PARKING",    "GARNISHMENT", "CHARITY", "LIFE INS"};
    // One AdjustmentNames row is inserted for each name, in this order, each description padded to
    // 50 characters.
    for (const char* n : names)
        db.Insert("AdjustmentNames", {{"Description", Padded(QString::fromLatin1(n), 50)}});

    // Checks: employee, company, department, group, regular hours, overtime hours, regular,
    // overtime, taxable other, federal, OASDI, Medicare, state, SDI, net, check number.
    const auto check = [&](qlonglong emp, int co, int dept, int group, double hr, double ho, const char* reg,
                           const char* ot, const char* taxable, const char* fed, const char* oasdi,
                           const char* med, const char* state, const char* sdi, const char* net, int number,
                           const char* date) {
        // A check number of 0 or a null date would be stored as NULL; every call below passes
        // both.
        db.Insert("prChecks", {{"EmployeeNumber", emp},
                               {"CompanyNumber", co},
                               {"DepartmentNumber", dept},
                               {"CheckGroup", group},
                               {"HoursRegular", hr},
                               {"HoursOverTime", ho},
                               {"GrossRegular", M(reg)},
                               {"GrossOverTime", M(ot)},
                               {"GrossTaxable", M(taxable)},
                               {"TaxFederal", M(fed)},
                               {"FICAOASDI", M(oasdi)},
                               {"FICAMed", M(med)},
                               {"TaxState", M(state)},
                               {"StateDisability", M(sdi)},
                               {"Net", M(net)},
                               {"CheckNumber", number ? QVariant(number) : QVariant()},
                               {"CheckDate", date ? QVariant(QString::fromLatin1(date)) : QVariant()}});
    };
    check(smith, 1, 5, 0, 40, 2, "400", "30", "0", "41.25", "26.66", "6.24", "12.10", "1.00", "272.75", 5001,
          "2026-03-20");
    // Smith's group-1 check carries the 100 of taxable other pay that matches his group-1
    // transaction of pay type 6.
    check(smith, 1, 5, 1, 0, 0, "0", "0", "100", "10", "6.20", "1.45", "2", "0", "80.35", 5002, "2026-03-20");
    check(jones, 1, 5, 0, 0, 0, "1000", "0", "0", "120", "62", "14.50", "30", "0", "748.50", 5003,
          "2026-03-20");
    check(green, 1, 5, 0, 20, 0, "310", "0", "0", "22", "19.22", "4.50", "9.30", "0", "255", 5004,
          "2026-03-20");
    // This is Smith's second group-0 check, written for department 7 under the same company.
    check(smith, 1, 7, 0, 4, 0, "40", "0", "0", "0", "2.48", "0.58", "0", "0", "29.94", 5005, "2026-03-20");
    check(brown, 1, 7, 0, 8, 0, "100", "0", "0", "5", "12.40", "2.90", "3", "0", "170.70", 5006,
          "2026-03-20");
    check(smithers, 2, 9, 0, 10, 0, "200", "0", "0", "18", "12.40", "2.90", "6", "0", "160.70", 7001,
          "2026-03-20");
    // This is the pre-paid check: group -1, check number 901, dated 2026-03-02, which is before
    // Control's CheckDate of 2026-03-20.
    check(jones, 1, 5, -1, 0, 0, "500", "0", "0", "50", "31", "7.25", "15", "0", "381.75", 901, "2026-03-02");

    // Each adjustment is tied to its check through checkNumber, together with the employee,
    // company, department and group.
    const auto adj = [&](qlonglong emp, int number, int co, int dept, int group, const char* amount,
                         int checkNumber) {
        db.Insert("prAdjustments", {{"EmployeeNumber", emp},
                                    {"AdjustmentNumber", number},
                                    {"CompanyNumber", co},
                                    {"DepartmentNumber", dept},
                                    {"CheckGroup", group},
                                    {"Amount", M(amount)},
                                    {"CheckNumber", checkNumber}});
    };
    adj(smith, 1, 1, 5, 0, "10", 5001);
    adj(smith, 2, 1, 5, 0, "5", 5001);
    adj(smith, 3, 1, 5, 0, "20", 5001);
    adj(jones, 5, 1, 5, 0, "8.25", 5003);
    // An adjustment with an amount of zero is still inserted as a row.
    adj(jones, 6, 1, 5, 0, "0", 5003);
    adj(jones, 7, 1, 5, 0, "4", 5003);
    adj(smith, 4, 1, 7, 0, "7", 5005);
    adj(brown, 8, 1, 7, 0, "3", 5006);
    adj(brown, 9, 1, 7, 0, "2", 5006);
    adj(brown, 10, 1, 7, 0, "1", 5006);
    adj(smithers, 1, 2, 9, 0, "6", 7001);
    adj(smithers, 2, 2, 9, 0, "1.50", 7001);
    // This adjustment belongs to the pre-paid check 901 in group -1.
    adj(jones, 2, 1, 5, -1, "5", 901);
}
