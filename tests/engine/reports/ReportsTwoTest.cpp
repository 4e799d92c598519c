// Check history, union earnings, employee master list, roster and union list, compared line by
// line with the expected pages in expected/ ("{TODAY_MEDIUM}" stands for today, "Dec 13, 2026");
// and the mailing labels' positions.
#include "engine/app/PickLists.h"
#include "engine/core/Lathmere.h"
#include "engine/core/Money.h"
#include "engine/reports/MailingLabels.h"
#include "engine/reports/clsCheckHistory.h"
#include "engine/reports/clsEmployeeList.h"
#include "engine/reports/clsRoster.h"
#include "engine/reports/clsUnionEarnings.h"
#include "engine/reports/clsUnionList.h"
#include "testkit/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Parses a text amount into its stored form; the Parse result is dereferenced, so the text must
// parse.
QVariant M(const char* amount) {
    return Money::Parse(QString::fromLatin1(amount))->ToStored();
}

// Reads the expected page from the TOLVAR_REPORTS_EXPECTED directory. A missing file gives a
// "(missing ...)" string that fails the comparison instead of stopping the run. Today is written
// with the C locale so the month abbreviation does not follow the machine's locale.
QString Expected(const QString& name) {
    QFile file(QStringLiteral(TOLVAR_REPORTS_EXPECTED "/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(missing %1)").arg(file.fileName());
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{TODAY_MEDIUM}"),
                 QLocale::c().toString(QDate::currentDate(), QStringLiteral("MMM dd, yyyy")));
    return text;
}

// Stops at the first differing line and names it with both texts; if every shared line matches,
// the line counts must agree, and the whole actual text is printed when they do not.
void ExpectSameLines(const QString& actual, const QString& expected, const QString& what) {
    const QStringList a = actual.split(QLatin1Char('\n')), e = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(a.size(), e.size()); ++i)
        if (a[i] != e[i]) {
            ADD_FAILURE() << what.toStdString() << " line " << i + 1 << "\n  actual:   ["
                          << a[i].toStdString() << "]\n  expected: [" << e[i].toStdString() << "]";
            return;
        }
    EXPECT_EQ(a.size(), e.size()) << what.toStdString() << "\n" << actual.toStdString();
}

// Five employees whose IDs sort as text (1, 10, 100, 2, 9), one terminated, one without a
// middle name or union, one with three pay lines; three unions (one without a place, one
// with a state only); checks in two departments; union earnings of two unions, one of them
// without a UnionName row, and five union deduction kinds.
class ReportsTwo : public ::testing::Test {
  protected:
    TestDatabase db;
    // Row keys returned by Insert, used wherever the tests need a particular employee.
    qlonglong e1 = 0, e10 = 0, e100 = 0, e2 = 0, e9 = 0;

