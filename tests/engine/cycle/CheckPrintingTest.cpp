// Printing the payroll checks: numbering per company, the stub lines, the year-to-date base and
// the check page's columns.
#include "engine/cycle/CheckPrinting.h"
#include "CycleFixture.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/ReportSink.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace pr5PrintChecks;

namespace {

// Each printing test gets a fresh CycleFixture database. The field text collects everything the
// plain text device printed. The helpers add companies, named employees and check adjustments
// before Print runs the whole job.
class CheckPrintingTest : public ::testing::Test {
  protected:
    CycleFixture f;
    TestDatabase& db = f.db;
    QString text; // what the plain text printer received

    // Puts the run at step 3 with a check date of 2026-03-09 and March as current month. Tests
    // that print at another step or in another year change Control themselves.
    void SetUp() override {
        f.SetRun(QDate(2026, 3, 6), 1);
        db.Exec("UPDATE Control SET CheckDate = '2026-03-09', CycleStep = 3, CurrentMonth = 3");
    }
    // A null lastUsed stands for a company that never printed, so its first offered number is 1;
    // otherwise the offer is lastUsed + 1.
    void Company(int number, const QVariant& lastUsed = QVariant()) {
        db.Insert("Company", {{"CompanyNumber", number},
                              {"Name", QStringLiteral("Company %1").arg(number)},
                              {"LastUsedCheck", lastUsed}});
    }
    // Gives the new employee a full name and address for the page lines. City is stored with
    // blanks around it so the tests can see it trimmed on the form.
    int Named(const char* first, const char* middle, const char* last) {
        const int e = f.Employee();
        db.Exec("UPDATE Employee SET FirstName = ?, MiddleName = ?, LastName = ?, Address1 = '12 Elm St', "
                "City = ' Dunmore ', State = 'PA', Zip = '18512', SocialSecurity = '123-45-6789', "
                "FederalDependents = 2 WHERE EmployeeNumber = ?",
                {first, middle, last, e});
        return e;
    }
    void AdjustmentName(int number, const char* description) {
        db.Exec("INSERT INTO AdjustmentNames (AdjustmentNumber, Description) VALUES (?, ?)",
                {number, description});
    }
    void CheckAdjustment(int employee, int company, int department, int group, int number,
                         const char* amount) {
        db.Insert("prAdjustments", {{"EmployeeNumber", employee},
                                    {"AdjustmentNumber", number},
                                    {"Amount", Stored(amount)},
                                    {"CompanyNumber", company},
                                    {"DepartmentNumber", department},
                                    {"CheckGroup", group}});
    }
    // Runs PrintChecks over the chosen companies through a plain text device writing into text. An
    // empty deviceName keeps the device's own name; any other replaces it, and the name decides
    // whether the company line is printed.
    PrintOutcome Print(const QList<Choice>& choices, const QString& deviceName = {}) {
        class NamedText : public PlainTextDevice {
          public:
            NamedText(QString* t, QString n) : PlainTextDevice(t), name_(std::move(n)) {}
            QString DeviceName() const override {
                return name_.isEmpty() ? PlainTextDevice::DeviceName() : name_;
            }

          private:
            QString name_;
        } device(&text, deviceName);
        NoProgress progress;
        return PrintChecks(db.Connection(), device, choices, progress);
    }
    // Pages are split at form feeds; in these tests a job of n pages gives n pieces.
    QStringList Pages() { return text.split(QLatin1Char('\f')); }
    // Column counts from 1 as on the form, so Field(line, 19, 5) reads string positions 18 to 22;
    // mid returns fewer characters when the line is shorter.
    static QString Field(const QString& line, int column, int width) { return line.mid(column - 1, width); }
    // Drops only the empty piece after a final newline, so blank lines inside a page still count.
    static QStringList Lines(const QString& page) {
        QStringList lines = page.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    QList<QVariantList> Numbers() {
        return db.Rows("SELECT EmployeeNumber, CheckNumber, CheckDate FROM prChecks WHERE CheckGroup <> -1 "
                       "ORDER BY EmployeeNumber, rowid");
    }
};

TEST_F(CheckPrintingTest, NumbersFollowEachCompanysSequenceAndReprintsContinueIt) {
    Company(1);       // never printed: starts at 1
    Company(2, 4711); // continues after 4711
    Company(3, 90);   // not ticked
    const int a = f.Employee(), b = f.Employee(), c = f.Employee();
    f.Check(a, 1, 1, 1, "100", "90");
    f.Check(b, 1, 1, 1, "100", "90");
    f.Check(c, 2, 1, 1, "100", "90");
    f.Check(c, 3, 1, 1, "100", "90");
    CheckAdjustment(a, 1, 1, 1, 5, "4");

    // For each company with checks, LoadCompanies offers one past LastUsedCheck: 1 when none is
    // stored, 4712 after 4711, 91 after 90.
    const QList<CompanyRow> rows = LoadCompanies(db.Connection());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].firstCheck, 1);
    EXPECT_EQ(rows[1].firstCheck, 4712);
    EXPECT_EQ(rows[2].firstCheck, 91);

