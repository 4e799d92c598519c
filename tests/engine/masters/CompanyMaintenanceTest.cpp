/*
 * Tests the company and department maintenance calls, each against a fresh test database: add,
 * update and read, the fiscal-year and ZIP checks, the department pick rows, moving a department
 * to another company, and guarded removal. Tests seed rows either straight into tables through the
 * helpers below or through the engine's own Add calls. They then read results back with the
 * engine's read functions or with SQL counts. Removal works in two steps: CheckRemoval reports a
 * refusal or a usage count, and Remove runs the same check again and goes on only when the
 * accepted usage covers what it finds.
 */
#include "engine/masters/CompanyMaintenance.h"

#include "engine/core/Lathmere.h"

#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace CompanyMaintenance;

namespace {
// A record of table holding the given columns, as a window hands it to the engine.
Record Row(const QString& table, const QVariantMap& values) {
    // Copies each key/value pair of the map into the record as a column value. Columns not in the
    // map stay unset, which is how the update tests show which fields an update leaves alone.
    Record r(table);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        r.SetValue(it.key(), it.value());
    return r;
}
// Inserts straight into the table and skips AddCompany's checks, so a test can set up existing
// companies for duplicates and removal refusals.
void AddCompanyRow(TestDatabase& db, int number, const QString& name) {
    db.Insert("Company", {{"CompanyNumber", number}, {"Name", name}});
}
// The Department table spells its columns with spaces ("Department Number", "Company Number"),
// unlike Company's "CompanyNumber".
void AddDepartmentRow(TestDatabase& db, int number, int company, const QString& name) {
    db.Insert("Department", {{"Department Number", number}, {"Company Number", company}, {"Name", name}});
}
// Reads the first value of a one-value query as an int; used here for COUNT(*) results.
int Count(TestDatabase& db, const QString& sql) {
    return db.Scalar(sql).toInt();
}
} // namespace

// The update record carries CompanyNumber 99, yet the row stays under 7, so UpdateCompany keys on
// its argument. FiscalYearEnd is absent from the update and keeps its added value 12, while Name
// and City are replaced.
TEST(CompanyMaintenance, AddedCompanyReadsBackAndEditingKeepsItsNumber) {
    TestDatabase db;
    AddCompany(db.Connection(), Row("Company", {{"CompanyNumber", 7},
                                                {"Name", "Acme Tools"},
                                                {"FiscalYearEnd", 12},
                                                {"CurrentFiscalYear", 2026}}));
    UpdateCompany(db.Connection(), 7,
                  Row("Company", {{"CompanyNumber", 99}, {"Name", "Acme Tooling"}, {"City", "Boise"}}));
    const std::optional<Record> row = ReadCompany(db.Connection(), 7);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->Value("Name").toString(), "Acme Tooling");
    EXPECT_EQ(row->Value("City").toString(), "Boise");
    EXPECT_EQ(row->Value("FiscalYearEnd").toInt(), 12);
    // Nothing under 99 shows that the number inside the update record was never written.
    EXPECT_FALSE(ReadCompany(db.Connection(), 99).has_value());
    // CompanyName reads the name alone and sees the updated value.
    EXPECT_EQ(CompanyName(db.Connection(), 7), "Acme Tooling");
}

// Both refusals carry the DuplicateKey number and the exact message text the window shows, and
// neither insert leaves a row behind.
TEST(CompanyMaintenance, DuplicateNumbersAreRefusedWithTheWindowsText) {
    TestDatabase db;
    AddCompanyRow(db, 7, "Acme");
    AddDepartmentRow(db, 5, 7, "Shipping");
    try {
        AddCompany(db.Connection(), Row("Company", {{"CompanyNumber", 7}, {"Name", "Second"}}));
        // Reached only when AddCompany returned without throwing.
        FAIL() << "a duplicate company number was stored";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DuplicateKey);
        EXPECT_EQ(e.Description(), "Duplicate Company Number... Re-enter.");
    }
    AddCompanyRow(db, 8, "Beta");
    // Department numbers are unique across all companies.
    try {
        // The department's company is passed as the third argument, not in the record. Department
        // 5 already exists under company 7, so adding it under company 8 still collides.
        AddDepartment(db.Connection(), Row("Department", {{"Department Number", 5}, {"Name", "Other"}}), 8);
        FAIL() << "a duplicate department number was stored";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DuplicateKey);
        EXPECT_EQ(e.Description(), "Duplicate Department Number... Re-enter.");
    }
    // Companies 7 and 8, plus the one department seeded earlier, are all that is stored after both
    // refusals.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Company"), 2);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Department"), 1);
}

