// The cycle grid: each row's guard and questions with the step loaded at activation, what the
// row then opens or records, the stamp of the current step, and the reset on closing.
#include "windows/cycle/PayCycle.h"
#include "CycleWindowFixture.h"
#include "engine/core/LogError.h"
#include "engine/core/ReportSink.h"
#include "engine/reports/clsReport.h"
#include "windows/reports/rptMaster.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Row 1 asks this before restarting a run that has moved past step 1. Each case's expected list
// holds these texts after LogError::BuildMessage, in the form the message box receives them.
const QString Restart =
    QStringLiteral("Do you want to re-start the Payroll Cycle?\r\n"
                   "Running this step again will delete any transaction changes you may have made.");
// Row 1 asks this first from step 3 on. A No stops it before Restart is asked, as the step 5 case
// shows.
const QString Reset =
    QStringLiteral("Do you want to continue?\r\nRunning this step will reset the payroll cycle.");
// Row 3 asks this at steps 3 and 4. No leaves pr4PayCalc closed and Yes opens it.
const QString Recalculate = QStringLiteral(
    "Calculate the payroll again?\r\nThe checks will be rebuilt from the current transactions.");
// Row 5 asks this at step 6. No opens nothing and Yes opens pr5PrintChecks again.
const QString Reprint = QStringLiteral("Do you want to re-print them?\r\nChecks have been printed already.");

// The report viewers open.
QList<rptMaster*> Viewers() {
    // Searches all application widgets, not only top-level ones, so a viewer parented to another
    // window is counted too.
    QList<rptMaster*> viewers;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<rptMaster*>(w)) viewers << v;
    return viewers;
}
} // namespace

class PayCycleTest : public CycleWindowTest {
  protected:
    // The step and optional stamp are written to Control before the grid opens, so the grid's
    // activation loads that step. A step written after opening reaches the guards only at the next
    // activation.
    PayCycle* OpenGrid(int step, const QVariant& stamp = QVariant()) {
        SetStep(step, stamp);
        return OpenPayCycle();
    }
    void Click(PayCycle* grid, int row) {
        // Buttons are named grdCycle_Click_N with N counting rows from 1, so row 3 clicks
        // grdCycle_Click_3.
        grid->findChild<QPushButton*>(QStringLiteral("grdCycle_Click_%1").arg(row))->click();
    }
    static QString StampIn(PayCycle* grid, int row) {
        // Converts the 1-based row to the table's 0-based index: row 3 reads item(2, ColStamp).
        return grid->grdCycle->item(row - 1, PayCycle::ColStamp)->text();
    }
};

TEST_F(PayCycleTest, GridShowsTheSevenStepsWithAButtonEach) {
    PayCycle* grid = OpenGrid(0);
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Payroll Cycle"));
    ASSERT_EQ(grid->grdCycle->rowCount(), 7);
    EXPECT_EQ(grid->grdCycle->item(0, 0)->text(), QStringLiteral("Start New Payroll Cycle"));
    EXPECT_EQ(grid->grdCycle->item(6, 0)->text(), QStringLiteral("Update Payroll Files"));
    // The seven buttons are numbered 1 through 7, the same as the rows. ASSERT_NE ends the test
    // before a missing button is read.
    for (int row = 1; row <= 7; ++row) {
        auto* click = grid->findChild<QPushButton*>(QStringLiteral("grdCycle_Click_%1").arg(row));
        ASSERT_NE(click, nullptr) << row;
        EXPECT_EQ(click->text(), QStringLiteral("CLICK"));
    }
    EXPECT_EQ(grid->Cmd->text(), QStringLiteral("EXIT"));
}

