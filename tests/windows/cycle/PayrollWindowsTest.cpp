// The start of a run (pr1PayStart, pr1PayProcess) and the calculation (pr4PayCalc) driven
// through their windows, and a run from the cycle grid to step 3.
#include "CycleWindowFixture.h"
#include "engine/cycle/CycleControl.h"
#include "windows/cycle/PayCycle.h"
#include "windows/cycle/pr1PayProcess.h"
#include "windows/cycle/pr1PayStart.h"
#include "windows/cycle/pr4PayCalc.h"
#include "windows/forms/DatePicker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTableWidget>

namespace {
// Dates are written to Control as ISO text, so they read back as strings such as "2024-01-05".
QVariant Iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}
} // namespace

class PayStartTest : public CycleWindowTest {
  protected:
    // Writes the four run fields to the single Control row, storing the bi-weekly flag as 1 or 0.
    void SetRun(const QDate& period, const QDate& check, int week, bool biWeekly) {
        db.Exec(
            QStringLiteral(
                "UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CycleWeek = ?, BiWeeklyFlag = ?"),
            {Iso(period), Iso(check), week, biWeekly ? 1 : 0});
    }
};

TEST_F(PayStartTest, ShowsTheControlRowWithoutMovingTheCheckDate) {
    // Period 3/15 and check 3/20 both show as stored: loading the window does not apply the
    // check-date move that a period change makes.
    SetRun(QDate(2024, 3, 15), QDate(2024, 3, 20), 3, true);
    pr1PayStart::Window* w = pr1PayStart::Open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Start New Payroll Run"));
    EXPECT_EQ(w->dtPeriod->Value().toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(w->dtCheck->Value().toDate(), QDate(2024, 3, 20));
    EXPECT_EQ(w->SelectedWeek(), 3);
    EXPECT_TRUE(w->chkBiWeekly->isChecked());
    // The week list offers five entries, "1" through "5".
    EXPECT_EQ(w->lstCycle->count(), 5);
    EXPECT_EQ(w->lstCycle->item(4)->text(), QStringLiteral("5"));
}

TEST_F(PayStartTest, PeriodDateChoosesTheWeekAndMovesTheCheckDateAsFar) {
    // Period 1/5 and check 1/8 set the three-day gap that each later period change keeps.
    SetRun(QDate(2024, 1, 5), QDate(2024, 1, 8), 5, false);
    pr1PayStart::Window* w = pr1PayStart::Open();
    // Each change of the period date: the week of its day, and the check date moved as many
    // days as the period (across the month's end), so it stays three days after it.
    const struct {
        QDate period;
        int week;
        QDate check;
    } changes[] = {{QDate(2024, 1, 10), 1, QDate(2024, 1, 13)},
                   {QDate(2024, 1, 11), 2, QDate(2024, 1, 14)},
                   {QDate(2024, 1, 24), 3, QDate(2024, 1, 27)},
                   {QDate(2024, 1, 31), 4, QDate(2024, 2, 3)},
                   {QDate(2024, 1, 25), 4, QDate(2024, 1, 28)}};
    // Changes apply in order, each relative to the previous period. Day 10 gives week 1, day 11
    // week 2, day 24 week 3, and days 31 and 25 week 4. Moving from 1/24 to 1/31 carries the check
    // from 1/27 across the month end to 2/3. Going back six days to 1/25 moves it to 1/28.
    for (const auto& c : changes) {
        w->dtPeriod->SetValue(c.period);
        EXPECT_EQ(w->SelectedWeek(), c.week) << c.period.toString().toStdString();
        EXPECT_EQ(w->dtCheck->Value().toDate(), c.check) << c.period.toString().toStdString();
    }
    // A check date chosen by hand keeps its own distance from then on.
    w->dtCheck->SetValue(QDate(2024, 1, 26));
    w->dtPeriod->SetValue(QDate(2024, 2, 1));
    EXPECT_EQ(w->dtCheck->Value().toDate(), QDate(2024, 2, 2));
    // Week 5 is chosen by hand only.
    w->SelectWeek(5);
    EXPECT_EQ(w->SelectedWeek(), 5);
}

TEST_F(PayStartTest, AfterAPostedRunOpensWithTheNextPeriod) {
    // The run of the period ending Friday 12/19 paid on 12/22 was posted; weekly employees only.
    SetRun(QDate(2025, 12, 19), QDate(2025, 12, 22), 3, false);
    // Step 7 marks the previous run as posted.
    db.Exec(QStringLiteral("UPDATE Control SET CycleStep = 7"));
    PaidEmployee();
    pr1PayStart::Window* w = pr1PayStart::Open();
    // The period moves forward one week, from 12/19 to 12/26. The check keeps its three-day
    // distance, from 12/22 to 12/29, and the week goes from 3 to 4.
    EXPECT_EQ(w->dtPeriod->Value().toDate(), QDate(2025, 12, 26));
    EXPECT_EQ(w->dtCheck->Value().toDate(), QDate(2025, 12, 29));
    EXPECT_EQ(w->SelectedWeek(), 4);
    EXPECT_FALSE(w->chkBiWeekly->isChecked());
}

TEST_F(PayStartTest, CancelWritesNothing) {
    SetRun(QDate(2024, 1, 5), QDate(2024, 1, 26), 1, false);
    pr1PayStart::Window* w = pr1PayStart::Open();
    // The picker is changed to 1/19 before CANCEL, and Control still holds 1/5 afterwards.
    w->dtPeriod->SetValue(QDate(2024, 1, 19));
    w->cmdCancel->click();
    Settle();
    EXPECT_EQ(ChildWindow::Find(pr1PayStart::WindowName), nullptr);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT PeriodEndingDate FROM Control")).toString(),
              QStringLiteral("2024-01-05"));
}