// Each text goes through both validators, and an empty return means accepted. "13" passes as a
// year but not as a month-end (0 to 12), and "2999" is the highest year taken while "3000" is
// refused. " 5 " passes, so spaces around the number are ignored; empty, negative and non-numeric
// texts fail both checks.
TEST(CompanyMaintenance, FiscalYearChecks) {
    struct Case {
        const char* text;
        bool endOk;
        bool yearOk;
    };
    const Case cases[] = {{"0", true, true},    {"12", true, true},    {"13", false, true},
                          {"-1", false, false}, {"", false, false},    {"abc", false, false},
                          {" 5 ", true, true},  {"2999", false, true}, {"3000", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFiscalYearEnd(c.text).isEmpty(), c.endOk) << c.text;
        EXPECT_EQ(CheckCurrentFiscalYear(c.text).isEmpty(), c.yearOk) << c.text;
    }
    // The exact refusal texts, including the double space inside the first one.
    EXPECT_EQ(CheckFiscalYearEnd("13"), "Invalid Fiscal Year End value.  Must be between 0 and 12");
    EXPECT_EQ(CheckCurrentFiscalYear("3000"), "Invalid Current Fiscal Year");
}

// DepartmentRows lists one company's departments in number order. Each text is the number padded
// to three digits, a space and the name with trailing spaces trimmed ("Shipping  " under 12 gives
// "012 Shipping"); the key holds the plain number.
TEST(CompanyMaintenance, DepartmentRowsShowThreeDigitNumberAndName) {
    TestDatabase db;
    AddCompanyRow(db, 1, "A");
    AddCompanyRow(db, 2, "B");
    AddDepartmentRow(db, 12, 1, "Shipping  ");
    AddDepartmentRow(db, 5, 1, "Office");
    AddDepartmentRow(db, 6, 2, "Elsewhere");
    // Department 6 belongs to company 2, so only two rows come back.
    const QList<DepartmentRow> rows = DepartmentRows(db.Connection(), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text, "005 Office");
    EXPECT_EQ(rows[0].key, 5);
    EXPECT_EQ(rows[1].text, "012 Shipping");
    // NumberOfRow reads the leading number back from a row text. "007 : Acme" gives 7, so the text
    // after the digits does not matter.
    EXPECT_EQ(NumberOfRow(rows[1].text), 12);
    EXPECT_EQ(NumberOfRow("007 : Acme"), 7);
}

// The update record names company 9, but MoveDepartment decides the company. The name from the
// update and the city from the add both survive the move, and the department keeps number 5.
TEST(CompanyMaintenance, MovingADepartmentChangesOnlyItsCompany) {
    TestDatabase db;
    AddCompanyRow(db, 1, "A");
    AddCompanyRow(db, 2, "B");
    AddDepartment(db.Connection(),
                  Row("Department", {{"Department Number", 5}, {"Name", "Shipping"}, {"City", "Boise"}}), 1);
    UpdateDepartment(db.Connection(), 5,
                     Row("Department", {{"Company Number", 9}, {"Name", "Shipping & Receiving"}}));
    MoveDepartment(db.Connection(), 5, 2);
    // value() throws std::bad_optional_access if the department is gone, which fails the test.
    const Record row = ReadDepartment(db.Connection(), 5).value();
    EXPECT_EQ(row.Value("Company Number").toInt(), 2);
    EXPECT_EQ(row.Value("Department Number").toInt(), 5);
    EXPECT_EQ(row.Value("Name").toString(), "Shipping & Receiving");
    EXPECT_EQ(row.Value("City").toString(), "Boise");
}

