// tolvar-cli run: the cycle grid's guards and questions from the command line.
#include "testkit/CliRunner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Result = CliResult;
Result Cli(const QTemporaryDir& dir, const QStringList& args) {
    return RunCli(dir, args);
}
} // namespace

TEST(CliRun, StartAndCalculateBehindTheGuards) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    const QStringList start{"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"};

    Result r = Cli(dir, {"run", "calc"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Start a new payroll cycle before running this step.")) << r.err.toStdString();

    r = Cli(dir, start);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("cycle week 1")) << r.out.toStdString();
    r = Cli(dir, {"run", "calc"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Cycle step 3.")) << r.out.toStdString();

    r = Cli(dir, {"run", "calc"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("This step has already be run and cannot be run again."));
    // After the calculation a new start asks first: refused without --yes, done with it.
    r = Cli(dir, start);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Do you want to continue?")) << r.err.toStdString();
    r = Cli(dir, QStringList{"--yes"} + start + QStringList{"--week", "2", "--biweekly"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("cycle week 2, bi-weekly")) << r.out.toStdString();
    EXPECT_TRUE(Cli(dir, {"status"}).out.contains("Cycle step: 1"));

    EXPECT_EQ(Cli(dir, {"run", "start", "--period", "2026-02-30", "--check-date", "2026-03-09"}).status, 2);
    EXPECT_EQ(Cli(dir, QStringList(start) << "--week"
                                          << "6")
                  .status,
              2);
}