    // Company 3 is not chosen; companies 1 and 2 give three pages. Each company keeps its own
    // sequence: a gets 1, b gets 2 and c gets 4712. A's adjustment row takes a's check number, and
    // LastUsedCheck becomes the last number used.
    PrintOutcome out = Print({{1, 1}, {2, 4712}});
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(Pages().size(), 3);
    EXPECT_EQ(db.Rows("SELECT CheckNumber, CheckDate FROM prChecks WHERE EmployeeNumber = ?", {a}),
              (QList<QVariantList>{{1, "2026-03-09"}}));
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prChecks WHERE EmployeeNumber = ?", {b}).toInt(), 2);
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prChecks WHERE CompanyNumber = 2").toInt(), 4712);
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prAdjustments").toInt(), 1);
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, LastUsedCheck FROM Company ORDER BY CompanyNumber"),
              (QList<QVariantList>{{1, 2}, {2, 4712}, {3, 90}}));
    EXPECT_TRUE(db.Scalar("SELECT CheckNumber FROM prChecks WHERE CompanyNumber = 3").isNull());
    // Printing moves the run from step 3 to step 5.
    EXPECT_EQ(f.Step(), 5);

    // A reprint gets new numbers that continue the sequence; a number typed in the grid wins.
    text.clear();
    // After the first print, company 1 offers 3, one past the 2 it stored.
    EXPECT_EQ(LoadCompanies(db.Connection())[0].firstCheck, 3);
    // Choosing company 3 with 500 overrides its offered 91. A's check is renumbered 3 and b's 4,
    // so company 1's LastUsedCheck moves on to 4.
    Print({{1, 3}, {3, 500}});
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prChecks WHERE EmployeeNumber = ?", {a}).toInt(), 3);
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prAdjustments").toInt(), 3);
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, LastUsedCheck FROM Company ORDER BY CompanyNumber"),
              (QList<QVariantList>{{1, 4}, {2, 4712}, {3, 500}}));
}

TEST_F(CheckPrintingTest, MissingEmployeeIsSkippedAndPrePaidChecksNeverPrint) {
    Company(1);
    Company(2);
    const int a = f.Employee(), b = f.Employee();
    f.Check(a, 1, 1, 1, "100", "90");
    f.Check(9999, 1, 2, 1, "100", "90"); // no such employee
    f.Check(b, 1, 3, 1, "100", "90");
    f.Check(b, 2, 1, -1, "50", "45"); // company 2 has only a pre-paid check
    db.Exec("UPDATE prChecks SET CheckNumber = 77 WHERE CheckGroup = -1");

    // The check of employee 9999 has no Employee row, so it is counted as skipped and left
    // unnumbered, and b's check takes 2 right after a's 1. Company 2's only check is pre-paid: it
    // prints no page, keeps its 77 and leaves LastUsedCheck null.
    const PrintOutcome out = Print({{1, 1}, {2, 1}});
    ASSERT_EQ(out.companies.size(), 2);
    EXPECT_EQ(out.companies[0].printed, 2);
    EXPECT_EQ(out.companies[0].skipped, 1);
    EXPECT_EQ(out.companies[1].printed, 0);
    EXPECT_EQ(Pages().size(), 2);
    EXPECT_TRUE(db.Scalar("SELECT CheckNumber FROM prChecks WHERE EmployeeNumber = 9999").isNull());
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prChecks WHERE EmployeeNumber = ? AND CheckGroup = 1", {b})
                  .toInt(),
              2);
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prChecks WHERE CheckGroup = -1").toInt(), 77);
    EXPECT_TRUE(db.Scalar("SELECT LastUsedCheck FROM Company WHERE CompanyNumber = 2").isNull());
    EXPECT_EQ(f.Step(), 5);
}

TEST_F(CheckPrintingTest, PageLinesAtTheirColumns) {
    Company(7, 41);
    const int e = Named("Ann", " ", "Lee");
    db.Exec("UPDATE Employee SET EmployeeID = ' A-7 ', Address2 = 'Apt 3' WHERE EmployeeNumber = ?", {e});
    f.Check(e, 7, 12, 1, "1000", "812.34");
    db.Exec("UPDATE prChecks SET HoursRegular = 40, HoursOverTime = 100, GrossOverTime = ?, TaxFederal = ?, "
            "FICAMed = ?",
            {Stored("1500"), Stored("150"), Stored("36.25")});
    db.Insert("PayToDate", {{"EmployeeNumber", e},
                            {"CompanyNumber", 7},
                            {"ytdGrossRegular", Stored("5000")},
                            {"ytdNet", Stored("4000")}});
    AdjustmentName(3, "Union dues and other long text");
    CheckAdjustment(e, 7, 12, 1, 3, "12.5");

    // The device name given here asks for the company line, so the page starts with the company
    // number in three digits before its 28 form lines.
    Print({{7, 42}}, QStringLiteral("Ruzavire Laser"));
    const QStringList lines = Lines(text);
    ASSERT_EQ(lines.size(), 29); // the company line, then lines 1 to 28
    EXPECT_EQ(lines[0], "007");
    // Stub line 1: label, hours, earnings, federal tax, the adjustment (description cut to 11).
    const QString line1 = lines[1];
    EXPECT_EQ(Field(line1, 1, 8), "REG     ");
    EXPECT_EQ(Field(line1, 19, 5), "40.00");
    EXPECT_EQ(Field(line1, 26, 10), "   1000.00");
    // Year-to-date earnings are the PayToDate 5000.00 plus this check's 1000.00. Federal tax has
    // no stored year-to-date, so its year-to-date equals the 150.00 withheld.
    EXPECT_EQ(Field(line1, 39, 10), "   6000.00");
    EXPECT_EQ(Field(line1, 58, 10), "    150.00");
    EXPECT_EQ(Field(line1, 72, 10), "    150.00");
    EXPECT_EQ(Field(line1, 83, 11), "Union dues ");
    EXPECT_EQ(Field(line1, 98, 10), "     12.50");
    EXPECT_EQ(Field(line1, 110, 10), "     12.50");
    // The line ends with its last field, the year-to-date adjustment ten wide from column 110.
    EXPECT_EQ(line1.size(), 119);
    // Hours of 100 or more do not fit their field: nothing is printed there, the rest stays put.
    EXPECT_EQ(Field(lines[2], 1, 25), QStringLiteral("O/T").leftJustified(25));
    EXPECT_EQ(Field(lines[2], 26, 10), "   1500.00");
    // The line stops after the year-to-date earnings field, columns 39 to 48, as no later field of
    // that line holds a value.
    EXPECT_EQ(lines[2].size(), 48);
    // Medicare is withholding kind 4: line 4, without a label.
    EXPECT_EQ(Field(lines[4], 1, 57), QString(57, ' '));
    EXPECT_EQ(Field(lines[4], 58, 10), "     36.25");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines.mid(17, 9), (QStringList{"03/06/2026", "03/09/2026", "000042", "A-7", "Ann Lee",
                                             "12 Elm St", "Apt 3", "Dunmore, PA 18512", "123-45-6789"}));
    // Net pay, then year-to-date net: the stored 4000.00 plus this check's 812.34.
    EXPECT_EQ(lines[26], "812.34      4812.34");
    // The line begins with the department, 12, padded to four digits.
    EXPECT_EQ(lines[27], "0012 02");
    QString totals;
    // Totals: hours 40 + 100; current earnings 1000 + 1500; year-to-date earnings 6000 + 1500;
    // withholding 150 + 36.25, current and year to date; adjustments 12.50 twice. Each is
    // right-justified in 11 with a trailing blank, and the line starts four blanks in.
    for (const char* t : {"140.00", "2500.00", "7500.00", "186.25", "186.25", "12.50", "12.50"})
        totals += (QString::fromLatin1(t) + " ").rightJustified(11);
    EXPECT_EQ(lines[28], totals.trimmed().prepend(QString(4, ' ')));
}

