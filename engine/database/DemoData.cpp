/*
 * Fills a new payroll database with a small sample payroll, and adds any number of generated
 * employees to one that already has companies, departments and adjustment names. Fill writes, in
 * order, the two companies and their departments, one union and eight adjustment names, the
 * federal and sample-state tax tables, twelve employees with their pay lines and standing
 * adjustments, and the Control row's run dates, and commits them together at the end. The federal
 * brackets are kept as CSV text and go in through CsvTransfer::Import; everything else is bound
 * row by row through Db helpers. The generated employees, together with their pay lines and
 * adjustments, are written through RowBatch, which packs many rows into each INSERT.
 */
#include "engine/database/DemoData.h"

#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/database/CsvTransfer.h"
#include "engine/database/PayFrequency.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace DemoData {

// 2026 federal income tax withholding brackets per pay period for withholding certificates from
// 2019 or earlier, derived from IRS Publication 15-T (2026), "STANDARD" annual schedules: each
// bound divided by the periods (52, 26, 24, 12) and rounded to whole dollars, the base amounts
// accumulated on the rounded bounds. The standard deduction is built into the 0 % rows. The top
// bound 99,999,999 only closes the table. Rows copied unchanged from the reference file
// federal-2026-brackets.csv; check the current publication before a production payroll relies on it.
const QString& FederalBrackets2026() {
    // A function-local static, built on the first call; the returned reference stays valid for the
    // life of the program. The header row names TaxTables columns, which CsvTransfer matches by
    // name, and it parses the decimal amounts by each column's type.
    static const QString csv =
        QStringLiteral(R"csv(TaxCode,Period,MarriedSingle,AtLeast,LessThan,Amount,Percentage,AmountOver
FD,1,S,0,144,0.00,0,0
FD,1,S,144,383,0.00,10,144
FD,1,S,383,1113,23.90,12,383
FD,1,S,1113,2177,111.50,22,1113
FD,1,S,2177,4025,345.58,24,2177
FD,1,S,4025,5072,789.10,32,4025
FD,1,S,5072,12463,1124.14,35,5072
FD,1,S,12463,99999999,3710.99,37,12463
FD,1,M,0,371,0.00,0,0
FD,1,M,371,848,0.00,10,371
FD,1,M,848,2310,47.70,12,848
FD,1,M,2310,4437,223.14,22,2310
FD,1,M,4437,8132,691.08,24,4437
FD,1,M,8132,10226,1577.88,32,8132
FD,1,M,10226,15154,2247.96,35,10226
FD,1,M,15154,99999999,3972.76,37,15154
FD,2,S,0,288,0.00,0,0
FD,2,S,288,765,0.00,10,288
FD,2,S,765,2227,47.70,12,765
FD,2,S,2227,4354,223.14,22,2227
FD,2,S,4354,8049,691.08,24,4354
FD,2,S,8049,10143,1577.88,32,8049
FD,2,S,10143,24927,2247.96,35,10143
FD,2,S,24927,99999999,7422.36,37,24927
FD,2,M,0,742,0.00,0,0
FD,2,M,742,1696,0.00,10,742
FD,2,M,1696,4619,95.40,12,1696
FD,2,M,4619,8873,446.16,22,4619
FD,2,M,8873,16263,1382.04,24,8873
FD,2,M,16263,20452,3155.64,32,16263
FD,2,M,20452,30308,4496.12,35,20452
FD,2,M,30308,99999999,7945.72,37,30308
FD,3,S,0,313,0.00,0,0
FD,3,S,313,829,0.00,10,313
FD,3,S,829,2413,51.60,12,829
FD,3,S,2413,4717,241.68,22,2413
FD,3,S,4717,8720,748.56,24,4717
FD,3,S,8720,10989,1709.28,32,8720
FD,3,S,10989,27004,2435.36,35,10989
FD,3,S,27004,99999999,8040.61,37,27004
FD,3,M,0,804,0.00,0,0
FD,3,M,804,1838,0.00,10,804
FD,3,M,1838,5004,103.40,12,1838
FD,3,M,5004,9613,483.32,22,5004
FD,3,M,9613,17619,1497.30,24,9613
FD,3,M,17619,22156,3418.74,32,17619
FD,3,M,22156,32833,4870.58,35,22156
FD,3,M,32833,99999999,8607.53,37,32833
FD,4,S,0,625,0.00,0,0
FD,4,S,625,1658,0.00,10,625
FD,4,S,1658,4825,103.30,12,1658
FD,4,S,4825,9433,483.34,22,4825
FD,4,S,9433,17440,1497.10,24,9433
FD,4,S,17440,21977,3418.78,32,17440
FD,4,S,21977,54008,4870.62,35,21977
FD,4,S,54008,99999999,16081.47,37,54008
FD,4,M,0,1608,0.00,0,0
FD,4,M,1608,3675,0.00,10,1608
FD,4,M,3675,10008,206.70,12,3675
FD,4,M,10008,19225,966.66,22,10008
FD,4,M,19225,35238,2994.40,24,19225
FD,4,M,35238,44313,6837.52,32,35238
FD,4,M,44313,65667,9741.52,35,44313
FD,4,M,65667,99999999,17215.42,37,65667
)csv");
    return csv;
}

