// The transaction report and the three forms of the payroll register, compared line by line
// with the expected pages in expected/ ("{TODAY_LONG}" and "{TODAY_SHORT}" stand for today).
#include "engine/cycle/PayrollCalculation.h"
#include "engine/reports/clsPayFinal.h"
#include "engine/reports/clsPayTrans.h"
#include "testkit/ReportFixture.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

QString Expected(const QString& name) {
    QFile file(QStringLiteral(TOLVAR_REPORTS_EXPECTED "/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(missing %1)").arg(file.fileName());
    QString text = QString::fromUtf8(file.readAll());
    const QDate today = QDate::currentDate();
    text.replace(QStringLiteral("{TODAY_LONG}"),
                 QLocale::c().toString(today, QStringLiteral("MMMM dd, yyyy")));
    text.replace(QStringLiteral("{TODAY_SHORT}"), today.toString(QStringLiteral("M/d/yyyy")));
    return text;
}

// The report printed on a plain text printer of the given page height (twips).
QString Printed(clsConnection& connection, Reports::Runner run, double pageHeight, bool condense = false) {
    QString text;
    ReportOutput out;
    out.printer = std::make_shared<PlainTextDevice>(&text, pageHeight);
    out.condense = condense;
    run(connection, out);
    return text;
}

void ExpectSameLines(const QString& actual, const QString& expected, const char* what) {
    const QStringList a = actual.split(QLatin1Char('\n')), e = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(a.size(), e.size()); ++i)
        if (a[i] != e[i]) {
            ADD_FAILURE() << what << " line " << i + 1 << "\n  actual:   [" << a[i].toStdString()
                          << "]\n  expected: [" << e[i].toStdString() << "]";
            return;
        }
    EXPECT_EQ(a.size(), e.size()) << what;
}

class PayReports : public ::testing::Test {
  protected:
    TestDatabase db;
    ReportFixture run{db};
};

TEST_F(PayReports, TransactionReportText) {
    // 10-point lines on a 6000-twip page: PageSize 30, so departments break the pages.
    ExpectSameLines(Printed(db.Connection(), &RunPayrollTransactions, 6000),
                    Expected(QStringLiteral("PayrollTransactions")), "transaction report");
}

TEST_F(PayReports, RegisterForms) {
    // Initial: condensed on a 4200-twip page (PageSize 28), so the sixth check starts page 2.
    ExpectSameLines(Printed(db.Connection(), &RunPayrollFinal, 4200, true),
                    Expected(QStringLiteral("PayrollFinal-initial")), "initial register");
    db.Exec(QStringLiteral("UPDATE Control SET CycleStep = 4"));
    EXPECT_TRUE(
        Printed(db.Connection(), &RunPayrollFinal, 15840).contains(QStringLiteral("PRE-PAYROLL REGISTER")));
    db.Exec(QStringLiteral("UPDATE Control SET CycleStep = 6"));
    ExpectSameLines(Printed(db.Connection(), &RunPayrollFinal, 15840),
                    Expected(QStringLiteral("PayrollFinal-final")), "final register");
    ExpectSameLines(Printed(db.Connection(), &RunPrePaidRegister, 15840),
                    Expected(QStringLiteral("PayrollFinal-prepaid")), "pre-paid register");
}

TEST_F(PayReports, InitialRegisterShowsEachCheckItsOwnAdjustments) {
    // John Smith has two checks in group 0 (departments 5 and 7): the 7.00 adjustment of the
    // department 7 check must not appear on, or be totalled with, the department 5 check.
    LineListSink screen;
    ReportOutput out;
    out.screen = &screen;
    RunPayrollFinal(db.Connection(), out);
    int smithChecks = 0;
    for (int i = 0; i + 1 < screen.lines.size(); ++i) {
        if (!screen.lines[i].startsWith(QStringLiteral("1001 Smith, John"))) continue;
        ++smithChecks;
        const QString second = screen.lines[i + 1];
        const bool department7 = screen.lines[i].mid(26, 8).trimmed() == QStringLiteral("4.00"); // R/HRS
        EXPECT_EQ(second.contains(QStringLiteral("7.00")), department7) << second.toStdString();
    }
    EXPECT_EQ(smithChecks, 3);
}