TEST_F(CheckPrintingTest, MiddleNameAndCompanyLineOnlyForThatPrinter) {
    Company(1);
    f.Check(Named("Ann", "B", "Lee"), 1, 1, 1, "10", "10");
    Print({{1, 1}});
    const QStringList lines = Lines(text);
    // The default plain text name prints no company line, so the page has 28 lines, and a real
    // middle name stands between first and last.
    ASSERT_EQ(lines.size(), 28);
    EXPECT_EQ(lines[20], "Ann B Lee");
    // The choice rests on the device name alone: the first name asks for the company line, a PDF
    // file does not.
    EXPECT_TRUE(WantsCompanyLine("office RUZAVIRE 2"));
    EXPECT_FALSE(WantsCompanyLine("PDF file"));
}

// Parses hours for the stub tests and dereferences the result, so the text given must parse.
static Hours H(const char* text) {
    return *Hours::Parse(QString::fromLatin1(text));
}

TEST(CheckStub, EarningsKindsWithoutAmountsLeaveNoLine) {
    AdviceLines lines;
    std::array<KindFigures, 7> earnings;
    earnings[0] = {H("40"), M("500"), M("500")};
    earnings[4] = {H("8"), M("0"), M("96")}; // holiday: year to date only
    std::array<KindFigures, 6> withholding;
    withholding[5] = {{}, M("1.5"), M("20")};
    FillEarningsAndWithholding(lines, earnings, withholding);
    EXPECT_EQ(lines[0].earningsLabel, "REG");
    EXPECT_EQ(lines[1].earningsLabel, "HOL");
    EXPECT_EQ(lines[2].earningsLabel, "");
    EXPECT_EQ(lines[5].currentWithholding, M("1.5"));
    EXPECT_TRUE(lines[2].IsBlank());
    EXPECT_EQ(StubLineText(lines[2]), "");
}

TEST(CheckStub, HoursPrintToTheHundredthAndTotalAsHeld) {
    // Hours keep every decimal entered: each line shows its hours to the hundredth (blank only
    // for none at all), and the total is the hours held, rounded once.
    auto line = [](const char* hours) {
        AdviceLine l;
        l.earningsLabel = QStringLiteral("REG");
        l.hours = H(hours);
        l.currentEarnings = M("1");
        return l;
    };
    CheckPage page;
    for (int i = 0; i < 5; ++i)
        page.lines[i] = line("0.001049");
    page.lines[5] = line("0");
    page.lines[6] = line("7.32");
    // Each 0.001049-hour line prints 0.00 rather than a blank because its hours are not zero; only
    // the 0-hour line is blank.
    const QStringList out = PageLines(page, false);
    EXPECT_EQ(out[0].mid(18, 5), " 0.00");
    EXPECT_EQ(out[5].mid(18, 5), "     ");
    EXPECT_EQ(out[6].mid(18, 5), " 7.32");
    // The total is the held hours, 5 × 0.001049 + 7.32 = 7.325245, rounded once to 7.33; adding
    // the printed figures would give 7.32.
    EXPECT_EQ(out.last().left(11), "      7.33 "); // 7.325245 hours
}