TEST_F(PayStartTest, ProcessWithoutAPeriodDateRefuses) {
    pr1PayStart::Window* w = pr1PayStart::Open();
    // An empty QVariant clears the period picker.
    w->dtPeriod->SetValue(QVariant());
    w->cmdProcess->click();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Enter the period ending date.")});
    EXPECT_NE(ChildWindow::Find(pr1PayStart::WindowName), nullptr);
    // The refusal comes before any transaction is built.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM prTrans")).toInt(), 0);
}

TEST_F(PayStartTest, ProcessExplainsACheckDateBeforeThePeriodAndWritesNothing) {
    SetRun(QDate(2024, 1, 5), QDate(2024, 1, 8), 1, false);
    pr1PayStart::Window* w = pr1PayStart::Open();
    // A check date of 1/4 falls one day before the 1/5 period. The message gives both dates in ISO
    // form, and Control keeps its check date with the step still at 0.
    w->dtCheck->SetValue(QDate(2024, 1, 4));
    w->cmdProcess->click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(
        Shown()[0].startsWith("The check date 2024-01-04 is before the period ending date 2024-01-05"))
        << Shown()[0].toStdString();
    EXPECT_NE(ChildWindow::Find(pr1PayStart::WindowName), nullptr);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CheckDate FROM Control")).toString(),
              QStringLiteral("2024-01-08"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CycleStep FROM Control")).toInt(), 0);
}

TEST_F(PayStartTest, ProcessSavesTheRunAndBuildsItsTransactions) {
    SetRun(QDate(2024, 1, 5), QDate(2024, 1, 8), 1, false);
    const int paid = PaidEmployee();
    pr1PayStart::Window* w = pr1PayStart::Open();
    // Moving the period from 1/5 to 1/12 also moves the check from 1/8 to 1/15 and sets week 2.
    // Those are the values Control holds afterwards.
    w->dtPeriod->SetValue(QDate(2024, 1, 12));
    w->chkBiWeekly->setChecked(true);
    // DONE must be pressed for cmdProcess to return, so the press is arranged beforehand. The
    // summary is cleared so that only this run's text is checked.
    ClickDoneWhenOffered();
    OfferedSummary().clear();
    w->cmdProcess->click(); // returns once DONE is pressed
    Settle();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ChildWindow::Find(pr1PayStart::WindowName), nullptr);
    // The run's figures as the window said them beside DONE (no checks before the calculation).
    EXPECT_TRUE(OfferedSummary().startsWith(
        QStringLiteral("Payroll run started: 1 employee, 1 transaction, 0 checks, gross ")))
        << OfferedSummary().toStdString();
    EXPECT_TRUE(OfferedSummary().endsWith(QStringLiteral(", net 0.00."))) << OfferedSummary().toStdString();
    const auto control =
        db.Rows(QStringLiteral("SELECT PeriodEndingDate, CheckDate, CycleWeek, BiWeeklyFlag, "
                               "CycleStep, CycleStepDateStamp FROM Control"));
    ASSERT_EQ(control.size(), 1);
    EXPECT_EQ(control[0][0].toString(), QStringLiteral("2024-01-12"));
    EXPECT_EQ(control[0][1].toString(), QStringLiteral("2024-01-15"));
    EXPECT_EQ(control[0][2].toInt(), 2);
    EXPECT_EQ(control[0][3].toInt(), 1);
    // Step 1 and a stamp are recorded once the run starts.
    EXPECT_EQ(control[0][4].toInt(), 1);
    EXPECT_FALSE(control[0][5].isNull());
    // The one paid employee gets exactly one transaction.
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT count(*) FROM prTrans WHERE EmployeeNumber = ?"), {paid}).toInt(),
        1);
}

