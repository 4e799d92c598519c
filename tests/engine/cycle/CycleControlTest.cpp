/*
 * Tests the payroll cycle's step guards and step bookkeeping. RowGuard is checked for every menu
 * row at every step 0-7 against a table of expected outcomes. The confirming questions of the
 * start, recalculate and reprint rows are compared word for word. SetCycleStep, ReadCycleState and
 * ResetFinishedCycle are run against a test database to check the step and its stamp in the
 * Control table. Guards only return a refusal or a list of questions, and the first test confirms
 * that nothing is shown while they run.
 */
#include "engine/cycle/CycleControl.h"
#include "CycleFixture.h"

#include <gtest/gtest.h>

using namespace CycleControl;

namespace {
// What a row does at each step 0-7: 'a' runs without a word, 'r' refuses, 'q' runs after one
// question answered Yes, 'Q' after two.
struct RowCase {
    int row;
    const char* byStep;
};
// Each string is indexed by step, so byStep[step] is the outcome at that step; for example
// CalculatePayroll "raaqqrrr" refuses at 0, runs freely at 1 and 2, asks once at 3 and 4, and
// refuses from 5 on.
const RowCase RowCases[] = {
    {Row::StartNewCycle, "aaqQQQQQ"},    {Row::DisplayTransactionList, "raarrrrr"},
    {Row::CalculatePayroll, "raaqqrrr"}, {Row::DisplayInitialRegister, "rrraarrr"},
    {Row::PrintChecks, "rrraaqqr"},      {Row::DisplayFinalRegister, "rrrrraaa"},
    {Row::UpdateFiles, "rrrrraar"},
};

// The refusal each row gives at a step.
QString RefusalText(int row, int step) {
    // Only refusing steps reach this, so each branch only has to tell an early refusal from a late
    // one; for PrintChecks, steps 0-2 get the early text and step 7 the late one.
    switch (row) {
    case Row::DisplayTransactionList:
        return step == 0 ? "There are no transactions to display until the payroll cycle has been started."
                         : "This step cannot be run at this once payroll has been calculated.";
    case Row::CalculatePayroll:
        return step == 0 ? "Start a new payroll cycle before running this step."
                         : "This step has already be run and cannot be run again.";
    case Row::DisplayInitialRegister:
        return step < 3
                   ? "Initial Payroll Register cannot be displayed until the payroll has been calculated."
                   : "Initial Payroll Register cannot be displayed once checks have been printed.";
    case Row::PrintChecks:
        return step < 3 ? "Checks cannot be printed until the payroll has been calculated."
                        : "Checks cannot be printed/reprinted once the payroll files have been updated.";
    case Row::DisplayFinalRegister:
        return "Final Payroll Register cannot be displayed until the checks have been printed.";
    case Row::UpdateFiles:
        return step < 5 ? "Payroll files cannot be updated unless checks have been printed."
                        : "Payroll files have already been updated.";
    }
    // No row of RowCases reaches this, since every row that can refuse has its own case.
    return {};
}
} // namespace

TEST(CycleControl, EveryRowAtEveryStep) {
    TestDatabase db;
    for (const RowCase& c : RowCases) {
        for (int step = 0; step <= 7; ++step) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << " step " << step);
            const char kind = c.byStep[step];
            // A refused guard must carry no questions, and a runnable guard's question count is
            // how many Yes answers the row needs.
            const Guard guard = RowGuard(c.row, step);
            if (kind == 'r') {
                EXPECT_TRUE(guard.refused);
                EXPECT_EQ(guard.refusal, RefusalText(c.row, step));
                // Only the transaction list refused at step 0 carries its own title; every other
                // refusal uses Caption.
                EXPECT_EQ(guard.title,
                          c.row == Row::DisplayTransactionList && step == 0 ? "Tolvar" : Caption);
                EXPECT_TRUE(guard.questions.isEmpty());
            } else {
                EXPECT_FALSE(guard.refused);
                EXPECT_EQ(guard.questions.size(), kind == 'a' ? 0 : kind == 'q' ? 1 : 2);
            }
        }
    }
    // A row number past the last row is refused rather than run.
    EXPECT_TRUE(RowGuard(8, 3).refused);
    // Nothing was shown after 56 guard calls, so the caller alone presents refusals and questions.
    EXPECT_TRUE(db.Presenter().shown.isEmpty()); // a guard shows and asks nothing itself
}