TEST(CheckStub, EachFieldAtItsColumnAndAnAmountTooWideLeftBlank) {
    // The form's columns (from 0): label 0, hours 18, earnings 25 and 38, withholding 57 and 71,
    // adjustment description 82, adjustment 97 and 109; amounts right-aligned in 10.
    auto expected = [](int length, const QList<QPair<int, QString>>& fields) {
        QString text(length, QLatin1Char(' '));
        for (const auto& [column, field] : fields)
            text.replace(column, field.size(), field);
        return text;
    };
    AdviceLine l;
    // The label is cut to its first eight characters.
    l.earningsLabel = QStringLiteral("EARNINGSLONG");
    l.hours = H("40");
    l.currentEarnings = M("1234.5");
    l.ytdEarnings = M("12345678.9"); // 11 characters: no room
    l.currentWithholding = M("-1.5");
    l.adjustmentDescription = QStringLiteral("Union dues and more");
    l.ytdAdjustment = M("99999999.99");
    // The last amount does not fit either: the line ends before its field.
    EXPECT_EQ(
        StubLineText(l),
        expected(
            109,
            {{0, "EARNINGS"}, {18, "40.00"}, {25, "   1234.50"}, {57, "     -1.50"}, {82, "Union dues "}}));
    // At 99999999.99, eleven characters, the year-to-date adjustment is left blank and the line
    // ends at 109. At 7.00 it fits, and a year-to-date withholding of 0.01 fills column 71, so the
    // line runs to 119. Unset amounts such as the current adjustment leave their field blank.
    l.ytdAdjustment = M("7");
    l.ytdWithholding = M("0.01");
    EXPECT_EQ(StubLineText(l), expected(119, {{0, "EARNINGS"},
                                              {18, "40.00"},
                                              {25, "   1234.50"},
                                              {57, "     -1.50"},
                                              {71, "      0.01"},
                                              {82, "Union dues "},
                                              {109, "      7.00"}}));
}

