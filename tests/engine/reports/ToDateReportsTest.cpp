// The MTD/QTD/YTD report's rounding and totals, and the 941 report's state-limit split,
// company pages and totals.
#include "engine/core/Money.h"
#include "engine/core/Progress.h"
#include "engine/cycle/PayrollUpdate.h"
#include "engine/reports/cls941.h"
#include "engine/reports/clsToDate.h"
#include "testkit/ReportFixture.h"
#include "testkit/TestDatabase.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

Money M(const char* amount) {
    return *Money::Parse(QString::fromLatin1(amount));
}

class ToDateReports : public ::testing::Test {
  protected:
    TestDatabase db;
    qlonglong ann = 0, bob = 0;

    void SetUp() override {
        // The to-date rows below hold the first quarter of 2026.
        db.Exec("UPDATE Control SET CurrentMonth = 3, CurrentQuarter = 1, CurrentYear = 2026");
        db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "ALPHA TOOLS"}});
        db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "BETA"}});
        ann = db.Insert("Employee", {{"EmployeeID", "1"},
                                     {"FirstName", "Ann"},
                                     {"MiddleName", "B"},
                                     {"LastName", "Zeller"},
                                     {"SocialSecurity", "111-11-1111"}});
        bob = db.Insert("Employee", {{"EmployeeID", "2"},
                                     {"FirstName", "Bob"},
                                     {"LastName", "Young"},
                                     {"SocialSecurity", "222-22-2222"}});
    }
    // A PayToDate row: month figures with a tie at the third decimal, quarter and year.
    void Row(qlonglong employee, int company, const char* mtdRegular, const char* qtdRegular,
             const char* ytdRegular, const char* net) {
        db.Insert("PayToDate", {{"EmployeeNumber", employee},
                                {"CompanyNumber", company},
                                {"mtdGrossRegular", M(mtdRegular).ToStored()},
                                {"mtdGrossOverTime", M("0.005").ToStored()},
                                {"mtdFICAOASDI", M("6.2").ToStored()},
                                {"mtdFICAMed", M("1.455").ToStored()},
                                {"mtdNet", M(net).ToStored()},
                                {"qtdGrossRegular", M(qtdRegular).ToStored()},
                                {"qtdNet", M(net).ToStored()},
                                {"ytdGrossRegular", M(ytdRegular).ToStored()},
                                {"ytdGrossTaxable", M("1000").ToStored()},
                                {"ytdNet", M(net).ToStored()}});
    }
    QStringList Lines(const std::function<void(const ReportOutput&)>& run) {
        QString text;
        ReportOutput out;
        out.printer = std::make_shared<PlainTextDevice>(&text);
        run(out);
        QStringList lines;
        for (const QString& l : text.split('\n'))
            if (!l.trimmed().isEmpty()) lines << l;
        return lines;
    }
};

TEST_F(ToDateReports, MonthFiguresRoundBeforeTotalsAndZeroNetIsBlankInDetail) {
    Row(ann, 1, "100.005", "300", "900", "0");
    Row(ann, 2, "50.015", "50", "50", "10");
    db.Insert("AdjToDate", {{"EmployeeNumber", ann},
                            {"AdjustmentNumber", 1},
                            {"mtdAmount", M("5").ToStored()},
                            {"qtdAmount", M("15").ToStored()},
                            {"ytdAmount", M("45").ToStored()}});
    const QStringList lines = Lines([&](const ReportOutput& o) { RunToDate(db.Connection(), o); });
    // Heading: 3 lines; per row 3 lines; totals 3 lines.
    ASSERT_EQ(lines.size(), 3 + 6 + 3) << lines.join('\n').toStdString();
    // 100.005 -> 100.00 and 0.005 -> 0.00 (ties to even), FICA 7.655 -> 7.66; net 0 blank.
    EXPECT_EQ(
        lines[3].toStdString(),
        "1                       MTD     100.00       0.00       0.00       0.00       0.00       7.66       "
        "0.00       5.00");
    EXPECT_TRUE(lines[4].startsWith("Ann B Zeller            QTD     300.00")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].contains("YTD    1900.00")) << lines[5].toStdString();
    // The second company's block shows the deductions again.
    EXPECT_TRUE(lines[6].contains("5.00      10.00")) << lines[6].toStdString();
    // Totals: month 100.00 + 50.02 (50.015 rounds to 50.02); deductions counted once; net 0.00 shown.
    EXPECT_EQ(
        lines[9].toStdString(),
        "REPORT TOTALS           MTD     150.02       0.00       0.00       0.00       0.00      15.32       "
        "0.00       5.00      10.00");
    EXPECT_TRUE(lines[10].contains("QTD     350.00")) << lines[10].toStdString();
    EXPECT_TRUE(lines[10].contains("15.00      10.00")) << lines[10].toStdString();
    EXPECT_TRUE(lines[11].contains("45.00      10.00")) << lines[11].toStdString();
}