// Another program's step holds the run lock: the build is refused, the label names the holder
// instead of "Tolvar Locked ...", and nothing is built.
TEST_F(PayStartTest, AnotherProgramsRunLockIsShownInsteadOfBuilding) {
    SetRun(QDate(2024, 1, 5), QDate(2024, 1, 8), 1, false);
    PaidEmployee();
    // Writes a lock row for another machine and program, with Since set to the current UTC time in
    // ISO form.
    db.Exec(
        QStringLiteral("INSERT INTO RunLock (Id, UserName, HostName, MachineId, Program, ProcessId, "
                       "ProcessStart, Step, Since) VALUES (1, 'ann', 'payroll-2', 'other', 'tolvar', 42, 0, "
                       "'Calculate Payroll', ?)"),
        {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    // The window is built on the stack and Process is called directly, without opening it as a
    // child window.
    pr1PayProcess::Window process;
    // Process returns false when the build is refused.
    EXPECT_FALSE(process.Process());
    EXPECT_TRUE(
        process.Label1->text().startsWith(QStringLiteral("Payroll processing by ann on payroll-2 since ")))
        << process.Label1->text().toStdString();
    ASSERT_EQ(Shown().size(), 1);
    // The message the presenter showed and the label carry the same text.
    EXPECT_EQ(Shown()[0], process.Label1->text());
    // DONE is hidden when the window is built and shows after the refusal.
    EXPECT_FALSE(process.cmdDone->isHidden());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM prTrans")).toInt(), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CycleStep FROM Control")).toInt(), 0);
}

class PayCalcTest : public CycleWindowTest {
  protected:
    void StartedRun() {
        // Step 1 is the started run whose transactions the calculation reads.
        db.Exec(
            QStringLiteral("UPDATE Control SET PeriodEndingDate = '2024-03-15', CheckDate = '2024-03-18', "
                           "CycleWeek = 3, BiWeeklyFlag = 0, SeparateCompanyChecks = 0, CycleStep = 1"));
    }
    void Transaction(int employee, const char* rate, double hours) {
        // Each transaction is an hourly entry in company 1, department 1, check group 0. Amount
        // holds the rate given as text, converted to stored money form.
        db.Insert("prTrans", {{"EmployeeNumber", employee},
                              {"CompanyNumber", 1},
                              {"DepartmentNumber", 1},
                              {"CheckGroup", 0},
                              {"PayType", 1},
                              {"RateCode", QStringLiteral("H")},
                              {"Hours", hours},
                              {"Amount", Money::Parse(QString::fromLatin1(rate))->ToStored()}});
    }
};