TEST(CheckStub, AdjustmentListsMerge) {
    struct Case {
        const char* name;
        QList<AdjustmentEntry> current, ytd;
        QStringList expected; // description current ytd
    };
    // Entries match by adjustment number, and the current list's description wins: Dues over Old.
    // Year to date is current plus stored, 5 + 50 = 55. An entry found only in the stored list
    // shows 0.00 current. Merged lines run in number order: 1, 3, 4, 9.
    const QList<Case> cases{
        {"current only", {{2, "Dues", M("5")}}, {}, {"Dues 5.00 5.00"}},
        {"year to date only", {}, {{2, "Dues", M("50")}}, {"Dues 0.00 50.00"}},
        {"both", {{2, "Dues", M("5")}}, {{2, "Old", M("50")}}, {"Dues 5.00 55.00"}},
        {"year to date above every current",
         {{1, "A", M("1")}, {4, "D", M("4")}},
         {{1, "A", M("10")}, {3, "C", M("30")}, {9, "I", M("90")}},
         {"A 1.00 11.00", "C 0.00 30.00", "D 4.00 4.00", "I 0.00 90.00"}},
    };
    for (const Case& c : cases) {
        AdviceLines lines;
        MergeAdjustments(lines, c.current, c.ytd);
        QStringList got;
        for (const AdviceLine& l : lines)
            if (!l.adjustmentDescription.isEmpty())
                got << QStringLiteral("%1 %2 %3")
                           .arg(l.adjustmentDescription, l.currentAdjustment.ToString(),
                                l.ytdAdjustment.ToString());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(CheckPrintingTest, MoreAdjustmentsThanTheStubHoldsAreAllNumberedAndSummed) {
    Company(1);
    const int e = f.Employee();
    f.Check(e, 1, 1, 1, "1000", "500");
    Money sum;
    for (int n = 1; n <= 20; ++n) {
        AdjustmentName(n, QStringLiteral("Adj %1").arg(n).toLatin1().constData());
        CheckAdjustment(e, 1, 1, 1, n, "2.5");
        sum += M("2.5");
    }
    Print({{1, 1}});
    // Every adjustment row takes the check's number, also those folded into the summary line.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prAdjustments WHERE CheckNumber = 1").toInt(), 20);
    const QStringList lines = Lines(text);
    EXPECT_EQ(Field(lines[14], 83, 11), "Adj 15     ");
    EXPECT_EQ(Field(lines[15], 83, 11), "+5 MORE    "); // adjustments 16 to 20
    EXPECT_EQ(Field(lines[15], 98, 10), "     12.50");
    // The page totals still hold every adjustment.
    EXPECT_EQ(Field(lines[27], 56, 11), "     50.00 ");
    EXPECT_EQ(sum, M("50"));
}

TEST(CheckStub, NewYearRule) {
    struct Case {
        QDate period;
        int week;
        std::optional<int> currentMonth;
        bool ignored;
    };
    // Figures are ignored in a January week 1 when no month is stored, and whenever month 12 is
    // stored for a January period. A stored month of 1, a later week without a month, February or
    // a December period keep them.
    const QList<Case> cases{
        {QDate(2027, 1, 8), 1, std::nullopt, true}, {QDate(2027, 1, 15), 2, std::nullopt, false},
        {QDate(2027, 1, 15), 2, 12, true},          {QDate(2027, 1, 22), 3, 1, false},
        {QDate(2027, 2, 5), 1, 1, false},           {QDate(2026, 12, 4), 1, 11, false},
    };
    for (const Case& c : cases) {
        Settings s;
        s.periodEndingDate = c.period;
        s.cycleWeek = c.week;
        s.currentMonth = c.currentMonth;
        EXPECT_EQ(ToDateFiguresIgnored(s), c.ignored)
            << c.period.toString(Qt::ISODate).toStdString() << " " << c.week;
    }
}

TEST_F(CheckPrintingTest, YearToDateIsTheChecksOwnCompanysAndNotLastYears) {
    Company(1);
    Company(2);
    AdjustmentName(4, "Loan");
    const int e = f.Employee();
    // Separate company checks: two departments of company 1, then company 2 with holiday pay.
    f.Check(e, 1, 1, 1, "100", "90");
    f.Check(e, 1, 2, 1, "50", "45");
    f.Check(e, 2, 1, 1, "200", "180");
    db.Exec("UPDATE prChecks SET GrossHoliday = ? WHERE CompanyNumber = 2", {Stored("40")});
    // PayToDate rows are per company, with company 2 holding twice company 1's figures: 2000.00
    // gross and 1800.00 net. The loan's AdjToDate row has no company, so its 30.00 appears on each
    // company's stub.
    for (int company : {1, 2})
        db.Insert("PayToDate", {{"EmployeeNumber", e},
                                {"CompanyNumber", company},
                                {"ytdGrossRegular", M("1000").ToStored().toLongLong() * company},
                                {"ytdNet", M("900").ToStored().toLongLong() * company}});
    db.Insert("AdjToDate", {{"EmployeeNumber", e}, {"AdjustmentNumber", 4}, {"ytdAmount", Stored("30")}});
    CheckAdjustment(e, 1, 1, 1, 4, "10");
    CheckAdjustment(e, 1, 2, 1, 4, "5");
    CheckAdjustment(e, 2, 1, 1, 4, "7");

    // Company 2 first, as a reprint of it alone would: nothing of company 1 on its stub.
    Print({{2, 1}, {1, 1}});
    QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 3);
    struct Expected {
        int page;
        const char* regYtd;
        const char* netLine;
        const char* loanYtd;
        bool holiday;
    } cases[] = {
        {0, "   2200.00", "180.00      1980.00", "     37.00", true},  // company 2: its row + this check
        {1, "   1100.00", "90.00       990.00", "     40.00", false},  // company 1, department 1
        {2, "   1150.00", "45.00       1035.00", "     45.00", false}, // + department 1's check
    };
    // Traced: company 2's page shows 2000 + 200 = 2200, net 1800 + 180 = 1980 and loan 30 + 7.
    // Company 1's first check adds only itself: 1000 + 100, 900 + 90, 30 + 10. Its second also
    // adds the one printed before it: 1000 + 100 + 50, 900 + 90 + 45, 30 + 10 + 5.
    for (const Expected& c : cases) {
        const QStringList lines = Lines(pages[c.page]);
        EXPECT_EQ(lines[0].mid(38, 10), c.regYtd) << c.page;
        EXPECT_EQ(lines[25], c.netLine) << c.page;
        EXPECT_EQ(lines[0].mid(109, 10), c.loanYtd) << c.page;
        EXPECT_EQ(lines[1].startsWith("HOL"), c.holiday) << c.page;
    }

    // The first run paid in January while the figures still hold last year: only this run's checks.
    text.clear();
    // A December period paid on 2027-01-04 while the figures still stand at December 2026, so the
    // stored rows are ignored.
    db.Exec("UPDATE Control SET PeriodEndingDate = '2026-12-31', CheckDate = '2027-01-04', CycleWeek = 5, "
            "CurrentYear = 2026, CurrentMonth = 12");
    // Only company 1 is chosen, giving two pages. The second sums this run's checks alone: 100 +
    // 50, net 90 + 45, loan 10 + 5.
    Print({{1, 10}});
    pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    QStringList lines = Lines(pages[1]);
    EXPECT_EQ(lines[0].mid(38, 10), "    150.00");
    EXPECT_EQ(lines[25], "45.00       135.00");
    EXPECT_EQ(lines[0].mid(109, 10), "     15.00");
}

TEST_F(CheckPrintingTest, StateDisabilityNotDeductedStandsApartSoTheStubAddsUp) {
    // Gross 1446.75; withholding 334.51 and state disability 12.00; adjustments 62.50. Net pay is
    // 1049.74 when state disability stays out of it, 1037.74 when the control table deducts it.
    const struct {
        bool deduct;
        const char* net;
        const char* withholdingTotal;
        const char* line6;
        const char* apart;
    } cases[] = {
        {false, "1049.74", "334.51", "", "SDI NOT DEDUCTED      12.00      40.00"},
        {true, "1037.74", "346.51", "     12.00         40.00", ""},
    };
    Company(1);
    AdjustmentName(3, "Union dues");
    const int e = Named("Ann", "", "Lee");
    db.Insert("PayToDate",
              {{"EmployeeNumber", e}, {"CompanyNumber", 1}, {"ytdStateDisability", Stored("28")}});
    for (const auto& c : cases) {
        db.Exec("DELETE FROM prChecks");
        db.Exec("DELETE FROM prAdjustments");
        db.Exec("UPDATE Control SET DeductStateDisability = ?", {c.deduct ? 1 : 0});
        db.Exec("UPDATE Company SET LastUsedCheck = NULL"); // each case a first printing from 1
        f.Check(e, 1, 1, 0, "1446.75", c.net);
        db.Exec("UPDATE prChecks SET TaxFederal = ?, TaxState = ?, FICAOASDI = ?, FICAMed = ?, "
                "StateDisability = ?",
                {Stored("200.00"), Stored("45.00"), Stored("72.32"), Stored("17.19"), Stored("12.00")});
        CheckAdjustment(e, 1, 1, 0, 3, "62.50");
        text.clear();
        Print({{1, 1}});
        const QStringList lines = Lines(text);
        ASSERT_EQ(lines.size(), 28);
        EXPECT_EQ(lines[5].mid(57), QString::fromLatin1(c.line6)) << c.deduct;
        const QString totals = lines[27];
        EXPECT_EQ(totals.mid(11, 11).trimmed(), "1446.75") << c.deduct;
        EXPECT_EQ(totals.mid(33, 11).trimmed(), c.withholdingTotal) << c.deduct;
        EXPECT_EQ(totals.mid(55, 11).trimmed(), "62.50") << c.deduct;
        // The stub adds up in both settings: gross less withholding total less adjustments equals
        // the net printed.
        EXPECT_EQ(M("1446.75") - M(c.withholdingTotal) - M("62.50"), M(c.net)) << c.deduct;
        EXPECT_EQ(lines[25].left(7), QString::fromLatin1(c.net)) << c.deduct;
        EXPECT_EQ(totals.mid(77).trimmed(), QString::fromLatin1(c.apart)) << c.deduct;
    }
}

// A printer that fails while the second check's page goes out.
class FailingSink : public ReportSink {
  public:
    bool IsScreen() const override { return false; }
    void AddLine(const QString&, qint64) override {
        // The count runs over every line of the job, so the throw comes on the thirtieth line,
        // inside the second check's page.
        if (++lines_ > 29) throw TolvarError(482, QStringLiteral("The printer went off line."));
    }

  private:
    int lines_ = 0;
};

TEST_F(CheckPrintingTest, ANumberIsStoredOnlyForAPageThatWentOut) {
    Company(1);
    for (int i = 0; i < 3; ++i)
        f.Check(f.Employee(), 1, 1, 1, "100", "90");
    FailingSink sink;
    NoProgress progress;
    int pages = 0;
    // PrintCompany is called directly for company 1 from number 1. The throw must leave no check
    // number, no LastUsedCheck and the step at 3.
    EXPECT_THROW(
        PrintCompany(db.Connection(), LoadSettings(db.Connection()), 1, 1, sink, false, pages, progress),
        TolvarError);
    // The pages did not all go out, so no number was stored; the step did not move.
    EXPECT_EQ(db.Scalar("SELECT count(CheckNumber) FROM prChecks").toInt(), 0);
    EXPECT_TRUE(db.Scalar("SELECT LastUsedCheck FROM Company").isNull());
    EXPECT_EQ(f.Step(), 3);
    EXPECT_EQ(LoadCompanies(db.Connection())[0].firstCheck, 1);
    // A later Print therefore hands out 1, 2 and 3 from the start.
    Print({{1, 1}});
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM prChecks ORDER BY rowid"),
              (QList<QVariantList>{{1}, {2}, {3}}));
}