    void SetUp() override {
        db.Exec("UPDATE Control SET PeriodEndingDate = '2026-03-14', CheckDate = '2026-03-20'");
        // Every employee shares the same SSN, address, phone and tax fields; only the ID, names,
        // pay frequency and union code differ.
        const auto employee = [&](const char* id, const char* first, const char* middle, const char* last,
                                  int frequency, QVariant unionCode) {
            return db.Insert("Employee", {{"EmployeeID", id},
                                          {"FirstName", first},
                                          {"MiddleName", middle},
                                          {"LastName", last},
                                          {"SocialSecurity", "123-45-6789"},
                                          {"Address1", "12 Elm Street"},
                                          {"City", "Springfield"},
                                          {"State", "IL"},
                                          {"Zip", "62701-1234"},
                                          {"HomePhone", "(217)555-0101"},
                                          {"UnionCode", unionCode},
                                          {"PayFrequency", frequency},
                                          {"TaxableCode", "1"},
                                          {"MarriageStatus", "M"},
                                          {"StateTaxCode", "IL"},
                                          {"FederalDependents", 2},
                                          {"StateDependents", 1},
                                          {"LocalDependents", 0},
                                          {"AdditionalFederalTax", M("12.5")},
                                          {"AdditionalStateTax", M("0")},
                                          {"AdditionalLocalTax", M("0")}});
        };
        e1 = employee("1", "Ann", "B", "Zeller", 1, 7);
        // Carl has no middle name and a null union code.
        e10 = employee("10", "Carl", "", "Young", 1, QVariant());
        e100 = employee("100", "Dora", "E", "Xu", 0, 7);
        e2 = employee("2", "Ed", "F", "Walker", 2, 12);
        e9 = employee("9", "Flo", "G", "Vance", 1, 7);
        const auto rate = [&](qlonglong emp, int co, int dept, int type, const char* code, double hours,
                              const char* amount) {
            db.Insert("PayRates", {{"EmployeeNumber", emp},
                                   {"CompanyNumber", co},
                                   {"DepartmentNumber", dept},
                                   {"PayType", type},
                                   {"RateCode", code},
                                   {"Hours", hours},
                                   {"Amount", QString::fromLatin1(amount).toDouble()}}); // a rate, not money
        };
        // Ann's three pay lines: two in department 5 and one in department 7 of company 1.
        rate(e1, 1, 5, 1, "H", 40, "15.125");
        rate(e1, 1, 5, 2, "H", 0, "22.6875");
        rate(e1, 1, 7, 1, "HX", 8, "15");
        rate(e2, 2, 9, 1, "S", 0, "1200");

        // The name is stored padded to 60 characters and the phone to 16, so the reports are given
        // values with trailing blanks.
        db.Insert("UnionName", {{"UnionNumber", 7},
                                {"Name", QString("Carpenters Local 7").leftJustified(60)},
                                {"Address1", "1 Union Sq"},
                                {"City", "Springfield"},
                                {"State", "IL"},
                                {"Zip", "62701"},
                                {"Phone", QString("(217)555-0199").leftJustified(16)},
                                {"Email", "local7@example.org"}});
        // Union 12 has a state but no address, city or zip; union 15 on the next line has only a
        // name.
        db.Insert("UnionName", {{"UnionNumber", 12}, {"Name", "Teamsters"}, {"State", "IL"}});
        db.Insert("UnionName", {{"UnionNumber", 15}, {"Name", "Painters"}});

        const auto check = [&](qlonglong emp, int co, int dept, int number, const char* date, double regular,
                               double overtime, const char* grossRegular, const char* grossOvertime,
                               const char* federal, const char* net, const char* adjustments) {
            db.Insert("CheckHistory", {{"EmployeeNumber", emp},
                                       {"CompanyNumber", co},
                                       {"DepartmentNumber", dept},
                                       {"CheckNumber", number},
                                       {"CheckDate", date},
                                       {"HoursRegular", regular},
                                       {"HoursOverTime", overtime},
                                       {"GrossRegular", M(grossRegular)},
                                       {"GrossOverTime", M(grossOvertime)},
                                       {"TaxFederal", M(federal)},
                                       {"FICAOASDI", M("1.5")},
                                       {"Net", M(net)},
                                       {"Adjustments", M(adjustments)}});
        };
        // Check 101 carries a third decimal in its regular gross (605.005) and a negative
        // adjustment.
        check(e1, 1, 5, 101, "2026-01-09", 40, 2, "605.005", "45.375", "60", "540", "-12.5");
        check(e1, 1, 5, 120, "2026-01-16", 40, 0, "605", "0", "60", "545.5", "0");
        // An all-zero check for Young, so an employee with nothing paid still has a row.
        check(e10, 1, 5, 102, "2026-01-09", 0, 0, "0", "0", "0", "0", "0");
        check(e100, 1, 7, 103, "2026-01-09", 10, 0, "150", "0", "10", "138.5", "0");
        check(e2, 2, 9, 104, "2026-01-09", 80, 0, "1200", "0", "150", "1000", "25");
        // Vance's only check is dated 2025-12-31, outside ReportTexts' 2026 range but inside the
        // 2025-2026 range of the range test.
        check(e9, 1, 7, 105, "2025-12-31", 40, 0, "500", "0", "50", "448.5", "0");

        // The five names get no AdjustmentNumber here; the union earnings below refer to deduction
        // numbers 1, 3, 4 and 5.
        for (const char* n : {"DUES", "INITIATION FEE", "FUND", "PENSION", "WELFARE"})
            db.Insert("AdjustmentNames", {{"Description", n}, {"Union", 1}});
        const auto earning = [&](qlonglong emp, int unionNumber, int number, const char* date, double regular,
                                 const char* gross, const char* holiday, int ded1, const char* amount1,
                                 int ded2, const char* amount2) {
            db.Insert("UnionEarnings", {{"EmployeeNumber", emp},
                                        {"UnionNumber", unionNumber},
                                        {"CheckNumber", number},
                                        {"CheckDate", date},
                                        {"HoursRegular", regular},
                                        {"GrossRegular", M(gross)},
                                        {"GrossHoliday", M(holiday)},
                                        {"dedNumber1", ded1},
                                        {"dedAmount1", M(amount1)},
                                        {"dedNumber2", ded2},
                                        {"dedAmount2", M(amount2)}});
        };
        earning(e1, 7, 101, "2026-01-09", 40, "605", "0", 1, "20", 5, "9");
        earning(e1, 7, 120, "2026-01-16", 40, "605", "60.5", 1, "20", 3, "4.25");
        earning(e9, 7, 105, "2026-01-09", 40, "500", "0", 1, "20", 0, "0");
        // Union 44 has no UnionName row.
        earning(e2, 44, 104, "2026-01-09", 80, "1200", "0", 4, "30", 0, "0");
        earning(999, 7, 106, "2026-01-09", 40, "1", "0", 0, "0", 0, "0"); // no such employee
    }