TEST_F(PayCycleTest, RowsGoThroughTheirGuardsAndQuestions) {
    // Each row at a step: the answers given to its questions, the messages it shows, and the
    // window it opens ("" none). Rows 5 and 7 have no step window yet and say so.
    const struct {
        int step, row;
        QList<int> answers;
        QStringList shown;
        const char* opens;
    } cases[] = {
        {0, 1, {}, {}, "pr1PayStart"},
        {1, 1, {}, {}, "pr1PayStart"},
        {2, 1, {MsgAnswer::Yes}, {Restart}, "pr1PayStart"},
        {2, 1, {MsgAnswer::No}, {Restart}, ""},
        {3, 1, {MsgAnswer::Yes, MsgAnswer::Yes}, {Reset, Restart}, "pr1PayStart"},
        {5, 1, {MsgAnswer::No}, {Reset}, ""},
        {0, 2, {}, {"There are no transactions to display until the payroll cycle has been started."}, ""},
        {3, 2, {}, {"This step cannot be run at this once payroll has been calculated."}, ""},
        {0, 3, {}, {"Start a new payroll cycle before running this step."}, ""},
        {1, 3, {}, {}, "pr4PayCalc"},
        {2, 3, {}, {}, "pr4PayCalc"},
        {3, 3, {MsgAnswer::No}, {Recalculate}, ""},
        {4, 3, {MsgAnswer::Yes}, {Recalculate}, "pr4PayCalc"},
        {5, 3, {}, {"This step has already be run and cannot be run again."}, ""},
        {2,
         4,
         {},
         {"Initial Payroll Register cannot be displayed until the payroll has been calculated."},
         ""},
        {5, 4, {}, {"Initial Payroll Register cannot be displayed once checks have been printed."}, ""},
        {2, 5, {}, {"Checks cannot be printed until the payroll has been calculated."}, ""},
        {3, 5, {}, {}, "pr5PrintChecks"},
        {6, 5, {MsgAnswer::No}, {Reprint}, ""},
        {6, 5, {MsgAnswer::Yes}, {Reprint}, "pr5PrintChecks"},
        {7, 5, {}, {"Checks cannot be printed/reprinted once the payroll files have been updated."}, ""},
        {4, 6, {}, {"Final Payroll Register cannot be displayed until the checks have been printed."}, ""},
        {4, 7, {}, {"Payroll files cannot be updated unless checks have been printed."}, ""},
        {5, 7, {}, {}, "pr7PayUpdate"},
        {7, 7, {}, {"Payroll files have already been updated."}, ""},
    };
    // Each case opens a grid at its own step and queues the presenter's answers, which are used in
    // order, one per question.
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("step %1 row %2").arg(c.step).arg(c.row).toStdString());
        PayCycle* grid = OpenGrid(c.step);
        // Clearing after opening drops anything the grid showed while opening, so only the click's
        // messages are compared.
        db.Presenter().shown.clear();
        db.Presenter().answers = c.answers;
        Click(grid, c.row);
        QStringList expected; // as the message box gets them
        for (const QString& text : c.shown)
            expected << LogError::BuildMessage(text, nullptr);
        EXPECT_EQ(Shown(), expected);
        // Every step window is checked both ways: the expected one is open and the other three are
        // not. When opens is "" none may be open.
        for (const char* name : {"pr1PayStart", "pr4PayCalc", "pr5PrintChecks", "pr7PayUpdate"})
            EXPECT_EQ(ChildWindow::Find(QLatin1String(name)) != nullptr, qstrcmp(name, c.opens) == 0) << name;
        EXPECT_EQ(Step(), c.step); // only the step windows and the display rows move it
        // Closing all child windows and settling the event loop keeps one case's window from being
        // found in the next case.
        ChildWindow::CloseAll();
        Settle();
    }
}

TEST_F(PayCycleTest, GuardsUseTheStepLoadedAtActivation) {
    PayCycle* grid = OpenGrid(1);
    // Only Control changes here. The grid still holds step 1, so row 3 opens pr4PayCalc without
    // the step-3 Recalculate question.
    SetStep(3); // changed behind the grid's back
    Click(grid, 3);
    EXPECT_NE(ChildWindow::Find(QStringLiteral("pr4PayCalc")), nullptr);
    // Unloading the step window and settling lets its close reactivate the grid, which reloads the
    // step.
    ChildWindow::Find(QStringLiteral("pr4PayCalc"))->Unload();
    Settle();
    // The step window closing activates the grid again: the guard now sees step 3.
    EXPECT_EQ(grid->LoadedStep(), 3);
    db.Presenter().shown.clear();
    db.Presenter().answers = {MsgAnswer::No};
    Click(grid, 3);
    EXPECT_EQ(Shown(), QStringList{LogError::BuildMessage(Recalculate, nullptr)});
}