// A sink that keeps, at each flush, how many checks had a stored number then, and can fail it
// (a full disk) or deliver its pages only at the end (a PDF file, a printer).
class WatchingSink : public ReportSink {
  public:
    // flushes is what Flush reports, true when the pages stand once flushed; fails makes Flush
    // throw instead.
    WatchingSink(TestDatabase& db, bool flushes, bool fails) : db_(db), flushes_(flushes), fails_(fails) {}
    bool IsScreen() const override { return false; }
    void AddLine(const QString&, qint64) override { ++lines; }
    bool Flush() override {
        // The count is recorded before any throw, so even a failing flush leaves its entry.
        storedAtFlush << Stored();
        if (fails_) throw TolvarError(75, QStringLiteral("Cannot write checks.txt: No space left on device"));
        return flushes_;
    }
    void EndDoc() override { storedAtEnd = Stored(); }
    int Stored() { return db_.Scalar("SELECT count(CheckNumber) FROM prChecks").toInt(); }
    int lines = 0;
    QList<int> storedAtFlush;
    int storedAtEnd = -1;

  private:
    TestDatabase& db_;
    bool flushes_, fails_;
};
class WatchingDevice : public ReportDevice {
  public:
    explicit WatchingDevice(WatchingSink* sink) : sink_(sink) {}
    QString DeviceName() const override { return QStringLiteral("watch"); }
    double PageHeightTwips() const override { return 0; }
    double TextHeightTwips(const ReportFont&) const override { return 0; }
    // Each job gets a fresh forwarder owned by the caller. It passes every call to the test's
    // sink, which outlives the job so its records can be read afterwards.
    std::unique_ptr<ReportSink> OpenJob(const QString&) override {
        struct Forward : ReportSink {
            WatchingSink* s;
            explicit Forward(WatchingSink* sink) : s(sink) {}
            bool IsScreen() const override { return false; }
            void AddLine(const QString& l, qint64 k) override { s->AddLine(l, k); }
            bool Flush() override { return s->Flush(); }
            void EndDoc() override { s->EndDoc(); }
        };
        return std::make_unique<Forward>(sink_);
    }

  private:
    WatchingSink* sink_;
};

TEST_F(CheckPrintingTest, NumbersAreStoredAfterThePagesAreFlushedOrTheJobHasEnded) {
    Company(1);
    for (int i = 0; i < 3; ++i)
        f.Check(f.Employee(), 1, 1, 1, "100", "90");
    NoProgress progress;
    struct Case {
        const char* name;
        bool flushes, fails;
        QList<int> storedAtFlush;
        int storedAtEnd, storedAfter, step;
    };
    // Written through: nothing stored at the flush, all three by EndDoc. Delivered at the end:
    // still nothing at EndDoc, all three once the job returns. Full disk: nothing stored at all,
    // the step stays 3 and the company counts as failed.
    for (const Case& c : {Case{"a file written through", true, false, {0}, 3, 3, 5},
                          Case{"a job that delivers its pages at the end", false, false, {0}, 0, 3, 5},
                          Case{"a full disk", true, true, {0}, 0, 0, 3}}) {
        // Each case starts from unnumbered checks, no LastUsedCheck, step 3 and an empty presenter
        // log.
        db.Exec("UPDATE prChecks SET CheckNumber = NULL");
        db.Exec("UPDATE Company SET LastUsedCheck = NULL");
        db.Exec("UPDATE Control SET CycleStep = 3");
        db.Presenter().shown.clear();
        WatchingSink sink(db, c.flushes, c.fails);
        WatchingDevice device(&sink);
        const PrintOutcome out = PrintChecks(db.Connection(), device, {{1, 1}}, progress);
        EXPECT_EQ(sink.storedAtFlush, c.storedAtFlush) << c.name;
        EXPECT_EQ(sink.storedAtEnd, c.storedAtEnd) << c.name;
        EXPECT_EQ(sink.Stored(), c.storedAfter) << c.name;
        EXPECT_EQ(f.Step(), c.step) << c.name;
        EXPECT_EQ(out.failed, c.fails ? 1 : 0) << c.name;
    }
}