TEST_F(PayCalcTest, CalculatesThroughTheWindowShowingItsPhasesAndProgress) {
    StartedRun();
    const int first = PaidEmployee();
    const int second = PaidEmployee();
    Transaction(first, "12.50", 40);
    Transaction(second, "10.00", 20);
    pr4PayCalc::Window* w = pr4PayCalc::Open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Calculate Payroll"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Ready to Process Payroll for 03/15/2024"));
    // Before PROCESS, both the progress bar and its label are hidden.
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
    EXPECT_FALSE(w->lblProgress->isVisibleTo(w));

    // What the operator sees at each move of the bar: the banner, the value and the maximum.
    QStringList seen;
    // Records the banner, value and maximum at every move of the bar, and checks that PROCESS and
    // Cancel stay hidden while it runs. Passing w as context ties the connection to the window's
    // life.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&seen, w](int value) {
        seen << QStringLiteral("%1 %2/%3").arg(w->Label2->text()).arg(value).arg(w->ProgressBar1->maximum());
        EXPECT_TRUE(w->ProgressBar1->isVisibleTo(w));
        EXPECT_FALSE(w->cmdProcess->isVisibleTo(w));
        EXPECT_FALSE(w->cmdCancel->isVisibleTo(w));
    });
    w->cmdProcess->click();
    Settle();

    // Each phase shows its start and its end; a row between only once a tenth of a second has
    // gone by since the last repaint.
    QStringList ends = seen;
    // A middle value such as 1/2 appears only when enough time has passed, so those entries are
    // dropped before comparing. Two transactions make the maximum 2.
    ends.removeIf([](const QString& s) { return s.endsWith(QLatin1String(" 1/2")); });
    EXPECT_EQ(ends, (QStringList{"Phase 1 of 2... 0/2", "Phase 1 of 2... 2/2", "Phase 2 of 2... 0/2",
                                 "Phase 2 of 2... 2/2"}))
        << seen.join(QLatin1Char('|')).toStdString();
    // Six entries at most: four phase ends plus at most one middle value in each phase.
    EXPECT_LE(seen.size(), 6);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(QLatin1Char('|')).toStdString();
    // The window ends with the run's figures (40 h at 12.50 and 20 h at 10.00); DONE closes it.
    ASSERT_EQ(ChildWindow::Find(pr4PayCalc::WindowName), w);
    // Gross 700.00 is 40 × 12.50 = 500.00 plus 20 × 10.00 = 200.00.
    EXPECT_TRUE(w->Label2->text().startsWith(
        QStringLiteral("Payroll calculated: 2 employees, 2 transactions, 2 checks, gross 700.00, net ")))
        << w->Label2->text().toStdString();
    // After the run, the Cancel button is relabeled DONE and shown again while the bar is hidden.
    EXPECT_EQ(w->cmdCancel->text(), QStringLiteral("DONE"));
    EXPECT_TRUE(w->cmdCancel->isVisibleTo(w));
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
    w->cmdCancel->click();
    Settle();
    EXPECT_EQ(ChildWindow::Find(pr4PayCalc::WindowName), nullptr);
    EXPECT_EQ(Step(), 3);
    // The first employee's check holds the 500.00 from 40 hours at 12.50.
    EXPECT_EQ(Money::FromStored(db.Scalar(
                  QStringLiteral("SELECT GrossRegular FROM prChecks WHERE EmployeeNumber = ?"), {first})),
              *Money::Parse(QStringLiteral("500.00")));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM prChecks")).toInt(), 2);
}

TEST_F(PayCalcTest, CancelCalculatesNothing) {
    StartedRun();
    Transaction(PaidEmployee(), "12.50", 40);
    // Cancel closes the window before any calculation, so the step stays 1 and no check is
    // written.
    pr4PayCalc::Open()->cmdCancel->click();
    Settle();
    EXPECT_EQ(ChildWindow::Find(pr4PayCalc::WindowName), nullptr);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM prChecks")).toInt(), 0);
}

