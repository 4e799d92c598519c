/*
 * Checks ShowError and LogError: the text and title handed to the presenter, and the row, if any,
 * written to the "Error Log" table. TestDatabase opens a database and installs a scripted
 * presenter. The presenter's shown list records each message, and its answers list supplies the
 * replies. TV_PROC names the current procedure for the span of a function, and one test checks
 * that the name and trace depth come back after a throw. The last test swaps the presenter by hand
 * and restores the old one, since it opens no database.
 */
#include "engine/core/LogError.h"

#include "testkit/TestDatabase.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace {
// Names itself with TV_PROC before throwing, so the error carries this procedure and a line, which
// both the message and the log row report.
void Raise3265() {
    TV_PROC("TolvarGlobal_GetCompanies");
    throw TolvarError(3265, "Item not found in this collection.");
}

// Its own TV_PROC is active when ShowError runs, yet the message names the thrower's procedure,
// taken from the error.
void Handler() {
    TV_PROC("Companies_Form_Load");
    try {
        Raise3265();
    } catch (const TolvarError& e) {
        ShowError("Error while reading Companies table: ", MsgStyle::Critical, LogError::CurrentProc(), &e);
    }
}
} // namespace

TEST(LogError, PlainNoticeShowsTextAloneAndWritesNoRow) {
    TestDatabase db;
    // Style 0 is a plain notice: ShowError returns 1, shows the text alone with the third argument
    // as its title, and writes no row.
    EXPECT_EQ(ShowError("Invalid Input Database", 0, "Get Records"), 1);
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].text, "Invalid Input Database");
    EXPECT_EQ(db.Presenter().shown[0].title, "Get Records");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM \"Error Log\"").toInt(), 0);
}

TEST(LogError, CriticalMessageNamesTheFailingProcedureAndLineAndIsLogged) {
    TestDatabase db;
    // Set first so the test can check that Handler's throw and catch leave the current procedure
    // and trace depth as they were.
    LogError::SetCurrentProc("frmMain");
    const int depth = LogError::TraceDepth();
    Handler();
    EXPECT_EQ(LogError::CurrentProc(), "frmMain");
    EXPECT_EQ(LogError::TraceDepth(), depth);
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    const QString text = db.Presenter().shown[0].text;
    // The error's details stand on their own lines below the message.
    EXPECT_TRUE(text.startsWith("Error while reading Companies table: \n\nError 3265 'Item not found in this "
                                "collection.' occurred in TolvarGlobal_GetCompanies at line "))
        << text.toStdString();
    // The line number is followed by a full stop.
    EXPECT_TRUE(text.endsWith(".")) << text.toStdString();
    const auto rows =
        db.Rows("SELECT \"Module/Procedure\", \"Line Number\", \"Error Number\", Result, UserID, "
                "\"Application Name\", \"Runtime Error Message\" FROM \"Error Log\"");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "TolvarGlobal_GetCompanies");
    // The row's line number is positive.
    EXPECT_GT(rows[0][1].toInt(), 0);
    EXPECT_EQ(rows[0][2].toInt(), 3265);
    // Result holds the answer to the message, here 1.
    EXPECT_EQ(rows[0][3].toInt(), 1);
    // A server's log is shared by the clerks of several computers: its rows name the computer too.
    EXPECT_EQ(rows[0][4].toString(), db.OnServer() ? QStringLiteral("tester@") + QSysInfo::machineHostName()
                                                   : QStringLiteral("tester"));
    EXPECT_EQ(rows[0][5].toString(), "Tolvar");
    // The runtime message is stored as the error gave it, apart from the caller's text.
    EXPECT_EQ(rows[0][6].toString(), "Item not found in this collection.");
}

TEST(LogError, ErrorWithoutLineEndsWithTheProcedureName) {
    // A default source_location carries no line, so the message omits " at line ". It ends with
    // the error's procedure when the error has one, otherwise with the current one. No database is
    // needed, since BuildMessage only composes text.
    const TolvarError e(3021, "No current record.", std::source_location());
    const QString text = LogError::BuildMessage("Failed: ", &e);
    EXPECT_TRUE(
        text.endsWith("occurred in " + (e.Proc().isEmpty() ? LogError::CurrentProc() : e.Proc()) + "."))
        << text.toStdString();
    EXPECT_FALSE(text.contains(" at line "));
}

TEST(LogError, ConfirmationAnsweredNoIsLoggedWithItsAnswer) {
    TestDatabase db;
    db.Presenter().answers = {MsgAnswer::No};
    // A yes/no critical message is logged even when answered. Result stores No as 7, and the error
    // number is 0 because no error was passed.
    EXPECT_EQ(ShowError("Delete it?", MsgStyle::CriticalYesNo, "Payroll"), MsgAnswer::No);
    const auto rows = db.Rows("SELECT Result, \"Error Number\" FROM \"Error Log\"");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_EQ(rows[0][1].toInt(), 0);
}

TEST(LogError, MessagesKeepTheirLinesAndLoseOtherControlCharacters) {
    TestDatabase db;
    const TolvarError e(3000, "disk\tI/O\r\nerror");
    ShowError("Save failed.\r\nTry again.", MsgStyle::Critical, "Payroll", &e);
    // \r\n becomes \n, the tab and the other control characters in the error text are dropped, and
    // a blank line separates the message from the error details.
    const QString shown = db.Presenter().shown[0].text;
    EXPECT_FALSE(shown.contains('\t'));
    EXPECT_FALSE(shown.contains('\r'));
    EXPECT_TRUE(shown.startsWith("Save failed.\nTry again.\n\nError 3000 'diskI/Oerror'"))
        << shown.toStdString();
    // The error log keeps the message on one line, its lines still apart.
    const QString logged = db.Scalar("SELECT \"Application Message\" FROM \"Error Log\"").toString();
    // In the log, each line break becomes one space.
    EXPECT_FALSE(logged.contains('\n'));
    EXPECT_TRUE(logged.startsWith("Save failed. Try again. Error 3000 'diskI/Oerror'"))
        << logged.toStdString();
}

// On the log's one line the caller's text and the error's details stay apart: a separator
// follows a text without its own.
TEST(LogError, LoggedMessageSeparatesTheTextFromTheError) {
    TestDatabase db;
    const TolvarError e(3000, "disk trouble");
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {{"Payroll Process Error", "Payroll Process Error: Error 3000 'disk trouble' occurred in "},
                 {"Error while reading Companies table: ", "Error while reading Companies table: Error 3000"},
                 {"Could not save.", "Could not save. Error 3000"}};
    for (const auto& c : cases) {
        // Clears the table so that Scalar reads only this case's row.
        db.Exec("DELETE FROM \"Error Log\"");
        ShowError(c.text, MsgStyle::Critical, "Payroll", &e);
        const QString logged = db.Scalar("SELECT \"Application Message\" FROM \"Error Log\"").toString();
        EXPECT_TRUE(logged.startsWith(c.logged)) << logged.toStdString();
    }
}

TEST(LogError, LogFailureIsSilentWhenNoDatabaseIsOpen) {
    // No TestDatabase here, so no database is open. The failed log write neither throws nor shows
    // a second message, and exactly one message is shown.
    ScriptedPresenter presenter;
    Presenter* old = LogError::SetPresenter(&presenter);
    EXPECT_EQ(ShowError("Error openning PR Database (/x/tolvar.db): 3044", 16, "Payroll"), 1);
    // Restores the previous presenter so later tests keep theirs.
    LogError::SetPresenter(old);
    EXPECT_EQ(presenter.shown.size(), 1);
}