    // Runs one report into a plain-text printer device and returns everything it wrote.
    template <class Make> QString Printed(Make make) {
        QString text;
        ReportOutput out;
        out.printer = std::make_shared<PlainTextDevice>(&text);
        make(out);
        return text;
    }
};

TEST_F(ReportsTwo, ReportTexts) {
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    // Each case's name is also the file name read by Expected.
    const QList<QPair<QString, std::function<void(const ReportOutput&)>>> cases{
        {"CheckHistory",
         [&](const ReportOutput& o) {
             // The case names show what the last two flags do: the first groups by department, the
             // second gives the totals-only form.
             RunCheckHistory(db.Connection(), "1", "9", from, to, false, false, o);
         }},
        {"CheckHistory-by-department",
         [&](const ReportOutput& o) {
             RunCheckHistory(db.Connection(), "1", "9", from, to, true, false, o);
         }},
        {"CheckHistory-totals-by-department",
         [&](const ReportOutput& o) { RunCheckHistory(db.Connection(), "1", "9", from, to, true, true, o); }},
        {"UnionEarnings", [&](const ReportOutput& o) { RunUnionEarnings(db.Connection(), o); }},
        {"EmployeeList",
         [&](const ReportOutput& o) { ListingReport::Run<clsEmployeeList>(db.Connection(), o); }},
        {"Roster",
         [&](const ReportOutput& o) { clsRoster::Create(db.Connection(), clsRoster::AllEmployees, o); }},
        {"Roster-active",
         [&](const ReportOutput& o) { clsRoster::Create(db.Connection(), clsRoster::ActiveOnly, o); }},
        {"UnionList", [&](const ReportOutput& o) { ListingReport::Run<clsUnionList>(db.Connection(), o); }},
    };
    for (const auto& [name, run] : cases) {
        ExpectSameLines(Printed(run), Expected(name), name);
    }
}

// A phone of 14 characters and a long name keep every character the line has room for: the
// social security number follows at its own column, and a cut name ends on a whole character.
TEST_F(ReportsTwo, LongPhonesAndNamesAreNotOverwritten) {
    // Every phone becomes 14 characters, one more than the fixture's.
    db.Exec("UPDATE Employee SET HomePhone = '(217) 555-0101'");
    // The name ends in e followed by a combining acute accent (U+0301), so the cut in the union
    // earnings header falls inside a character pair.
    db.Exec("UPDATE Employee SET FirstName = ? WHERE EmployeeNumber = ?",
            {QString::fromUtf8("Bartholomew-Maximiliane\u0301"), e1});
    const QString list =
        Printed([&](const ReportOutput& o) { ListingReport::Run<clsEmployeeList>(db.Connection(), o); });
    // On Young's line the phone starts at index 87 and the SSN follows at 102, which is 87 plus 14
    // characters plus one blank. The header's S.S.# sits at the same index.
    const QString line = list.split('\n').filter("Young").value(0);
    EXPECT_EQ(line.indexOf("(217) 555-0101 123-45-6789"), 87) << line.toStdString();
    EXPECT_EQ(list.split('\n').filter("TELPHONE").value(0).indexOf("S.S.#"), 102);

    const QString earnings = Printed([&](const ReportOutput& o) { RunUnionEarnings(db.Connection(), o); });
    const QString header = earnings.split('\n').filter("Bartholomew").value(0);
    // "1 " leaves 23 characters before the blank at 26; the 23rd is an e with a combining accent,
    // so the name stops before it.
    EXPECT_EQ(header.left(26), QString("1 Bartholomew-Maximilian").leftJustified(26)) << header.toStdString();
    // The SSN keeps its own column right after the shortened name.
    EXPECT_EQ(header.indexOf("123-45-6789"), 26) << header.toStdString();
}