TEST_F(PayCalcTest, RunFromTheGridReachesStepThreeWithItsStamp) {
    // Starts at step 0 with no stamp, so the only stamp seen later comes from this run.
    db.Exec(QStringLiteral("UPDATE Control SET CycleWeek = 1, CycleStep = 0, CycleStepDateStamp = NULL, "
                           "CheckDate = '2024-03-11'"));
    PaidEmployee();
    PayCycle* grid = OpenPayCycle();
    // Row 1 at step 0 opens pr1PayStart without a question.
    grid->findChild<QPushButton*>(QStringLiteral("grdCycle_Click_1"))->click();
    auto* start = static_cast<pr1PayStart::Window*>(ChildWindow::Find(pr1PayStart::WindowName));
    ASSERT_NE(start, nullptr);
    start->dtPeriod->SetValue(QDate(2024, 3, 15));
    ClickDoneWhenOffered();
    start->cmdProcess->click();
    Settle();
    // Closing the start window reactivates the grid, which now shows step 1 and the stamp in row
    // 1.
    EXPECT_EQ(grid->LoadedStep(), 1);
    EXPECT_FALSE(grid->grdCycle->item(0, PayCycle::ColStamp)->text().isEmpty());

    grid->findChild<QPushButton*>(QStringLiteral("grdCycle_Click_3"))->click();
    auto* calc = static_cast<pr4PayCalc::Window*>(ChildWindow::Find(pr4PayCalc::WindowName));
    ASSERT_NE(calc, nullptr);
    // PROCESS runs the calculation, and the button now labeled DONE closes the window.
    calc->cmdProcess->click();
    Settle();
    calc->cmdCancel->click(); // DONE
    Settle();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(grid->LoadedStep(), 3);
    const CycleControl::CycleState state = CycleControl::ReadCycleState(db.Connection());
    ASSERT_TRUE(state.stamp.isValid());
    // The stamp is compared with local time and must fall within the last minute.
    EXPECT_LE(state.stamp.secsTo(QDateTime::currentDateTime()), 60);
    // The stamp moves to row 3, and row 1's cell is blank again.
    EXPECT_EQ(grid->grdCycle->item(2, PayCycle::ColStamp)->text(), CycleControl::StampText(state.stamp));
    EXPECT_TRUE(grid->grdCycle->item(0, PayCycle::ColStamp)->text().isEmpty());
    // One check is written for the one paid employee.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM prChecks")).toInt(), 1);
}

// Each cycle window and its controls by the names other tools find them by, with their
// captions and labels.
TEST_F(CycleWindowTest, WindowsAndControlsCarryTheirNamesAndCaptions) {
    struct Control {
        const char* name;
        const char* text;            // the control's own caption; nullptr: none
        const char* label = nullptr; // its label in a form row
    };
    // Checks a window's object name and title, then each named control's caption and form label.
    auto check = [](QWidget* window, const char* name, const char* caption, std::vector<Control> controls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(window->objectName(), QLatin1String(name));
        EXPECT_EQ(window->windowTitle(), QLatin1String(caption));
        // Labels are looked up only in the first QFormLayout found in the window.
        const QFormLayout* form = window->findChild<QFormLayout*>();
        for (const Control& c : controls) {
            QWidget* w = window->findChild<QWidget*>(QLatin1String(c.name));
            ASSERT_NE(w, nullptr) << c.name;
            if (c.text) {
                EXPECT_EQ(w->property("text").toString(), QLatin1String(c.text)) << c.name;
            }
            if (c.label) {
                ASSERT_NE(form, nullptr);
                // labelForField returns the label paired with the field in its form row, or null
                // if the field has none.
                auto* label = qobject_cast<QLabel*>(form->labelForField(w));
                ASSERT_NE(label, nullptr) << c.name;
                EXPECT_EQ(label->text(), QLatin1String(c.label)) << c.name;
            }
        }
    };
    PayCycle* grid = OpenPayCycle();
    check(grid, "PayCycle", "Payroll Cycle", {{"grdCycle", nullptr}, {"Cmd", "EXIT"}});
    QStringList headers;
    // The grid has three columns, and each header is read in order.
    for (int c = 0; c < 3; ++c)
        headers << grid->grdCycle->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Payroll Step", "Date/Time", "Process"}));

    check(pr1PayStart::Open(), "pr1PayStart", "Start New Payroll Run",
          {{"dtPeriod", nullptr, "Period Ending:"},
           {"dtCheck", nullptr, "Date to Print on Checks:"},
           {"lstCycle", nullptr, "Cycle Week:"},
           {"chkBiWeekly", "Print Bi-Weekly Pay Checks"},
           {"cmdProcess", "PROCESS"},
           {"cmdCancel", "CANCEL"}});

    // Built directly rather than opened, like the lock test.
    pr1PayProcess::Window process;
    check(&process, "pr1PayProcess", "Processing Payroll Transactions",
          {{"Label1", "Tolvar Locked for Payroll Processing - Please Wait"}, {"cmdDone", "DONE"}});
    // DONE stays hidden until a run ends or is refused.
    EXPECT_TRUE(process.findChild<QPushButton*>(QStringLiteral("cmdDone"))->isHidden());

    check(pr4PayCalc::Open(), "pr4PayCalc", "Calculate Payroll",
          {{"Label2", nullptr},
           {"cmdProcess", "PROCESS"},
           {"cmdCancel", "Cancel"},
           {"lblProgress", "PROGRESS"}});
}