// The department's pay lines, current transactions and adjustments and to-date rows go with it;
// another department's rows and issued checks stay.
TEST(CompanyMaintenance, MovingADepartmentMovesTheRowsThatNameIt) {
    TestDatabase db;
    AddCompanyRow(db, 1, "A");
    AddCompanyRow(db, 2, "B");
    AddDepartmentRow(db, 5, 1, "Shipping");
    AddDepartmentRow(db, 6, 1, "Assembly");
    // Each department gets one row for employee 1 under company 1 in each of five tables, so the
    // move can be checked against rows it must leave alone.
    for (int department : {5, 6}) {
        const QList<QPair<QString, QVariant>> names{
            {"EmployeeNumber", 1}, {"CompanyNumber", 1}, {"DepartmentNumber", department}};
        for (const char* table : {"PayRates", "prTrans", "prAdjustments", "PayToDate", "CheckHistory"})
            db.Insert(table, names);
    }
    MoveDepartment(db.Connection(), 5, 2);
    // ORDER BY 1 sorts by department number, so department 5's row (now company 2) always comes
    // before department 6's (still company 1).
    for (const char* table : {"PayRates", "prTrans", "prAdjustments", "PayToDate"})
        EXPECT_EQ(
            db.Rows(QStringLiteral("SELECT DepartmentNumber, CompanyNumber FROM %1 ORDER BY 1").arg(table)),
            QList<QVariantList>({{5, 2}, {6, 1}}))
            << table;
    EXPECT_EQ(db.Rows("SELECT DepartmentNumber, CompanyNumber FROM CheckHistory ORDER BY 1"),
              QList<QVariantList>({{5, 1}, {6, 1}}));
}

// A company that still has a department is refused, whether the caller asks first or removes
// directly.
TEST(CompanyMaintenance, CompanyWithDepartmentsIsNotRemovedUntilTheyAreGone) {
    TestDatabase db;
    AddCompanyRow(db, 7, "Acme");
    AddDepartmentRow(db, 5, 7, "Shipping");
    const QString refusal =
        "You must Move or Remove all Departments for this Company before you can Remove the Company record.";
    // A non-empty refusal text means the removal may not go on at all, whatever usage is accepted.
    EXPECT_EQ(CheckRemoval(db.Connection(), Master::Company, 7).refusal, refusal);
    // The removal checks again itself: a caller that did not look removes nothing either.
    const RemovalOutcome refused = Remove(db.Connection(), Master::Company, 7, {});
    // The outcome carries the check that Remove made itself, so the caller can show the same
    // refusal.
    EXPECT_FALSE(refused.removed);
    EXPECT_EQ(refused.found.refusal, refusal);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Company"), 1);

    // With the department gone the refusal is empty, and Remove with nothing accepted succeeds
    // because nothing names the company.
    DeleteDepartment(db.Connection(), 5);
    EXPECT_EQ(CheckRemoval(db.Connection(), Master::Company, 7).refusal, "");
    EXPECT_TRUE(Remove(db.Connection(), Master::Company, 7, {}).removed);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Company"), 0);
    EXPECT_TRUE(db.Presenter().shown.isEmpty()); // the engine asks and shows nothing
}