// Numbers run from 1 to 999999, the six digits the form prints; a run may not pass them.
TEST_F(CheckPrintingTest, NumbersBeyondSixDigitsAreRefusedWithTheReason) {
    Company(1);
    Company(2, 2147483646); // a number stored before the limit was kept
    for (int i = 0; i < 3; ++i)
        f.Check(f.Employee(), 1, 1, 1, "100", "90");
    f.Check(f.Employee(), 2, 1, 1, "100", "90");
    struct Case {
        qint64 first;
        const char* reason; // "" when allowed
    };
    // Zero, a negative and the largest int are refused as first numbers. From 999998, three checks
    // would need 1000000, while from 999997 they end exactly at 999999.
    for (const Case& c :
         {Case{0, "The first check number of company 1 must be from 1 to 999999: 0"},
          Case{-5, "The first check number of company 1 must be from 1 to 999999: -5"},
          Case{2147483647, "The first check number of company 1 must be from 1 to 999999: 2147483647"},
          Case{999998, "The 3 checks of company 1 numbered from 999998 would run to 1000000, past "
                       "999999, the highest number the check form prints. Start from 999997 at "
                       "the most."},
          Case{999997, ""}, Case{1, ""}})
        EXPECT_EQ(NumberingProblem(db.Connection(), 1, c.first), c.reason) << c.first;

    // Company 2's stored 2147483646 makes it offer 1000000, itself outside the range.
    EXPECT_EQ(LoadCompanies(db.Connection())[1].firstCheck, 1000000);
    NoProgress progress;
    QString out;
    PlainTextDevice device(&out);
    try {
        // Every choice is checked before any page goes out. Company 2's 1000000 refuses the whole
        // job with ErrorNumber::Refused, so company 1 prints nothing either.
        PrintChecks(db.Connection(), device, {{1, 1}, {2, 1000000}}, progress);
        ADD_FAILURE() << "printed past 999999";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.Description().contains("must be from 1 to 999999: 1000000"))
            << e.Description().toStdString();
    }
    // Nothing printed, not even the company that could have been.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT count(CheckNumber) FROM prChecks").toInt(), 0);
    // Three checks from 999997 take 999997, 999998 and 999999.
    PrintChecks(db.Connection(), device, {{1, 999997}}, progress);
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM prChecks WHERE CompanyNumber = 1 ORDER BY rowid"),
              (QList<QVariantList>{{999997}, {999998}, {999999}}));
}

// Numbering from below the last used number gives numbers a second time: only when agreed.
TEST_F(CheckPrintingTest, ReusedNumbersOnlyWhenTheClerkAgreed) {
    Company(1, 1006);
    f.Check(f.Employee(), 1, 1, 1, "100", "90");
    // No question arises when the first number is past the last used one. From 706 or from 1006
    // the used range runs up to 1006.
    EXPECT_FALSE(UsedNumbers(db.Connection(), 1, 1007));
    const auto used = UsedNumbers(db.Connection(), 1, 706);
    ASSERT_TRUE(used);
    EXPECT_EQ(ReuseQuestion(*used), "Check numbers 706 to 1006 were used before. Number from 706 anyway?");
    EXPECT_EQ(ReuseQuestion(*UsedNumbers(db.Connection(), 1, 1006)),
              "Check numbers 1006 to 1006 were used before. Number from 1006 anyway?");
    // Without reuseNumbers, numbering from 706 throws before any output and leaves LastUsedCheck
    // at 1006.
    EXPECT_THROW(Print({{1, 706}}), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT LastUsedCheck FROM Company").toInt(), 1006);
    EXPECT_TRUE(text.isEmpty());
    Choice agreed{1, 706};
    agreed.reuseNumbers = true;
    // Once agreed, the check is numbered 706 and LastUsedCheck is set back to 706.
    Print({agreed});
    EXPECT_EQ(db.Scalar("SELECT CheckNumber FROM prChecks").toInt(), 706);
    EXPECT_EQ(db.Scalar("SELECT LastUsedCheck FROM Company").toInt(), 706);
}

// Under the run lock the step is read again: checks are printed only at the step the clerk
// was asked at, never after another program has updated the run.
TEST_F(CheckPrintingTest, AStepMovedByAnotherProgramRefusesThePrinting) {
    Company(1);
    f.Check(f.Employee(), 1, 1, 1, "100", "90");
    NoProgress progress;
    QString out;
    PlainTextDevice device(&out);
    db.Exec("UPDATE Control SET CycleStep = 5");
    // The last argument is the step the clerk was asked at. The stored step is now 5, not 3, so
    // the job throws.
    EXPECT_THROW(PrintChecks(db.Connection(), device, {{1, 1}}, progress, 3), TolvarError);
    db.Exec("UPDATE Control SET CycleStep = 7");
    // Without an expected step, step 7 is refused as well; neither attempt prints or numbers
    // anything.
    EXPECT_THROW(PrintChecks(db.Connection(), device, {{1, 1}}, progress), TolvarError);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT count(CheckNumber) FROM prChecks").toInt(), 0);
}

TEST_F(CheckPrintingTest, AFailingCompanyIsReportedAndTheNextOnePrints) {
    Company(1);
    Company(2);
    f.Check(f.Employee(), 1, 1, 1, "100", "90");
    f.Check(f.Employee(), 2, 1, 1, "100", "90");
    // The trigger makes each write of a company 1 check number fail with the message given;
    // company 2 is untouched.
    db.FailWrites("no_company_1", "BEFORE UPDATE OF CheckNumber", "prChecks", "NEW.CompanyNumber = 1",
                  "locked");
    const PrintOutcome out = Print({{1, 1}, {2, 1}});
    EXPECT_EQ(out.failed, 1);
    // The failure is returned in out.failures, titled Caption, naming the company and carrying the
    // error, for the caller to show.
    EXPECT_TRUE(db.Presenter().shown.isEmpty()); // returned to be shown, not shown
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].title, Caption);
    EXPECT_TRUE(out.failures[0].text.startsWith("The checks of company 1 stopped printing"));
    ASSERT_TRUE(out.failures[0].error.has_value());
    EXPECT_TRUE(db.Scalar("SELECT LastUsedCheck FROM Company WHERE CompanyNumber = 1").isNull());
    // Company 2 still starts its own sequence at 1.
    EXPECT_EQ(db.Scalar("SELECT LastUsedCheck FROM Company WHERE CompanyNumber = 2").toInt(), 1);
    // Company 1's page went out, but its number was never stored: the next run numbers it again.
    EXPECT_EQ(Pages().size(), 2);
    EXPECT_TRUE(db.Scalar("SELECT CheckNumber FROM prChecks WHERE CompanyNumber = 1").isNull());
}