TEST_F(PayCycleTest, StampShowsOnlyInTheRowOfTheStep) {
    // The stored stamp 2024-03-05 14:07:31 shows as 03/05/24 14:07. That is month/day/two-digit
    // year and hours:minutes, with the seconds dropped.
    PayCycle* grid = OpenGrid(3, QStringLiteral("2024-03-05 14:07:31"));
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(StampIn(grid, row), row == 3 ? QStringLiteral("03/05/24 14:07") : QString()) << row;
    SetStep(5); // a step with no stamp shows none anywhere
    // Calling Form_Activate directly reloads the step the same way a real activation does.
    grid->Form_Activate();
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(StampIn(grid, row), QString()) << row;
}

TEST_F(PayCycleTest, DisplayRowsRunTheirReportAndRecordTheirStep) {
    const struct {
        int step, row, recorded;
    } cases[] = {{1, 2, 2}, {2, 2, 2}, {3, 4, 4}, {4, 4, 4}, {5, 6, 6}, {7, 6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("step %1 row %2").arg(c.step).arg(c.row).toStdString());
        PayCycle* grid = OpenGrid(c.step);
        db.Presenter().shown.clear();
        Click(grid, c.row);
        const QList<rptMaster*> viewers = Viewers();
        // Exactly one viewer must exist, so each case removes its viewer before the next case
        // opens one.
        ASSERT_EQ(viewers.size(), 1);
        EXPECT_GT(viewers.first()->findChild<QListWidget*>(QStringLiteral("lstView"))->count(), 0);
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Step(), c.recorded);
        // The grid shows the new step at once, with its stamp.
        EXPECT_EQ(grid->LoadedStep(), c.recorded);
        EXPECT_FALSE(StampIn(grid, c.recorded).isEmpty());
        grid->Unload();
        // The viewer is deleted on its own because unloading the grid leaves it among the
        // application's widgets, where Viewers() would find it again.
        delete viewers.first();
        Settle();
    }
}

TEST_F(PayCycleTest, FinalRegisterAfterTheUpdateReopensTheUpdateRow) {
    PayCycle* grid = OpenGrid(7);
    // From step 7, row 6 moves the step back to 6. Row 7's "already been updated" guard then no
    // longer refuses.
    Click(grid, 6);
    EXPECT_EQ(Step(), 6);
    db.Presenter().shown.clear();
    Click(grid, 7); // allowed again at step 6
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_NE(ChildWindow::Find(QStringLiteral("pr7PayUpdate")), nullptr);
}

TEST_F(PayCycleTest, ClosingAFinishedRunResetsTheStepKeepingTheStamp) {
    // EXIT resets only step 7, to 0. Step 6 and step 0 stay as they are, and in all three cases
    // the stamp stays as written.
    const struct { int step, after; } cases[] = {{7, 0}, {6, 6}, {0, 0}};
    for (const auto& c : cases) {
        PayCycle* grid = OpenGrid(c.step, QStringLiteral("2024-03-05 14:07:00"));
        grid->Cmd->click();
        Settle();
        EXPECT_EQ(ChildWindow::Find(PayCycle::WindowName), nullptr);
        EXPECT_EQ(Step(), c.after) << c.step;
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CycleStepDateStamp FROM Control")).toString(),
                  QStringLiteral("2024-03-05 14:07:00"));
    }
}

TEST_F(PayCycleTest, TransactionListOpensInTheProgramsViewer) {
    PayCycle* grid = OpenGrid(1);
    Click(grid, 2);
    rptMaster* viewer = nullptr;
    // Only top-level widgets are searched, so finding the viewer also shows that it is its own
    // window. The last viewer found is kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<rptMaster*>(w)) viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_GT(viewer->findChild<QListWidget*>(QStringLiteral("lstView"))->count(), 0);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(grid->LoadedStep(), 2);
    viewer->close();
    Settle();
}

TEST_F(PayCycleTest, TheDirectDepositFileButtonServesPrintedChecksNotYetPosted) {
    PayCycle* grid = OpenGrid(3);
    // The same grid is reactivated at each step. The ACH file button is enabled only at steps 5
    // and 6.
    for (int step = 0; step <= 7; ++step) {
        SetStep(step);
        grid->Form_Activate();
        EXPECT_EQ(grid->cmdAchFile->isEnabled(), step == 5 || step == 6) << step;
    }
}