TEST_F(ToDateReports, EmptyTableGivesHeadingAndZeroTotals) {
    const QStringList lines = Lines([&](const ReportOutput& o) { RunToDate(db.Connection(), o); });
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].contains("MTD/QTD/YTD REPORT"));
    EXPECT_EQ(lines[3].count("0.00"), 9);
    EXPECT_EQ(lines[5].count("0.00"), 9);
}

TEST_F(ToDateReports, StateSplitFollowsTheLimit) {
    struct Case {
        const char *y, *q, *taxable, *nonTaxable;
    };
    for (const Case& c : {Case{"9000", "3000", "1000", "2000"}, Case{"12000", "3000", "0", "3000"},
                          Case{"7000", "3000", "3000", "0"}, Case{"5000", "3000", "3000", "0"}}) {
        const auto [taxable, nonTaxable] = cls941::StateSplit(M(c.y), M(c.q), M("7000"));
        EXPECT_EQ(taxable, M(c.taxable)) << c.y;
        EXPECT_EQ(nonTaxable, M(c.nonTaxable)) << c.y;
    }
}

TEST_F(ToDateReports, Report941PagesPerCompanyWithEachCompanysName) {
    Row(ann, 1, "0", "3000", "8000", "0"); // year 9000 with the taxable 1000
    Row(bob, 1, "0", "500", "500", "0");
    Row(ann, 2, "0", "100", "100", "0");
    QString text;
    ReportOutput out;
    out.printer = std::make_shared<PlainTextDevice>(&text);
    Run941(db.Connection(), 1, 2026, 0, M("7000"), out);
    QStringList pages = text.split('\f');
    ASSERT_EQ(pages.size(), 3); // company 1, company 2, grand totals
    for (QString& page : pages)
        page = page.simplified();
    EXPECT_TRUE(pages[0].contains("1ST QUARTER 2026"));
    EXPECT_TRUE(pages[0].contains("1 111-11-1111 Zeller, Ann B 9000.00 3000.00 1000.00 2000.00"))
        << pages[0].toStdString();
    // Under the limit all of the quarter is taxable; a zero prints as blanks.
    EXPECT_TRUE(pages[0].contains("2 222-22-2222 Young, Bob 1500.00 500.00 500.00 ALPHA"))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("ALPHA TOOLS TOTALS=====> 10500.00 3500.00 1500.00 2000.00"))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("BETA TOTALS=====> 1100.00 100.00 100.00")) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].contains("GRAND TOTALS=====> 11600.00 3600.00 1600.00 2000.00"))
        << pages[2].toStdString();
    // The detail line's columns: ID and SSN, the name at 18, earnings at 45, state at 76.
    const QString line = text.split('\n').filter("Zeller").first();
    EXPECT_EQ(line.indexOf("Zeller"), 17);
    EXPECT_EQ(line.indexOf("9000.00"), 44 + 4);
    EXPECT_EQ(line.indexOf("1000.00"), 75 + 4);
    // One company: its rows only, and the name the caller looked up.
    text.clear();
    Run941(db.Connection(), 1, 2026, 2, M("7000"), out);
    EXPECT_FALSE(text.contains("Zeller, Ann B                  9000.00"));
    EXPECT_TRUE(text.contains("BETA TOTALS=====>"));
}

// The fixture's run (checks of 03/20/2026, a pre-paid one of 03/02/2026) posted by the update into
// the to-date rows and the check history of March.
class Report941Quarters : public ::testing::Test {
  protected:
    TestDatabase db;
    ReportFixture f{db};

    void SetUp() override {
        db.Exec("UPDATE Control SET CurrentMonth = 3, CurrentQuarter = 1, CurrentYear = 2026, CycleStep = 5");
        NoProgress progress;
        pr7PayUpdate::Options options;
        options.prePaidChecks = true;
        options.allowRoll = true;
        const pr7PayUpdate::Outcome posted = pr7PayUpdate::UpdatePayroll(db.Connection(), options, progress);
        ASSERT_TRUE(posted.done) << posted.refusal.toStdString();
    }
    QString Text(int quarter, int year, cls941::Source from, qint64 company = 0) {
        QString text;
        ReportOutput out;
        out.printer = std::make_shared<PlainTextDevice>(&text);
        auto report = std::make_shared<cls941>();
        report->rptQuarter = quarter;
        report->rptYear = year;
        report->Company = company;
        report->CompanyName = company ? "ALPHA" : "";
        report->StateMax = M("300");
        report->From = from;
        report->Run(db.Connection(), out);
        return text;
    }
};