namespace {

// Every precondition failure in this file ends here. Being noreturn, callers need no return after
// it.
[[noreturn]] void Refuse(const QString& message) {
    throw TolvarError(ErrorNumber::Refused, message);
}

// The result of Money::Parse is dereferenced without a check, so only literals that parse as money
// may be passed; every caller here passes fixed literals from this file.
QVariant Cash(const char* amount) {
    return Money::Parse(QLatin1String(amount))->ToStored();
}
// nullptr binds a null QVariant, so the column is stored as NULL (an open start or end date); any
// other value is bound as its ISO text.
QVariant DateOrNull(const char* iso) {
    return iso ? QVariant(QString::fromLatin1(iso)) : QVariant();
}

// The current fiscal year is taken from today's calendar year, and every company's fiscal year
// ends in month 12.
void AddCompanies(const QSqlDatabase& db) {
    const int year = QDate::currentDate().year();
    struct Company {
        int number;
        const char *name, *street, *city, *state, *zip, *federalId, *stateId;
        int lastCheck;
    };
    // clang-format off
    const Company companies[] = {
        {1, "Alder Creek Mechanical, Inc.", "1450 Foundry Road", "Dayton", "OH", "45402", "00-1000001", "SS-100001", 10250},
        {2, "Alder Creek Property Services LLC", "88 Mill Street", "Dayton", "OH", "45403", "00-1000002", "SS-100002", 5100},
    };
    // clang-format on
    QSqlQuery q = Db::Prepare(
        db, QStringLiteral(
                "INSERT INTO Company (CompanyNumber, Name, StreetAddress, City, State, Zip, FederalID, "
                "StateID, FiscalYearEnd, CurrentFiscalYear, LastUsedCheck) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 12, ?, ?)"));
    // One prepared statement is run once for each company.
    for (const Company& c : companies)
        Db::Run(q, {c.number, c.name, c.street, c.city, c.state, c.zip, c.federalId, c.stateId, year,
                    c.lastCheck});

    // The company field must be one of the company numbers inserted above. zip is a double, so it
    // is bound as a number, not as text.
    struct Department {
        int number, company;
        const char *name, *street;
        double zip;
    };
    // clang-format off
    const Department departments[] = {
        {10, 1, "Office", "1450 Foundry Road", 45402},       {20, 1, "Installation", "1450 Foundry Road", 45402},
        {30, 1, "Service", "1462 Foundry Road", 45402},      {40, 2, "Administration", "88 Mill Street", 45403},
        {50, 2, "Building Maintenance", "88 Mill Street", 45403}, {60, 2, "Grounds", "2 Canal Yard", 45403},
    };
    // clang-format on
    q = Db::Prepare(db, QStringLiteral("INSERT INTO Department (%1, %2, Name, %3, City, State, Zip) "
                                       "VALUES (?, ?, ?, ?, 'Dayton', 'OH', ?)")
                            .arg(Db::Quote(QStringLiteral("Department Number")),
                                 Db::Quote(QStringLiteral("Company Number")),
                                 Db::Quote(QStringLiteral("Street Address"))));
    // The column names containing spaces are passed through Db::Quote in the statement above; city
    // and state are fixed in its SQL.
    for (const Department& d : departments)
        Db::Run(q, {d.number, d.company, d.name, d.street, d.zip});
}

// Union is 1 only for union dues. AddEmployees(connection, ...) later takes the first two names
// with Union = 0 by number, which with these rows are 1 and 2 (health insurance and 401(k)).
void AddUnionAndAdjustmentNames(const QSqlDatabase& db) {
    Db::Exec(db, QStringLiteral(
                     "INSERT INTO UnionName (UnionNumber, Name, Address1, Address2, City, State, Zip, "
                     "Phone, Email) VALUES (1, 'United Building Trades Local 118', '610 Labor Way', "
                     "'Suite 4', 'Dayton', 'OH', '45404', '(937) 555-0118', 'office@local118.example')"));
    // Numbers 1-8 as listed; the standing adjustments below refer to them.
    const struct {
        int number;
        const char* description;
        bool isUnion;
    } names[] = {{1, "Health insurance", false}, {2, "401(k)", false},         {3, "Union dues", true},
                 {4, "Garnishment", false},      {5, "Uniform", false},        {6, "Loan repayment", false},
                 {7, "Tool allowance", false},   {8, "Group term life", false}};
    // Every name is given Account 0.
    QSqlQuery q = Db::Prepare(
        db, QStringLiteral("INSERT INTO AdjustmentNames (AdjustmentNumber, Description, Account, %1) "
                           "VALUES (?, ?, 0, ?)")
                .arg(Db::Quote(QStringLiteral("Union"))));
    for (const auto& n : names)
        Db::Run(q, {n.number, n.description, n.isUnion ? 1 : 0});
}

// Writes two TaxControl rows, each with SeparateTables 1, then the federal brackets through the
// CSV import, then one bracket for each period and status for the sample state.
void AddTaxTables(clsConnection& connection) {
    const QSqlDatabase db = connection.cn();
    // The four exemption values bind in the order weekly, bi-weekly, semi-monthly, monthly; each
    // is the yearly allowance over 52, 26, 24 or 12 periods, rounded to the dime. For example,
    // 4,300.00 / 52 = 82.69, which becomes 82.70, and 1,000.00 / 24 = 41.67, which becomes 41.70.
    QSqlQuery q = Db::Prepare(
        db,
        QStringLiteral(
            "INSERT INTO TaxControl (TaxCode, Description, SeparateTables, DisabilityRate, DisabilityMax, "
            "DisabilityBasis, "
            "ExemptionWeekly, ExemptionBiWeekly, ExemptionSemiMonthly, ExemptionMonthly, "
            "DeductionSingleWeekly, DeductionSingleBiWeekly, DeductionSingleSemiMonthly, "
            "DeductionSingleMonthly, "
            "DeductionMarriedWeekly, DeductionMarriedBiWeekly, DeductionMarriedSemiMonthly, "
            "DeductionMarriedMonthly) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"));
    // Federal: the allowance per dependent is the yearly 4,300.00 per pay period; the standard
    // deduction is built into the brackets, so the deductions are 0.
    Db::Run(q, {"FD", "Federal withholding 2026", 0.0, Cash("0"), "W", Cash("82.70"), Cash("165.40"),
                Cash("179.20"), Cash("358.30")});
    // Not a real state: a flat 4 % with an allowance of 1,000.00 a year per dependent and a
    // disability contribution of 0.9 % up to 12.00 a week.
    Db::Run(q, {"SS", "Sample State (flat 4%, not a real state's rates)", 0.009, Cash("12.00"), "W",
                Cash("19.20"), Cash("38.50"), Cash("41.70"), Cash("83.30")});

    // The tax tables are none of the payroll run's work: the cycle has no rule for them.
    const CsvTransfer::CycleRules noRun{
        [](const QString&, int, bool) { return QString(); },
        [](clsConnection&, const QHash<QString, QVariant>&) { return QString(); }};
    // replace is false, so the rows are added to the table. A refused row (an unknown column, a
    // bad value or a duplicate key) throws, which leaves Fill before its Commit.
    CsvTransfer::Import(connection, QStringLiteral("TaxTables"), FederalBrackets2026(), false, noRun);
    // LessThan is written as money: the CSV's 99999999 is parsed by column type, while here it
    // goes through Money::FromDollars. With AtLeast 0, AmountOver 0 and Amount 0, each period's
    // whole wage falls in this one bracket at 4 %.
    q = Db::Prepare(
        db,
        QStringLiteral("INSERT INTO TaxTables (TaxCode, Period, MarriedSingle, AtLeast, LessThan, Amount, "
                       "Percentage, AmountOver) VALUES ('SS', ?, ?, 0, ?, 0, 4, 0)"));
    for (int period = 1; period <= 4; ++period)
        for (const char* status : {"S", "M"})
            Db::Run(q, {period, status, Money::FromDollars(99999999).ToStored()});
}

// The text fields are C strings bound as given. additionalFederal is a money literal that goes
// through Cash.
struct Employee {
    const char *id, *first, *middle, *last, *ssn, *address, *city, *zip, *phone, *hired;
    int unionCode, payFrequency;
    const char *taxable, *married, *stateTax;
    int federalDependents, stateDependents;
    const char* additionalFederal;
};

// employee is the position of an entry in the employees array, counted from 1. start and end are
// nullptr for an open date.
struct PayLine {
    int employee, company, department, payType;
    const char* rateCode;
    double hours, amount;
    const char *start, *end;
};

// amount and balance are money literals that go through Cash, even when the type makes amount a
// percentage (for example "6").
struct Standing {
    int employee, adjustment, type, frequency, taxCode;
    const char *amount, *balance;
    bool oneTime;
};

void AddEmployees(const QSqlDatabase& db) {
    // Pay frequency: 0 terminated, 1-4 monthly in week 1-4, 5/6 semi-monthly, 7 bi-weekly, 9 weekly.
    // Taxable code: "0" none, "1" FICA only, "2" state/local only, "3" FICA/federal only, "4" all.
    // clang-format off
    const Employee employees[] = {
        {"101", "Margaret", "A", "Holloway", "900-10-0001", "412 Oakwood Ave", "Dayton", "45409", "(937) 555-0101", "2011-04-04", 0, 5, "4", "M", "SS", 2, 2, "0"},
        {"102", "Daniel", "R", "Okafor", "900-10-0002", "77 Brown St", "Dayton", "45402", "(937) 555-0102", "2016-06-13", 1, 9, "4", "S", "SS", 0, 0, "0"},
        {"103", "Luis", "M", "Ferreira", "900-10-0003", "2210 Wayne Ave", "Dayton", "45410", "(937) 555-0103", "2014-09-02", 1, 9, "4", "M", "SS", 3, 3, "10.00"},
        {"104", "Priya", "K", "Raman", "900-10-0004", "15 Linden Ct", "Kettering", "45429", "(937) 555-0104", "2019-02-18", 0, 7, "4", "S", "SS", 1, 1, "0"},
        {"105", "Thomas", "J", "Whitcomb", "900-10-0005", "908 Far Hills Ave", "Oakwood", "45419", "(937) 555-0105", "2009-01-05", 0, 1, "4", "M", "SS", 2, 2, "25.00"},
        {"106", "Grace", "E", "Lindqvist", "900-10-0006", "331 Patterson Rd", "Dayton", "45419", "(937) 555-0106", "2020-08-24", 0, 6, "4", "S", "SS", 0, 0, "0"},
        {"107", "Samuel", "T", "Brandt", "900-10-0007", "5 Riverside Dr", "Richmond", "47374", "(765) 555-0107", "2017-03-27", 1, 7, "3", "M", "0", 1, 0, "0"},
        {"108", "Angela", "", "Moreno", "900-10-0008", "1840 Salem Ave", "Dayton", "45406", "(937) 555-0108", "2021-05-10", 0, 2, "2", "S", "SS", 0, 0, "0"},
        {"109", "Kevin", "P", "Osei", "900-10-0009", "63 Forest Ave", "Dayton", "45405", "(937) 555-0109", "2023-09-05", 0, 3, "1", "S", "SS", 0, 0, "0"},
        {"110", "Ruth", "L", "Castellano", "900-10-0010", "1200 Shroyer Rd", "Kettering", "45419", "(937) 555-0110", "2012-11-12", 0, 4, "0", "M", "SS", 4, 4, "0"},
        {"111", "Howard", "B", "Fennimore", "900-10-0011", "40 Dorothy Ln", "Kettering", "45429", "(937) 555-0111", "2015-07-06", 0, 0, "4", "M", "0", 1, 1, "0"},
        {"112", "Nadia", "S", "Petrov", "900-10-0012", "318 Xenia Ave", "Dayton", "45410", "(937) 555-0112", "2024-01-08", 1, 9, "4", "S", "SS", 0, 0, "0"},
    };
    // clang-format on
    QSqlQuery q = Db::Prepare(
        db,
        QStringLiteral(
            "INSERT INTO Employee (EmployeeNumber, EmployeeID, FirstName, MiddleName, LastName, "
            "SocialSecurity, "
            "Address1, "
            "Address2, City, State, Zip, HomePhone, WorkPhone, EmergencyPhone, Email, EmergencyContact, "
            "HireDate, UnionCode, "
            "PayFrequency, TaxableCode, MarriageStatus, FederalTaxCode, StateTaxCode, LocalTaxCode, "
            "FederalDependents, "
            "StateDependents, LocalDependents, AdditionalFederalTax, AdditionalStateTax, AdditionalLocalTax) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, '(937) 555-0100', '', ?, '', ?, ?, ?, ?, ?, 'FD', "
            "?, "
            "'0', ?, ?, 0, "
            "?, 0, 0)"));
    // EmployeeNumber is the entry's position in the array, counted from 1; the employee field of
    // the pay lines and standing adjustments below refers to it. For example, {3, 2, 50, ...}
    // belongs to the third entry.
    int number = 0;
    for (const Employee& e : employees) {
        ++number;
        const QString first = QString::fromLatin1(e.first), last = QString::fromLatin1(e.last);
        // Only the one city maps to IN; every other city is in OH.
        const QString state = QString::fromLatin1(e.city) == QLatin1String("Richmond") ? QStringLiteral("IN")
                                                                                       : QStringLiteral("OH");
        Db::Run(q, {number,
                    e.id,
                    first,
                    e.middle,
                    last,
                    e.ssn,
                    e.address,
                    e.city,
                    state,
                    e.zip,
                    e.phone,
                    (first.left(1) + last).toLower() + QStringLiteral("@mail.example"),
                    e.hired,
                    e.unionCode,
                    e.payFrequency,
                    e.taxable,
                    e.married,
                    e.stateTax,
                    e.federalDependents,
                    e.stateDependents,
                    Cash(e.additionalFederal)});
    }

    // Pay type: 1 regular, 2 overtime, 3 vacation, 4 sick, 5 holiday, 6 taxable other,
    // 7 non-taxable other. "H" lines carry the hourly rate (overtime lines too: the calculation
    // pays them at one and a half times it), "S" lines the pay of the period.
    // clang-format off
    const PayLine lines[] = {
        {1, 1, 10, 1, "S", 86.67, 2708.33, nullptr, nullptr},
        {2, 1, 20, 1, "H", 40, 31.50, nullptr, nullptr},
        {2, 1, 20, 2, "H", 5, 31.50, nullptr, nullptr},
        {3, 1, 20, 1, "H", 40, 34.75, nullptr, nullptr},
        {3, 2, 50, 1, "H", 8, 28.00, "2025-01-01", nullptr},
        {4, 1, 30, 1, "H", 80, 29.00, nullptr, nullptr},
        {4, 1, 30, 2, "H", 4, 29.00, nullptr, nullptr},
        {5, 1, 10, 1, "S", 173.33, 5416.67, nullptr, nullptr},
        {5, 2, 40, 1, "S", 0, 1250.00, nullptr, nullptr},
        {6, 2, 40, 1, "S", 86.67, 1958.33, nullptr, nullptr},
        {6, 1, 10, 1, "H", 10, 24.00, nullptr, nullptr},
        {7, 2, 50, 1, "H", 80, 26.50, nullptr, nullptr},
        {7, 2, 50, 3, "H", 8, 26.50, nullptr, nullptr},
        {8, 2, 60, 1, "S", 173.33, 3900.00, nullptr, nullptr},
        {9, 2, 60, 1, "H", 160, 19.75, nullptr, nullptr},
        {10, 1, 30, 1, "S", 173.33, 4200.00, nullptr, nullptr},
        {10, 1, 30, 7, "S", 0, 100.00, nullptr, nullptr},
        {11, 1, 20, 1, "H", 40, 27.00, nullptr, "2025-10-31"},
        {12, 2, 50, 1, "H", 40, 22.50, "2024-01-08", nullptr},
        {12, 1, 20, 5, "H", 8, 22.50, nullptr, nullptr},
    };
    // clang-format on
    q = Db::Prepare(
        db, QStringLiteral(
                "INSERT INTO PayRates (EmployeeNumber, CompanyNumber, DepartmentNumber, PayType, RateCode, "
                "Hours, Amount, StartDate, EndDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // hours and amount are bound as doubles, not through Money. A salaried line may carry 0 hours.
    for (const PayLine& l : lines)
        Db::Run(q, {l.employee, l.company, l.department, l.payType, l.rateCode, l.hours, l.amount,
                    DateOrNull(l.start), DateOrNull(l.end)});

    // Type: 1 fixed dollar, 2 fixed %, 3 declining dollar, 4 declining %. Frequency: 1-4 the
    // week, 5 1st & 3rd, 6 2nd & 4th, 7/8 bi-weekly halves, 9 each check. Tax code: 1 taxable,
    // 2 non-taxable (before tax), 3 add/tax/deduct, 4 pre-tax for income tax only. The 401(k)
    // (adjustment 2) is a pre-tax deferral: FICA is still due on it; the health premium
    // (adjustment 1, a cafeteria plan) is free of all these taxes. A negative amount is paid out.
    // clang-format off
    const Standing standing[] = {
        {1, 1, 1, 9, 2, "125.00", "0", false},  {1, 2, 2, 9, 4, "6", "0", false},
        {2, 3, 1, 1, 1, "45.00", "0", false},   {2, 5, 1, 5, 1, "12.50", "0", true},
        {3, 3, 1, 1, 1, "45.00", "0", false},   {3, 1, 1, 9, 2, "210.00", "0", false},
        {3, 4, 4, 9, 1, "10", "1500.00", false}, {4, 2, 2, 7, 4, "4", "0", false},
        {4, 6, 3, 6, 1, "50.00", "600.00", false}, {5, 1, 1, 9, 2, "240.00", "0", false},
        {5, 2, 2, 9, 4, "8", "0", false},       {5, 8, 1, 4, 3, "3.20", "0", false},
        {6, 1, 1, 9, 2, "95.00", "0", false},   {7, 3, 1, 1, 1, "45.00", "0", false},
        {7, 7, 1, 9, 1, "-25.00", "0", false},  {8, 2, 2, 9, 4, "5", "0", false},
        {9, 6, 3, 9, 1, "75.00", "300.00", false}, {10, 1, 1, 9, 2, "150.00", "0", false},
        {12, 3, 1, 1, 1, "45.00", "0", false},  {12, 5, 1, 3, 1, "18.00", "0", true},
    };
    // clang-format on
    q = Db::Prepare(
        db, QStringLiteral(
                "INSERT INTO Adjustments (EmployeeNumber, AdjustmentNumber, AdjustmentType, Frequency, "
                "TaxCode, Amount, Balance, OneTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // The balance is "0" except on the declining types (3 and 4), which carry one.
    for (const Standing& s : standing)
        Db::Run(q, {s.employee, s.adjustment, s.type, s.frequency, s.taxCode, Cash(s.amount), Cash(s.balance),
                    s.oneTime ? 1 : 0});
}

// The current run's dates: the period ends on this week's Friday (today when it is one) and
// checks carry that date; the cycle week follows the period date the way the run start
// derives it (days 1-10 week 1, 11-17 week 2, 18-24 week 3, 25-31 week 4).
void SetControl(const QSqlDatabase& db) {
    // Qt numbers the days Monday 1 to Sunday 7, so Friday is 5 and (5 - day + 7) % 7 counts the
    // days up to the next Friday. Friday gives 0, so today; Sunday gives 5; Saturday gives 6, so
    // the Friday six days ahead.
    const QDate today = QDate::currentDate();
    const QDate period = today.addDays((5 - today.dayOfWeek() + 7) % 7);
    // This rounds day / 7 to the nearest whole number. Day 10: 1.43 + 0.5 = 1.93, which gives 1.
    // Day 11: 2.07, which gives 2. Day 18: 3.07, which gives 3. Day 25: 4.07, which gives 4. Day
    // 31: 4.93, which also gives 4.
    const int r = int(double(period.day()) / 7.0 + 0.5);
    const int week = r <= 1 ? 1 : (r <= 4 ? r : 5);
    // The UPDATE has no WHERE clause, so it sets every row of Control. The quarter is (month - 1)
    // / 3 + 1: August gives 7 / 3 + 1 = 3. The check date is the period date, and the cycle step
    // starts at 0 with no time stamp.
    Db::Exec(db,
             QStringLiteral(
                 "UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CycleWeek = ?, BiWeeklyFlag = 1, "
                 "SeparateCompanyChecks = 0, GeneralLedger = 0, CurrentMonth = ?, CurrentQuarter = ?, "
                 "CurrentYear = ?, CycleStep = 0, CycleStepDateStamp = NULL"),
             {period.toString(Qt::ISODate), period.toString(Qt::ISODate), week, period.month(),
              (period.month() - 1) / 3 + 1, period.year()});
}

// Rows of one table written many to a statement ("INSERT ... VALUES (...), (...), ..."): a
// payroll of thousands of employees is then a few hundred round trips to a server, not one for
// every row. The rows keep the order they were added in.
class RowBatch {
  public:
    // head is the statement up to and including "VALUES "; row is one row's placeholder group,
    // such as "(?, ?, ?)".
    RowBatch(const QSqlDatabase& db, QString head, QString row)
        : db_(db), head_(std::move(head)), row_(std::move(row)) {}
    // The values of all rows go into one flat list, in order, so each call must pass exactly as
    // many values as row has placeholders. The 200th row writes the batch at once.
    void Add(const QVariantList& values) {
        values_ << values;
        if (++rows_ == kRows) Flush();
    }
    // Writes the rows added since the last statement.
    void Flush() {
        // A full batch reuses one statement, prepared on the first full flush and kept in full_. A
        // shorter remainder builds and runs its own statement once. Rows under a full batch are
        // written only by an explicit Flush, since the class has no destructor that writes them.
        if (rows_ == 0) return;
        if (rows_ == kRows) {
            if (!full_) full_ = Db::Prepare(db_, Sql(kRows));
            Db::Run(*full_, values_);
        } else {
            Db::Exec(db_, Sql(rows_), values_);
        }
        // The list is cleared only after the statement has run; if Db::Run or Db::Exec throws, the
        // rows stay in values_.
        values_.clear();
        rows_ = 0;
    }

  private:
    // The employee row has 12 placeholders, so one full employee statement binds 2,400 values.
    static constexpr int kRows = 200;
    // The row group is repeated rows times and joined with ", ": three rows of "(?, ?)" give "(?,
    // ?), (?, ?), (?, ?)" after head.
    QString Sql(int rows) const { return head_ + QStringList(rows, row_).join(QStringLiteral(", ")); }
    QSqlDatabase db_;
    QString head_, row_;
    QVariantList values_;
    int rows_ = 0;
    // Empty until the first full batch, because the full-size statement is prepared lazily.
    std::optional<QSqlQuery> full_;
};

} // namespace

void Fill(clsConnection& connection) {
    TV_PROC("DemoData_Fill");
    const QSqlDatabase db = connection.cn();
    // Any Company row refuses the fill, before the unit of work opens and before anything is
    // written.
    if (Db::Scalar(db, QStringLiteral("SELECT count(*) FROM Company")).toInt() > 0)
        Refuse(QStringLiteral("The demo data goes into a new database; this one has companies already."));
    UnitOfWork work(connection);
    // Companies and departments come before the pay lines that name them. The tax tables come
    // before the employees whose tax codes refer to them.
    AddCompanies(db);
    AddUnionAndAdjustmentNames(db);
    AddTaxTables(connection);
    AddEmployees(db);
    SetControl(db);
    // Commit comes only after every step has returned; a step that throws leaves before it.
    work.Commit();
}

// Adds n employees numbered after the highest existing number, each with two pay lines and two
// adjustments. n of zero or less returns before reading anything.
void AddEmployees(clsConnection& connection, int n, Progress* progress) {
    TV_PROC("DemoData_AddEmployees");
    if (n <= 0) return;
    const QSqlDatabase db = connection.cn();
    QList<QPair<int, int>> departments; // department, company
    {
        // Departments are read in number order, each with its company, and are handed out to the
        // employees in turn.
        QSqlQuery q = Db::Exec(db, QStringLiteral("SELECT %1, %2 FROM Department ORDER BY %1")
                                       .arg(Db::Quote(QStringLiteral("Department Number")),
                                            Db::Quote(QStringLiteral("Company Number"))));
        while (Db::Next(q))
            departments << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    }
    QList<int> adjustments;
    {
        // The first two adjustment names that are not union dues, by number. The generated rows
        // use the first as the health premium and the second as the 401(k).
        QSqlQuery q = Db::Exec(db, QStringLiteral("SELECT AdjustmentNumber FROM AdjustmentNames WHERE %1 = 0 "
                                                  "ORDER BY AdjustmentNumber LIMIT 2")
                                       .arg(Db::Quote(QStringLiteral("Union"))));
        while (Db::Next(q))
            adjustments << q.value(0).toInt();
    }
    // Both refusals happen before the unit of work opens, so nothing is written.
    if (departments.isEmpty())
        Refuse(QStringLiteral("Generated employees need departments to be charged to."));
    if (adjustments.size() < 2)
        Refuse(QStringLiteral("Generated employees need two adjustment names that are not union dues."));

    static const char* const firstNames[] = {"James",    "Mary",    "Robert",  "Patricia", "John",
                                             "Jennifer", "Michael", "Linda",   "David",    "Elizabeth",
                                             "William",  "Barbara", "Richard", "Susan",    "Joseph",
                                             "Jessica",  "Carlos",  "Mei",     "Ahmed",    "Olga"};
    static const char* const lastNames[] = {"Smith",     "Johnson", "Williams", "Brown",     "Jones",
                                            "Garcia",    "Miller",  "Davis",    "Rodriguez", "Martinez",
                                            "Hernandez", "Lopez",   "Wilson",   "Anderson",  "Thomas",
                                            "Taylor",    "Moore",   "Jackson",  "Nguyen",    "Kowalski"};
    // Employee i takes frequencies[i % 11] and taxable[i % 10], so the two patterns drift apart.
    // For example, i = 3 gets frequency 7 and taxable code "4".
    static const int frequencies[] = {9, 9, 9, 7, 7, 5, 6, 1, 2, 3, 4};
    static const char* const taxable[] = {"4", "4", "4", "4", "4", "4", "4", "3", "1", "2"};

    // COALESCE makes an empty Employee table give 0, so the numbers then run from 1 to n.
    const int base =
        Db::Scalar(db, QStringLiteral("SELECT COALESCE(MAX(EmployeeNumber), 0) FROM Employee")).toInt();
    UnitOfWork work(connection);
    RowBatch employee(
        db,
        QStringLiteral("INSERT INTO Employee (EmployeeNumber, EmployeeID, FirstName, MiddleName, "
                       "LastName, SocialSecurity, Address1, City, State, Zip, HireDate, UnionCode, "
                       "PayFrequency, TaxableCode, MarriageStatus, FederalTaxCode, StateTaxCode, "
                       "LocalTaxCode, FederalDependents, StateDependents, LocalDependents) VALUES "),
        QStringLiteral("(?, ?, ?, '', ?, ?, ?, 'Dayton', 'OH', '45402', ?, 0, ?, ?, ?, 'FD', 'SS', "
                       "'0', ?, ?, 0)"));
    RowBatch rate(
        db,
        QStringLiteral("INSERT INTO PayRates (EmployeeNumber, CompanyNumber, DepartmentNumber, PayType, "
                       "RateCode, Hours, Amount) VALUES "),
        QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
    RowBatch adjustment(
        db,
        QStringLiteral("INSERT INTO Adjustments (EmployeeNumber, AdjustmentNumber, AdjustmentType, "
                       "Frequency, TaxCode, Amount, Balance, OneTime) VALUES "),
        QStringLiteral("(?, ?, ?, 9, ?, ?, 0, 0)"));
    if (progress) progress->Start(QStringLiteral("Adding employees"), n);
    const QDate firstHire(2005, 1, 3);
    for (int i = 0; i < n; ++i) {
        const int number = base + i + 1;
        const int frequency = frequencies[i % std::size(frequencies)];
        const int dependents = i % 4;
        // The EmployeeID is zero-padded to at least five digits: 42 gives "00042". The last-name
        // index (i / 20 + i) % 20 shifts by one with each round of 20 first names, so i = 20 pairs
        // the first first name with the second last name. The Social Security number for 123456 is
        // "920-12-3456". The hire date falls within 7,300 days of the first hire: number 10 gives
        // 370 days after it. Every third employee, starting at i = 0, is married, and the federal
        // and state dependents are both i % 4.
        employee.Add({number, QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')),
                      firstNames[i % std::size(firstNames)],
                      lastNames[(i / std::size(firstNames) + i) % std::size(lastNames)],
                      QStringLiteral("9%1-%2-%3")
                          .arg(20 + number / 100000000 % 80, 2, 10, QLatin1Char('0'))
                          .arg(number / 10000 % 100, 2, 10, QLatin1Char('0'))
                          .arg(number % 10000, 4, 10, QLatin1Char('0')),
                      QStringLiteral("%1 Main St").arg(100 + number % 9000),
                      firstHire.addDays((number * 37) % 7300).toString(Qt::ISODate), frequency,
                      taxable[i % std::size(taxable)], i % 3 == 0 ? "M" : "S", dependents, dependents});
        // other is offset by half the department count. With the six departments Fill writes, i =
        // 1 has home 20 (company 1) and other 50 (company 2).
        const auto& home = departments[i % departments.size()];
        const auto& other = departments[(i + departments.size() / 2) % departments.size()];
        // The result of Find is dereferenced without a check, so every code in frequencies must be
        // a known pay frequency. hours is the frequency's hours per period.
        const double hours = PayFrequency::Find(frequency)->hours;
        if (i % 2 == 0) {
            // Hourly: regular hours in the home department and some overtime.
            const double hourly = 18.0 + (i % 23) * 0.75;
            rate.Add({number, home.second, home.first, 1, "H", hours, hourly});
            // The overtime line carries the straight rate: the run pays it at one and a half times.
            rate.Add({number, home.second, home.first, 2, "H", 4.0, hourly});
        } else {
            // Salaried, with a few hours in another department (often the other company).
            const double salary = (38000 + (i % 40) * 1000) / (hours == 40   ? 52.0
                                                               : hours == 80 ? 26.0
                                                               : hours > 100 ? 12.0
                                                                             : 24.0);
            rate.Add({number, home.second, home.first, 1, "S", hours, std::round(salary * 100) / 100});
            rate.Add({number, other.second, other.first, 1, "H", 4.0, 22.0});
        }
        // The health premium free of all taxes, the 401(k) deferral free of income tax only.
        adjustment.Add({number, adjustments[0], 1, 2, Money::FromDollars(50 + (i % 5) * 25).ToStored()});
        adjustment.Add({number, adjustments[1], 2, 4, Money::FromDollars(3 + i % 4).ToStored()});
        // The progress bar advances once for every 1,000 employees, against the total of n given
        // to Start.
        if (progress && (i + 1) % 1000 == 0) progress->Step(i + 1);
    }
    // Each batch's remainder of fewer than 200 rows is written here, inside the unit of work. Full
    // batches were written during the loop as they filled, and the rates and adjustments fill
    // twice as fast as the employees.
    employee.Flush();
    rate.Flush();
    adjustment.Flush();
    work.Commit();
    // Finish comes after the commit, so the progress bar ends only once the rows are committed.
    if (progress) progress->Finish();
}

} // namespace DemoData