TEST(CycleControl, QuestionsOfTheStartAndTheReprint) {
    const QString reset = "Do you want to continue?\r\nRunning this step will reset the payroll cycle.";
    const QString restart =
        "Do you want to re-start the Payroll Cycle?\r\nRunning this step again will delete "
        "any transaction changes you may have made.";
    // Step 3 or more: both questions in turn; step 2 only the re-start question.
    EXPECT_EQ(StartNewCycleGuard(3).questions, QStringList({reset, restart}));
    // From step 3 the reset question comes before the re-start question, and the order of the list
    // is compared.
    EXPECT_EQ(StartNewCycleGuard(5).questions, QStringList({reset, restart}));
    EXPECT_EQ(StartNewCycleGuard(2).questions, QStringList({restart}));
    EXPECT_EQ(PrintChecksGuard(6).questions,
              QStringList({"Do you want to re-print them?\r\nChecks have been printed already."}));
    // Only steps 3 and 4 ask, which matches the 'q' entries of CalculatePayroll in the table.
    for (int step : {3, 4})
        EXPECT_EQ(CalculatePayrollGuard(step).questions,
                  QStringList({"Calculate the payroll again?\r\nThe checks will be rebuilt from the current "
                               "transactions."}));
}

TEST(CycleControl, SetStepWritesTheStampAndTheCloseResetsAFinishedRun) {
    TestDatabase db;
    EXPECT_EQ(ReadCycleState(db.Connection()).step, 0);
    // A fresh database has step 0 and no stamp, and StampRow gives 0 in that case.
    EXPECT_EQ(StampRow(ReadCycleState(db.Connection())), 0); // no stamp, no row
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    SetCycleStep(db.Connection(), Step::FilesUpdated);
    const CycleState state = ReadCycleState(db.Connection());
    EXPECT_EQ(state.step, 7);
    ASSERT_TRUE(state.stamp.isValid());
    EXPECT_GE(state.stamp, before);
    // Once the stamp is valid, StampRow gives the step itself, here 7.
    EXPECT_EQ(StampRow(state), 7);
    // The format is month/day/two-digit year and 24-hour time: 5 March 2024 at 14:07 gives
    // "03/05/24 14:07".
    EXPECT_EQ(StampText(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), "03/05/24 14:07");

    // Closing at step 6 changes nothing; at 7 the run goes back to 0 with the stamp kept.
    const QVariant stamp = db.Scalar("SELECT CycleStepDateStamp FROM Control");
    // The reset depends on the step passed in, not on the stored step: with 6 it returns false
    // even though Control holds 7.
    EXPECT_FALSE(ResetFinishedCycle(db.Connection(), 6));
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 7);
    EXPECT_TRUE(ResetFinishedCycle(db.Connection(), 7));
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT CycleStepDateStamp FROM Control"), stamp);
    // The display rows record their steps.
    EXPECT_EQ(StepRecordedByRow(Row::DisplayTransactionList), 2);
    EXPECT_EQ(StepRecordedByRow(Row::DisplayInitialRegister), 4);
    EXPECT_EQ(StepRecordedByRow(Row::DisplayFinalRegister), 6);
    // A row that records no step gives 0.
    EXPECT_EQ(StepRecordedByRow(Row::CalculatePayroll), 0);
}

TEST(CycleControl, SetStepWithoutAControlRowRaises) {
    TestDatabase db;
    // Without a Control row there is nothing for SetCycleStep to update, and it throws TolvarError
    // instead of carrying on.
    db.Exec("DELETE FROM Control");
    EXPECT_THROW(SetCycleStep(db.Connection(), 1), TolvarError);
}
