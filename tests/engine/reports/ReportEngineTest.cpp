// The report engine: how Send builds lines, PageSize, the screen font and printing jobs.
#include "engine/core/LogError.h"
#include "engine/reports/ReportCatalog.h"
#include "engine/reports/clsReport.h"

#include <gtest/gtest.h>

namespace {

// Puts the text at a 1-based column by leading it with column - 1 spaces; At(5, "Q") gives four
// spaces and then Q, so Q sits in column 5.
QString At(int column, const QString& text) {
    return QString(column - 1, QLatin1Char(' ')) + text;
}
// Expected lines are padded to the report's line width the same way emitted lines are, so a case
// lists only the visible part; the loop below also checks that each emitted line is 256
// characters.
QString Full(const QString& start) {
    return start.leftJustified(clsReport::LineWidth, QLatin1Char(' '));
}

// Each inner QStringList in sends is one Send call; lines lists what the screen sink should have
// received once every call is made.
struct SendCase {
    const char* what;
    QList<QStringList> sends;
    QStringList lines; // emitted, before padding to 256
};

TEST(ReportEngine, SendBuildsLines) {
    // Worked cases: tab(255) then ABCDE keeps only AB, because columns 255 and 256 are the last of
    // the line; tab(2) after ABCDEF moves back to column 2, so xy replaces BC and DEF stays.
    const QList<SendCase> cases{
        {"columns",
         {{"tab(6)", "ABC", "tab(37)", "XY"}},
         {QString(5, QLatin1Char(' ')) + "ABC" + QString(28, QLatin1Char(' ')) + "XY"}},
        {"continued line", {{"A", ";"}, {"B"}}, {"AB"}},
        {"cut at column 256", {{"tab(255)", "ABCDE"}}, {At(255, "AB")}},
        {"blank line", {{"tab(10)"}}, {""}},
        {"tab is not case sensitive", {{"TAB(3)", "Z"}}, {At(3, "Z")}},
        {"tab back overwrites", {{"ABCDEF", "tab(2)", "xy"}}, {"AxyDEF"}},
        {"data ending in ; keeps the line open", {{"TOTAL;"}, {"X"}}, {"TOTALX"}},
        {"empty items write nothing", {{"A", "", "B"}}, {"AB"}},
        {"column resets after each line", {{"tab(5)", "Q"}, {"R"}}, {At(5, "Q"), "R"}},
    };
    // A fresh sink and report per case keeps an open line or a column from one case out of the
    // next.
    for (const SendCase& c : cases) {
        LineListSink screen;
        clsReport rpt;
        rpt.SetScreen(&screen);
        rpt.SetTarget(clsReport::TargetScreen);
        for (const QStringList& items : c.sends)
            rpt.Send(items);
        QStringList expected;
        for (const QString& l : c.lines)
            expected << Full(l);
        EXPECT_EQ(screen.lines, expected) << c.what;
        for (const QString& l : screen.lines)
            EXPECT_EQ(l.size(), 256) << c.what;
    }
}

TEST(ReportEngine, PageSizeRules) {
    struct Case {
        const char* what;
        double pageHeight;
        double twipsPerPoint;
        double size;
        bool condense;
        int pageSize;
    };
    // Expected sizes: 12 points gives 66 on every height, and other sizes give height /
    // (twipsPerPoint x size) rounded half to even. For example, 15840 / 200 = 79.2 gives 79, and
    // 12500 / 200 = 62.5 gives 62. Condensed print divides by 150: 4200 / 150 = 28, while 15840 /
    // 150 = 105.6 is held to 80. At 9 points, 15840 / 180 = 88.
    const QList<Case> cases{
        {"12 points on letter", 15840, 20, 12, false, 66},
        {"12 points on a short page", 6000, 20, 12, false, 66},
        {"12 points on a long page", 20160, 25, 12, false, 66},
        {"10 points, rounded", 15840, 20, 10, false, 79},         // 15840 / 200 = 79.2
        {"quotient half goes to even", 15000, 20, 10, false, 75}, // 15000 / 200 = 75
        {"quotient 62.5 goes to 62", 12500, 20, 10, false, 62},
        {"condensed on letter at most 80", 15840, 20, 12, true, 80}, // 15840 / 150 = 105.6
        {"condensed on a short page", 4200, 20, 12, true, 28},
        {"9 points is not capped", 15840, 20, 9, false, 88},
    };
    for (const Case& c : cases) {
        clsReport rpt;
        rpt.SetDevice(std::make_shared<PlainTextDevice>(QStringLiteral("-"), c.pageHeight, c.twipsPerPoint));
        rpt.SetTarget(clsReport::TargetScreen);
        rpt.FontSize(c.size);
        rpt.SetCondensePrint(c.condense);
        EXPECT_EQ(rpt.PageSize(), c.pageSize) << c.what;
    }
}

// The screen sink receives the font name the report asks for, but its size stays 10 whatever
// FontSize is given.
TEST(ReportEngine, ScreenFontIsTenPointsWhateverTheReportAsks) {
    LineListSink screen;
    clsReport rpt;
    rpt.SetScreen(&screen);
    rpt.SetTarget(clsReport::TargetScreen);
    rpt.FontName(QStringLiteral("Courier New"));
    rpt.FontSize(14);
    EXPECT_EQ(screen.font.size, 10);
    EXPECT_EQ(screen.font.name, QStringLiteral("Courier New"));
}

TEST(ReportEngine, PrinterJobHasTopMarginsFormFeedsAndKeepsFontWhileCondensed) {
    QString text;
    clsReport rpt;
    rpt.SetDevice(std::make_shared<PlainTextDevice>(&text));
    rpt.SetCondensePrint(true);
    rpt.SetTarget(clsReport::TargetPrinter);
    rpt.FontSize(10); // ignored while condensed
    // While condensed, the printer font is 7.5 points and the FontSize(10) call above leaves it
    // so.
    EXPECT_EQ(rpt.PrinterFont().size, 7.5);
    rpt.Send({"one"});
    rpt.NewPage();
    rpt.Send({"tab(3)", "two   "});
    rpt.EndDoc();
    // Each page begins with five empty lines and a form feed parts the pages; tab(3) puts two
    // spaces before two, and the trailing blanks of "two   " are not written.
    EXPECT_EQ(text, QStringLiteral("\n\n\n\n\none\n\f\n\n\n\n\n  two\n"));
    // Leaving condensed print gives the report's own size back.
    rpt.SetCondensePrint(false);
    EXPECT_EQ(rpt.PrinterFont().size, 12);
}

// On screen a new page is a single empty row, not a form feed, and EndDoc is recorded once in
// endDocs.
TEST(ReportEngine, ScreenNewPageIsOneEmptyRow) {
    LineListSink screen;
    clsReport rpt;
    rpt.SetScreen(&screen);
    rpt.SetTarget(clsReport::TargetScreen);
    rpt.Send({"x"});
    rpt.NewPage();
    rpt.EndDoc();
    EXPECT_EQ(screen.lines, (QStringList{Full("x"), QString()}));
    EXPECT_EQ(screen.endDocs, 1);
}

// A device built from an empty QString cannot be chosen as the printer target; SetTarget throws
// TolvarError.
TEST(ReportEngine, PrintingWithoutAPrinterFails) {
    clsReport rpt;
    rpt.SetDevice(std::make_shared<PlainTextDevice>(QString()));
    EXPECT_THROW(rpt.SetTarget(clsReport::TargetPrinter), TolvarError);
}

} // namespace
