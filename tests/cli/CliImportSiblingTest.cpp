// tolvar-cli import-sibling on the demo database and its sample Brenmar database.
#include "testkit/CliRunner.h"
#include "testkit/TestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every RunCli call works in the same temporary folder, so each step sees the database as the
// steps before it left it.
TEST(TolvarCliImportSibling, DuplicatesQuestionsAndRefusals) {
    QTemporaryDir dir;
    const CliResult made = RunCli(dir, {"init", "--demo"});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // On a server, the sample is created by name as a bare file; locally, init --demo already put
    // it in the data folder.
    const QString sibling = dir.filePath(TestServer::Active() ? "brenmar.db" : "payroll/brenmar.db");
    if (TestServer::Active()) {
        // A server's demo has no data folder to put the sample in: it is asked for by name.
        const CliResult sample = RunCli(dir, {"sibling-sample", sibling});
        ASSERT_EQ(sample.status, 0) << sample.err.toStdString();
        EXPECT_EQ(sample.out, "Created the sample Brenmar database " + sibling + "\n");
    } else {
        EXPECT_TRUE(made.out.contains("sample Brenmar database")) << made.out.toStdString();
    }

    const CliResult companies = RunCli(dir, {"import-sibling", "companies", "--from", sibling});
    EXPECT_EQ(companies.status, 0) << companies.err.toStdString();
    // Of the three companies read, two match existing ones and are skipped.
    EXPECT_EQ(companies.out, "Company (1) not added.  Would have been a duplicate.\n"
                             "Company (2) not added.  Would have been a duplicate.\n"
                             "Done: 1 added, 0 updated, 2 not added.\n");

    // Clearing asks with how many rows go; without --yes that refuses.
    const CliResult asked = RunCli(dir, {"import-sibling", "departments", "--clear", "--from", sibling});
    // Status 2 is a question refused for want of --yes.
    EXPECT_EQ(asked.status, 2);
    EXPECT_TRUE(asked.err.contains("The Brenmar database has 4 buildings to copy as departments. Clear All "
                                   "Existing Records will delete 4 departments (of 6 here)"))
        << asked.err.toStdString();
    // The question also names departments by number, here one numbered 020.
    EXPECT_TRUE(asked.err.contains("Department #020")) << asked.err.toStdString();
    const CliResult cleared =
        RunCli(dir, {"--yes", "import-sibling", "departments", "--clear", "--from", sibling});
    EXPECT_EQ(cleared.status, 0) << cleared.err.toStdString();
    // Of the 6 departments, the 4 that the Brenmar database lacks are deleted; 2 of the 4
    // buildings then update the 2 that remain, and 2 are added.
    EXPECT_EQ(cleared.out, "Done: 2 added, 2 updated, 0 not added. 4 departments the Brenmar database does "
                           "not have deleted first.\n");

    const CliResult both = RunCli(dir, {"import-sibling", "companies", "--replace", "--clear"});
    // Asking to both replace and clear is refused with status 2 as well.
    EXPECT_EQ(both.status, 2);
    const CliResult noSetting = RunCli(dir, {"import-sibling", "companies"});
    // With no --from and no input database set, the command fails with status 1 and this message.
    EXPECT_EQ(noSetting.status, 1);
    EXPECT_EQ(noSetting.err.trimmed(), "Invalid Input Database");
}