// Check numbers run per company, and a pre-paid check takes whatever number was written by
// hand, so one employee can hold two checks with one number. Each check of a register shows,
// and totals, only its own adjustments.
TEST_F(PayReports, RegisterTellsChecksWithOneNumberApart) {
    // John Smith's department 7 check moves to company 2 and gets number 5001, the number of
    // his company 1 check; Mary Jones' pre-paid check gets 5003, the number of her run check.
    db.Exec(
        QStringLiteral("UPDATE prChecks SET CompanyNumber = 2, CheckNumber = 5001 WHERE CheckNumber = 5005"));
    db.Exec(QStringLiteral(
        "UPDATE prAdjustments SET CompanyNumber = 2, CheckNumber = 5001 WHERE CheckNumber = 5005"));
    db.Exec(QStringLiteral("UPDATE prChecks SET CheckNumber = 5003 WHERE CheckNumber = 901"));
    db.Exec(QStringLiteral("UPDATE prAdjustments SET CheckNumber = 5003 WHERE CheckNumber = 901"));
    struct Case {
        const char* what;
        Reports::Runner run;
        const char* line;            // the check's first line starts so
        const char* regular;         // and has these regular hours
        QStringList shown, notShown; // amounts on its second line
    };
    const QList<Case> cases{
        {"company 1 check 5001",
         &RunPayrollFinal,
         "1001 Smith, John",
         "40.00",
         {"10.00", "5.00", "20.00"},
         {"7.00"}},
        // (its own 7.00 goes to the other bucket: by company 2 every column is taken)
        {"company 2 check 5001", &RunPayrollFinal, "1001 Smith, John", "4.00", {}, {"10.00", "20.00"}},
        {"run check 5003", &RunPayrollFinal, "1002 Jones, Mary", "0.00", {"8.25", "4.00"}, {"5.00"}},
        {"pre-paid check 5003", &RunPrePaidRegister, "1002 Jones, Mary", "0.00", {"5.00"}, {"8.25", "4.00"}},
    };
    db.Exec(QStringLiteral("UPDATE Control SET CycleStep = 6"));
    for (const Case& c : cases) {
        LineListSink screen;
        ReportOutput out;
        out.screen = &screen;
        c.run(db.Connection(), out);
        int found = 0;
        for (int i = 0; i + 1 < screen.lines.size(); ++i) {
            const QString& first = screen.lines[i];
            if (!first.startsWith(QString::fromLatin1(c.line)) ||
                first.mid(26, 8).trimmed() != QString::fromLatin1(c.regular))
                continue;
            ++found;
            const QStringList second =
                screen.lines[i + 1].mid(26, 75).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& a : c.shown)
                EXPECT_TRUE(second.contains(a)) << c.what << ": " << a.toStdString();
            for (const QString& a : c.notShown)
                EXPECT_FALSE(second.contains(a)) << c.what << ": " << a.toStdString();
        }
        EXPECT_EQ(found, 1) << c.what;
    }
}

TEST_F(PayReports, TransactionLinesCarryTheirEmployeeNumber) {
    LineListSink screen;
    ReportOutput out;
    out.screen = &screen;
    auto report = RunPayrollTransactions(db.Connection(), out);
    ASSERT_EQ(screen.report, report); // the viewer holds the report to print or refresh it
    EXPECT_TRUE(report->Engine().ActivateList());
    QList<qlonglong> keyed;
    for (int i = 0; i < screen.lines.size(); ++i) {
        const bool employeeLine = screen.lines[i].size() > 26 && screen.lines[i][24].isDigit() &&
                                  screen.lines[i][26] == QLatin1Char('/');
        EXPECT_EQ(screen.keys[i] != 0, employeeLine) << screen.lines[i].trimmed().toStdString();
        if (screen.keys[i]) keyed << screen.keys[i];
    }
    // Smithers' ID shares its first three characters with Smith's; each line knows its own.
    EXPECT_EQ(keyed, (QList<qlonglong>{run.smith, run.smith, run.jones, run.green, run.smith, run.brown,
                                       run.smithers}));
}

TEST_F(PayReports, StateDisabilityStandsWithTheWithholdingOnlyWhenDeducted) {
    // Not deducted (the expected pages above): after the net pay, apart from the withholding.
    // Deducted: among the withholding, before the adjustments and the net pay.
    db.Exec(QStringLiteral("UPDATE Control SET DeductStateDisability = 1"));
    const QString text = Printed(db.Connection(), &RunPayrollFinal, 15840);
    EXPECT_FALSE(text.contains(QStringLiteral("NOT DEDUCTED")));
    const qsizetype fica = text.indexOf(QStringLiteral("\nFICA ")),
                    sdi = text.indexOf(QStringLiteral("\nS.D.I. ")),
                    adj = text.indexOf(QStringLiteral("\nADJ-")),
                    net = text.indexOf(QStringLiteral("\nNET PAY"));
    EXPECT_TRUE(fica >= 0 && fica < sdi && sdi < adj && adj < net)
        << fica << " " << sdi << " " << adj << " " << net;
    EXPECT_TRUE(text.contains(QStringLiteral("\nS.D.I.                      1.00\n")));
}