// Names sort without regard to case or accents, in the roster as in the windows' lists.
TEST(NameOrder, CaseAndAccentsDoNotPartNamesFromTheirLetter) {
    TestDatabase db;
    int id = 0;
    // Mixed case, an accented capital and a lowercase particle, inserted out of order.
    for (const char* last : {"Zed", "\u00C9lan", "de Vries", "Dunn", "Eads", "apple", "Elam"})
        db.Insert("Employee", {{"EmployeeID", QString::number(++id)},
                               {"FirstName", "A"},
                               {"LastName", QString::fromUtf8(last)},
                               {"PayFrequency", 9}});
    const QStringList expected{"apple", "de Vries", "Dunn", "Eads", "Elam", "\u00C9lan", "Zed"};
    QString text;
    ReportOutput out;
    out.printer = std::make_shared<PlainTextDevice>(&text);
    clsRoster::Create(db.Connection(), clsRoster::AllEmployees, out);
    QStringList roster;
    for (const QString& line : text.split('\n'))
        if (line.contains(", A")) roster << line.mid(6).section(',', 0, 0);
    EXPECT_EQ(roster, expected);
    QStringList picked;
    for (const PickLists::Row& row : PickLists::Employees(db.Connection(), false, true))
        picked << row.text.section(": ", 1).section(',', 0, 0);
    EXPECT_EQ(picked, expected);
    // An accented upper-case name and its plain lower-case form give the same key.
    EXPECT_EQ(Lathmere::NameKey(QString::fromUtf8("\u00C9LAN")), Lathmere::NameKey("elan"));
}

// IDs compare as text: 1 to 9 takes 10 and 100; 10 to 2 takes 100 but not 1 or 9.
TEST_F(ReportsTwo, CheckHistoryRangeComparesIdsAsTextAndDatesAsDates) {
    // Returns, in the fixed order listed, the last names that appear anywhere in the printed
    // history, joined by spaces.
    const auto employees = [&](const char* fromId, const char* toId, QDate from, QDate to) {
        const QString text = Printed([&](const ReportOutput& o) {
            RunCheckHistory(db.Connection(), fromId, toId, from, to, false, true, o);
        });
        QStringList names;
        for (const char* n : {"Zeller", "Young", "Xu", "Walker", "Vance"})
            if (text.contains(QLatin1String(n))) names << QLatin1String(n);
        return names.join(' ');
    };
    EXPECT_EQ(employees("1", "9", {2025, 1, 1}, {2026, 12, 31}), "Zeller Young Xu Walker Vance");
    // As text, "10" <= "10" < "100" < "2", so Young, Xu and Walker are in, while "1" sorts before
    // "10" and "9" after "2".
    EXPECT_EQ(employees("10", "2", {2025, 1, 1}, {2026, 12, 31}), "Young Xu Walker");
    // Only January 9 is covered, so Ann is listed by check 101, and Vance's check of 2025-12-31
    // falls outside.
    EXPECT_EQ(employees("1", "9", {2026, 1, 9}, {2026, 1, 9}), "Zeller Young Xu Walker");
    // No check falls from January 10 to 15; Ann's next check is dated January 16.
    EXPECT_EQ(employees("1", "9", {2026, 1, 10}, {2026, 1, 15}), "");
}