TEST_F(Report941Quarters, HistoryAndToDateRowsAgreeForTheQuarterTheRowsHold) {
    using S = cls941::Source;
    for (qint64 company : {0, 1}) {
        const QString toDate = Text(1, 2026, S::ToDate, company);
        EXPECT_EQ(Text(1, 2026, S::History, company), toDate) << company;
        EXPECT_EQ(Text(1, 2026, S::Auto, company), toDate) << company;
    }
    // Jones: 1000 on the run's check and 500 pre-paid; over the limit of 300 the quarter splits.
    const QString text = Text(1, 2026, S::Auto);
    EXPECT_TRUE(text.simplified().contains("1002 Jones, Mary 1500.00 1500.00 300.00 1200.00"))
        << text.toStdString();
    EXPECT_TRUE(text.simplified().contains("GRAND TOTALS=====> 2680.00 2680.00")) << text.toStdString();
}

TEST_F(Report941Quarters, APastQuarterComesFromTheChecksDatedInIt) {
    using S = cls941::Source;
    const QString march = Text(1, 2026, S::ToDate);
    // The figures roll into April and an April check is posted: the first quarter is still March's,
    // the second holds April's check and the year to date both.
    db.Exec("UPDATE Control SET CurrentMonth = 4, CurrentQuarter = 2, CurrentYear = 2026");
    db.Exec("UPDATE PayToDate SET mtdGrossRegular = 0, qtdGrossRegular = 0, qtdGrossOverTime = 0, "
            "qtdGrossTaxable = 0");
    db.Exec("INSERT INTO CheckHistory (EmployeeNumber, CompanyNumber, CheckNumber, CheckDate, GrossRegular) "
            "VALUES (?, 1, 5100, '2026-04-03', ?)",
            {f.jones, M("100").ToStored()});
    db.Exec("UPDATE PayToDate SET qtdGrossRegular = ?, ytdGrossRegular = ytdGrossRegular + ? "
            "WHERE EmployeeNumber = ? AND CompanyNumber = 1",
            {M("100").ToStored(), M("100").ToStored(), f.jones});
    EXPECT_EQ(Text(1, 2026, S::Auto), march);
    const QString aprilText = Text(2, 2026, S::Auto);
    EXPECT_EQ(Text(2, 2026, S::History), aprilText);
    const QString april = aprilText.simplified();
    EXPECT_TRUE(april.contains("2ND QUARTER 2026")) << april.toStdString();
    EXPECT_TRUE(april.contains("1002 Jones, Mary 1600.00 100.00 100.00")) << april.toStdString();
    // Paid in March only: listed with the year's figures and nothing for the quarter.
    EXPECT_EQ(aprilText.split('\n').filter("Green").value(0).simplified(), "1003 Green, Pat 310.00");
    // Quarters without a posted check say so.
    for (const auto& [quarter, year] : {std::pair{3, 2026}, std::pair{1, 2025}}) {
        const QString none = Text(quarter, year, S::Auto);
        EXPECT_TRUE(none.contains("No checks were posted in this quarter.")) << none.toStdString();
        EXPECT_FALSE(none.contains("TOTALS")) << none.toStdString();
    }
}

TEST(Report941Source, TheToDateRowsHoldTheQuarterOfTheCurrentMonthInItsYear) {
    TestDatabase db;
    // The control row says nothing: the to-date rows are read, as before any posting.
    db.Exec("UPDATE Control SET CurrentMonth = NULL, CurrentYear = NULL");
    EXPECT_EQ(ToDateQuarter(db.Connection()), QuarterYear{});
    EXPECT_FALSE(cls941::FromHistoryFor(db.Connection(), 1, 2026));
    db.Exec("UPDATE Control SET CurrentMonth = 12, CurrentYear = 2025");
    EXPECT_EQ(ToDateQuarter(db.Connection()), (QuarterYear{4, 2025}));
    EXPECT_FALSE(cls941::FromHistoryFor(db.Connection(), 4, 2025));
    EXPECT_TRUE(cls941::FromHistoryFor(db.Connection(), 4, 2026));
    EXPECT_TRUE(cls941::FromHistoryFor(db.Connection(), 3, 2025));
    // Without the year: the year in which the month last began by the period ending date.
    db.Exec("UPDATE Control SET CurrentMonth = 4, CurrentYear = NULL, PeriodEndingDate = '2026-03-27'");
    EXPECT_EQ(ToDateQuarter(db.Connection()), (QuarterYear{2, 2025}));
    db.Exec("UPDATE Control SET CurrentMonth = 3");
    EXPECT_EQ(ToDateQuarter(db.Connection()), (QuarterYear{1, 2026}));
}

TEST_F(ToDateReports, StateMaximumIsStored) {
    StoreStateMaximum(db.Connection(), M("7000"));
    EXPECT_EQ(StoredStateMaximum(db.Connection()), M("7000"));
}

} // namespace