// A company or department still named by pay lines or the run's transactions goes only when the
// clerk has accepted at least as much use as the removal finds; nothing else changes.
TEST(CompanyMaintenance, RemovalOfANamedCompanyOrDepartmentTakesTheAcceptedUse) {
    // Department 5 sits under company 8, which is never added, so company 7 has no departments and
    // is not refused. Both removals are then governed only by the usage counts.
    TestDatabase db;
    AddCompanyRow(db, 7, "Acme");
    AddDepartmentRow(db, 5, 8, "Shipping");
    // Two pay lines and one current transaction name both company 7 and department 5, so both
    // checks find usage of 2 pay lines and 1 transaction.
    for (int i = 0; i < 2; ++i)
        db.Insert("PayRates", {{"EmployeeNumber", i + 1}, {"CompanyNumber", 7}, {"DepartmentNumber", 5}});
    db.Insert("prTrans", {{"EmployeeNumber", 1}, {"CompanyNumber", 7}, {"DepartmentNumber", 5}});
    // Department 6 is named by no row, so Any() is false.
    EXPECT_EQ(DepartmentUsage(db.Connection(), 6).Any(), false);
    // The question puts the counts and the padded name into one sentence: "2 employee pay lines"
    // is plural and "1 transaction" singular.
    EXPECT_EQ(
        UsageQuestion(CompanyUsage(db.Connection(), 7), RemovalName(Master::Company, 7)),
        "2 employee pay lines and 1 transaction of the current payroll run still name Company #007; they "
        "will not be changed. Remove Company #007 anyway?");
    EXPECT_EQ(RemovalName(Master::Department, 5), "Department #005");

    // The same refusal-then-removal sequence runs for company 7 and then for department 5.
    for (const auto& [kind, number, table] :
         {std::tuple{Master::Company, 7, "Company"}, std::tuple{Master::Department, 5, "Department"}}) {
        SCOPED_TRACE(table);
        const RemovalCheck check = CheckRemoval(db.Connection(), kind, number);
        EXPECT_EQ(check.refusal, "");
        EXPECT_EQ(check.usage.payLines, 2);
        EXPECT_EQ(check.usage.transactions, 1);
        // Accepted: nothing, then less than is there now (one more pay line came meanwhile).
        for (const Usage accepted : {Usage{}, Usage{1, 1}, Usage{2, 0}}) {
            const RemovalOutcome refused = Remove(db.Connection(), kind, number, accepted);
            EXPECT_FALSE(refused.removed);
            EXPECT_EQ(refused.found.usage.payLines, 2);
            EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);
        }
        // Accepting exactly the usage the check found lets the removal go through.
        EXPECT_TRUE(Remove(db.Connection(), kind, number, check.usage).removed);
        EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
    }
    // The rows that named the removed company and department are left as they were.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM PayRates WHERE CompanyNumber = 7 AND DepartmentNumber = 5"), 2);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM prTrans WHERE CompanyNumber = 7"), 1);
}

// A count that fails never lets the removal go on: it raises and nothing is deleted.
TEST(CompanyMaintenance, AFailedCheckRemovesNothing) {
    // With the Department table dropped, the department count for company 7 cannot run.
    TestDatabase db;
    AddCompanyRow(db, 7, "Acme");
    db.Exec("DROP TABLE Department");
    // Both the check and the removal raise instead of treating the failed count as zero.
    EXPECT_THROW(CheckRemoval(db.Connection(), Master::Company, 7), TolvarError);
    EXPECT_THROW(Remove(db.Connection(), Master::Company, 7, {}), TolvarError);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Company"), 1);
}

// ZipNumber accepts five digits, or nine digits with or without a dash after the fifth, ignoring
// spaces around them; empty gives 0, anything else nullopt. "55401-1234" gives 554011234 and
// "02134" gives 2134, dropping the leading zero from the number. A short plus-four, a misplaced
// dash, an inner space, letters or a trailing dash are refused.
TEST(CompanyMaintenance, ATypedZipIsKeptOnlyWhenItsNumberShowsItAgain) {
    const struct {
        const char* typed;
        std::optional<qint64> kept;
    } cases[] = {{"55401-1234", 554011234},
                 {"554011234", 554011234},
                 {"02134", 2134},
                 {" 83702 ", 83702},
                 {"", 0},
                 {"5540", std::nullopt},
                 {"55401-12", std::nullopt},
                 {"5540-11234", std::nullopt},
                 {"55401 1234", std::nullopt},
                 {"ABCDE", std::nullopt},
                 {"55401-1234-", std::nullopt}};
    for (const auto& c : cases) {
        // The case texts are plain char strings, so they are turned into QString with fromLatin1.
        EXPECT_EQ(CompanyMaintenance::ZipNumber(QString::fromLatin1(c.typed)), c.kept) << c.typed;
        // What is kept shows again as the clerk typed it (the leading zero, the ZIP+4 dash).
        if (c.kept && *c.kept > 0)
            EXPECT_EQ(CompanyMaintenance::ZipNumber(Lathmere::ZipText(double(*c.kept))), c.kept) << c.typed;
    }
}