TEST_F(PayReports, EmptyRegister) {
    db.Exec(QStringLiteral("DELETE FROM prChecks"));
    const QString text = Printed(db.Connection(), &RunPayrollFinal, 15840);
    EXPECT_EQ(text.count(QStringLiteral("PAGE")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("TOTALS for Company 0")));
    EXPECT_EQ(text.count(QStringLiteral("ADJ-OTHER\n")), 8); // every total blank
}

// The extension a transaction line shows is what the calculation will pay for it: one
// transaction at a time, the employee line's total (columns 97-107) against the calculation's
// own extension and the expected amount.
TEST(PayTransExtension, EmployeeLineShowsTheCalculatedPay) {
    struct Case {
        const char* code;
        int type;
        double hours;
        const char* amount;
        const char* extension;
    };
    const QList<Case> cases{
        {"H", 1, 40, "10", "400.00"},
        {"H", 2, 2, "10", "30.00"},
        {"S", 1, 0, "1000", "1000.00"},
        {"S", 2, 5, "200", "200.00"},
        {"H", 1, 3, "10.335", "31.00"}, // 31.005 goes to the even cent
        {"H", 2, 1.5, "12.3333", "27.75"},
        {"H", 1, 6.43, "12.007", "77.21"}, // 77.20501: rounded once, to
                                           // the cent
        {"H", 2, 4.29, "12.007", "77.27"}, // 77.265045
    };
    TestDatabase db;
    const qlonglong employee =
        db.Insert("Employee", {{"EmployeeID", "1001"}, {"FirstName", "Ann"}, {"LastName", "Lee"}});
    for (const Case& c : cases) {
        const Money amount = *Money::Parse(QString::fromLatin1(c.amount));
        db.Exec(QStringLiteral("DELETE FROM prTrans"));
        db.Insert("prTrans", {{"EmployeeNumber", employee},
                              {"CompanyNumber", 1},
                              {"DepartmentNumber", 1},
                              {"CheckGroup", 0},
                              {"PayType", c.type},
                              {"RateCode", c.code},
                              {"Hours", c.hours},
                              {"Amount", amount.ToStored()}});
        LineListSink screen;
        ReportOutput out;
        out.screen = &screen;
        RunPayrollTransactions(db.Connection(), out);
        const qsizetype at = screen.keys.indexOf(employee);
        ASSERT_GE(at, 0) << c.code << c.type << " " << c.amount;
        const std::string shown = screen.lines[at].mid(96, 11).trimmed().toStdString();
        EXPECT_EQ(shown, c.extension) << c.code << c.type << " " << c.hours << " x " << c.amount;
        EXPECT_EQ(shown, pr4PayCalc::Extension(QString::fromLatin1(c.code), c.type, amount,
                                               Hours::FromStored(c.hours))
                             .ToString()
                             .toStdString())
            << c.code << c.type << " " << c.hours << " x " << c.amount;
    }
}

TEST(PayTransHours, AnEmployeesHoursAddAsEntered) {
    // Three entries of 1.005 hours are 3.015 hours, shown as 3.02 (a tie away from zero); added
    // as doubles they came to 3.01499... and showed 3.01.
    TestDatabase db;
    const qlonglong employee =
        db.Insert("Employee", {{"EmployeeID", "1001"}, {"FirstName", "Ann"}, {"LastName", "Lee"}});
    for (int i = 0; i < 3; ++i)
        db.Insert("prTrans", {{"EmployeeNumber", employee},
                              {"CompanyNumber", 1},
                              {"DepartmentNumber", 1},
                              {"CheckGroup", 0},
                              {"PayType", 1},
                              {"RateCode", "H"},
                              {"Hours", Hours::Parse("1.005")->ToStored()},
                              {"Amount", Money::FromDollars(10).ToStored()}});
    LineListSink screen;
    ReportOutput out;
    out.screen = &screen;
    RunPayrollTransactions(db.Connection(), out);
    const qsizetype at = screen.keys.indexOf(employee);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(screen.lines[at].contains(QStringLiteral("   3.02|"))) << screen.lines[at].toStdString();
    const QStringList totals = screen.lines.filter(QStringLiteral("TOTAL HOURS"));
    ASSERT_FALSE(totals.isEmpty());
    for (const QString& line : totals)
        EXPECT_TRUE(line.contains(QStringLiteral("   3.02"))) << line.toStdString();
}

} // namespace