TEST_F(CheckPrintingTest, NoChecksNoCompanies) {
    EXPECT_TRUE(LoadCompanies(db.Connection()).isEmpty());
    // Companies come from the checks, not from the Company table. Company 5 has a check but no
    // Company row, so it is listed as invalid.
    f.Check(f.Employee(), 5, 1, 1, "100", "90");
    const QList<CompanyRow> rows = LoadCompanies(db.Connection());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0].valid);
    EXPECT_EQ(rows[0].Label(), "5 is invalid");
}

} // namespace

// A control character stored in a name or address (by an older import, or a file edited by
// hand) never reaches the form: it prints as a blank, so the check stays on its one page and
// the net amount on its line.
TEST_F(CheckPrintingTest, ControlCharactersNeverReachTheForm) {
    Company(1);
    const int plain = Named("Ann", "", "Plain");
    // Each control character in the names, and the carriage return in Address1, prints as a blank,
    // so this page has as many lines as the plain one.
    const int hostile = Named("Form\fFeed", "\x1b[2J", "Two\nLines\a");
    db.Exec("UPDATE Employee SET Address1 = '12\rElm' WHERE EmployeeNumber = ?", {hostile});
    f.Check(plain, 1, 1, 1, "100", "90");
    f.Check(hostile, 1, 1, 1, "100", "90");
    ASSERT_EQ(Print({{1, 1}}).failed, 0);
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(Lines(pages[1]).size(), Lines(pages[0]).size());
    // Below code 32, only newline and form feed may appear in the printed text.
    for (const QChar ch : text)
        EXPECT_TRUE(ch.unicode() >= 32 || ch == QLatin1Char('\n') || ch == QLatin1Char('\f'))
            << int(ch.unicode());
    EXPECT_TRUE(pages[1].contains("Form Feed")) << pages[1].toStdString();
}

TEST_F(CheckPrintingTest, AnotherProgramsWriteBetweenBatchesLeavesTheNumbersStored) {
    Company(1);
    // 1,002 checks: the numbers of the first 1,000 are stored while the rest still print.
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1002) "
            "INSERT INTO Employee (EmployeeNumber, EmployeeID, LastName) SELECT 5000 + i, 'B' || i, 'Batch' "
            "FROM n");
    // Each batch employee gets one company 1 check in group 0, with gross and net holding the same
    // stored amount.
    db.Exec(
        "INSERT INTO prChecks (EmployeeNumber, CompanyNumber, DepartmentNumber, CheckGroup, GrossRegular, "
        "Net) SELECT EmployeeNumber, 1, 1, 0, 100000, 100000 FROM Employee WHERE LastName = 'Batch'");
    clsConnection other;
    // Opened in the sharing mode that lets this second connection write to the same file while the
    // job runs.
    ASSERT_EQ(other.OpenDB(QString(), db.Path(), clsConnection::ModeShareDenyNone), 0);
    // A clerk changes an address in another window while the first batch prints.
    struct Writing : NoProgress {
        std::function<void(int)> at;
        void Step(int done) override { at(done); }
    } progress;
    // When 500 checks are done, the other connection changes one address; the job must still
    // finish and keep every number it stored.
    progress.at = [&](int done) {
        if (done == 500)
            Db::Exec(other.cn(),
                     QStringLiteral("UPDATE Employee SET Address1 = 'moved' WHERE EmployeeID = 'B1'"));
    };
    QTemporaryDir dir;
    PlainTextDevice device(dir.filePath(QStringLiteral("checks.txt")));
    device.SetWriteThrough(true); // pages stand at each flush, so numbers are stored batch by batch
    const PrintOutcome out = PrintChecks(db.Connection(), device, {{1, 1}}, progress);
    EXPECT_EQ(out.failed, 0);
    ASSERT_EQ(out.companies.size(), 1);
    EXPECT_EQ(out.companies[0].printed, 1002);
    // All 1002 checks printed, and each holds a different number.
    EXPECT_EQ(db.Scalar("SELECT count(DISTINCT CheckNumber) FROM prChecks").toInt(), 1002);
    other.CloseDB();
}