// More names than three columns hold go on to a second page instead of over the first.
TEST_F(ReportsTwo, RosterContinuesOnAnotherPage) {
    // With the fixture's five this gives 145 employees.
    for (int i = 0; i < 140; ++i)
        db.Insert("Employee", {{"EmployeeID", QString::number(2000 + i)},
                               {"FirstName", "Gen"},
                               {"LastName", QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0'))},
                               {"PayFrequency", 1}});
    const QString text = Printed(
        [&](const ReportOutput& o) { clsRoster::Create(db.Connection(), clsRoster::AllEmployees, o); });
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 2); // 145 names, 135 to a page of 45 lines
    EXPECT_TRUE(pages[1].contains("page 2"));
    EXPECT_EQ(pages[0].count(QStringLiteral("Name")), 135);
    // The fixture's last names all sort after "Name", so page 2 holds Name135 to Name139 followed
    // by those five.
    EXPECT_EQ(pages[1].count(QStringLiteral("Name")), 140 - 135 + 0);
    // The first page's last line holds three names; nothing is written twice.
    for (int i = 0; i < 140; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Name%1,").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
}

TEST_F(ReportsTwo, RosterWithoutEmployeesIsEmpty) {
    db.Exec("DELETE FROM Employee");
    // With no employees, the roster writes nothing but blank space.
    EXPECT_EQ(Printed([&](const ReportOutput& o) {
                  clsRoster::Create(db.Connection(), clsRoster::AllEmployees, o);
              }).trimmed(),
              "");
}

TEST_F(ReportsTwo, LabelPositionsWithShifts) {
    using MailingLabels::Labels;
    // Without shifts: columns at 1, 34, 67; rows at lines 3, 9, ...
    MailingLabels::Shifts none;
    EXPECT_EQ(MailingLabels::OriginX(1, none), 1);
    EXPECT_EQ(MailingLabels::OriginX(2, none), 34);
    EXPECT_EQ(MailingLabels::OriginX(3, none), 67);
    EXPECT_EQ(MailingLabels::OriginY(1, none), 3);
    EXPECT_EQ(MailingLabels::OriginY(10, none), 57);
    MailingLabels::Shifts shifted;
    shifted.column = {0, 2, -1};
    shifted.top = -1;
    // Column shifts are added per column (34 + 2 = 36, 67 - 1 = 66), and the top shift moves every
    // row: 3 - 1 = 2.
    EXPECT_EQ(MailingLabels::OriginX(2, shifted), 36);
    EXPECT_EQ(MailingLabels::OriginX(3, shifted), 66);
    EXPECT_EQ(MailingLabels::OriginY(1, shifted), 2);

    // Together with the fixture's five this gives 31 labels, each written as three text entries,
    // so 93 entries in all.
    for (int i = 0; i < 26; ++i)
        db.Insert("Employee",
                  {{"EmployeeID", QString::number(3000 + i)}, {"FirstName", "Gen"}, {"LastName", "X"}});
    // The range from 18 zeros to 18 Zs takes in every ID used here.
    const auto labels = Labels(db.Connection(), QString(18, '0'), QString(18, 'Z'), shifted);
    ASSERT_EQ(labels.size(), 31 * 3);
    // The first label: name, Address1 one line lower, place two lines lower.
    EXPECT_EQ(labels[0].text, "Ann Zeller");
    EXPECT_EQ(labels[1].text, "12 Elm Street");
    EXPECT_EQ(labels[2].text, "Springfield, IL 62701-1234");
    EXPECT_EQ(labels[1].y, labels[0].y + 1);
    EXPECT_EQ(labels[2].y, labels[0].y + 2);
    // The second label in column 2, shifted; the 31st starts page 2 at row 1, column 1.
    EXPECT_EQ(labels[3].x, 36);
    EXPECT_EQ(labels[3].y, 2);
    EXPECT_EQ(labels[90].page, 2);
    EXPECT_EQ(labels[90].x, 1);
    EXPECT_EQ(labels[90].y, 2);
    // Entry 87 starts label 30, the last on page 1, in row 10.
    EXPECT_EQ(labels[87].page, 1);
    EXPECT_EQ(labels[87].y, MailingLabels::OriginY(10, shifted));
    // A range of IDs, compared upper-cased and as text.
    EXPECT_EQ(Labels(db.Connection(), "1", "10", none).size(), 2 * 3);
}

} // namespace
