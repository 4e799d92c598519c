// tolvar-cli as a script would use it: exit status, one-line messages, files.
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"
#include "testkit/CliRunner.h"
#include "testkit/PdfText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Result = CliResult;

// Each test gets a fresh temporary folder; every CLI run and every written file uses that folder,
// so tests share nothing.
class TolvarCli : public ::testing::Test {
  protected:
    QTemporaryDir dir;

    Result Run(const QStringList& args) { return RunCli(dir, args); }
    QString Database() const { return dir.filePath("payroll/tolvar.db"); }
    // The file is flushed and closed by QFile's destructor as the method returns, before the
    // caller hands the path to the CLI. A failed open is recorded but does not stop the test.
    QString Write(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
};

} // namespace

// --version prints exactly two lines: a three-part program version, then the schema upgrade. An
// extra argument is a usage error, status 2.
TEST_F(TolvarCli, VersionNamesTheSchemaUpgradeThatInitWrites) {
    const Result version = Run({"--version"});
    ASSERT_EQ(version.status, 0) << version.err.toStdString();
    const QStringList lines = version.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << version.out.toStdString();
    EXPECT_TRUE(QRegularExpression("^tolvar-cli \\d+\\.\\d+\\.\\d+$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    // The database is made only after the version is printed, so the second line is checked
    // against the schema version this build's init actually stores.
    ASSERT_EQ(Run({"init"}).status, 0);
    clsConnection made;
    ASSERT_EQ(made.OpenDB(QString(), CliDatabase(dir), clsConnection::ModeRead), 0);
    EXPECT_EQ(lines[1], QString("Database schema upgrade %1").arg(Schema::StoredVersion(made)));
    made.CloseDB();
    EXPECT_EQ(Run({"--version", "extra"}).status, 2);
}

TEST_F(TolvarCli, FileOnly_InitDemoThenRefusesASecondInitLeavingTheFileAsItWas) {
    const Result made = Run({"init", "--demo", "--employees", "25"});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const Result employees = Run({"export", "Employee"});
    EXPECT_EQ(employees.status, 0);
    // The export ends each line with CRLF. With --employees 25 that is one header line plus 12 +
    // 25 rows, 38 line ends.
    EXPECT_EQ(employees.out.count("\r\n"), 1 + 12 + 25);
    // This keeps the file's bytes from before the second init, to prove the refused init changed
    // nothing at all in it.
    const QByteArray before = [&] {
        QFile f(Database());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const Result again = Run({"init", "--demo"});
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.err.contains("exists already")) << again.err.toStdString();
    QFile f(Database());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

// Both misuses are refused before anything is written, so no database file appears.
TEST_F(TolvarCli, InitRefusesEmployeesWithoutDemoOrANumber) {
    EXPECT_EQ(Run({"init", "--employees", "5"}).status, 2);
    EXPECT_EQ(Run({"init", "--demo", "--employees", "many"}).status, 2);
    EXPECT_FALSE(QFileInfo::exists(Database()));
}

TEST_F(TolvarCli, ExportToAFileAndImportBack) {
    ASSERT_EQ(Run({"init", "--demo"}).status, 0);
    const QString file = dir.filePath("rates.csv");
    // The lowercase table name is accepted; the import below uses the usual spelling.
    const Result exported = Run({"export", "payrates", file});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // --replace adds the 20 rows of the exported demo rates. Exporting again then gives the same
    // bytes as the file, so the round trip loses nothing.
    const Result replaced = Run({"import", "PayRates", file, "--replace"});
    EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.startsWith("Added 20 rows to PayRates")) << replaced.out.toStdString();
    const Result after = Run({"export", "PayRates"});
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.out.toUtf8(), f.readAll());
}

TEST_F(TolvarCli, RefusalsAndErrorsExitWithTheirStatusAndOneLine) {
    ASSERT_EQ(Run({"init"}).status, 0);
    const QString bad = Write("bad.csv", "EmployeeID,HireDate\nA,2026-01-01\nB,yesterday\n");
    const QString transactions = Write("trans.csv", "EmployeeNumber,PayType,Amount\n1,1,10\n");
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    // A missing file exits 1; usage mistakes, unknown tables and refusals exit 2. prTrans is
    // refused because init started no payroll run.
    const QList<Case> cases{
        {{"import", "Employee", bad}, 2, "Line 3, column HireDate"},
        {{"import", "Nothing", bad}, 2, "Unknown table"},
        {{"import", "Employee", dir.filePath("missing.csv")}, 1, "missing.csv"},
        {{"import", "Employee"}, 2, "usage"},
        {{"export"}, 2, "usage"},
        {{"export", "Accounts"}, 2, "Unknown table"},
        {{"import", "prTrans", transactions}, 2, "No payroll run is in progress"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Each error is one line, however the command failed.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    }
    EXPECT_EQ(Run({"export", "Employee"}).out.count("\r\n"), 1);
    // For an unknown table, the message lists the tables, beginning Company, Department, Employee.
    EXPECT_TRUE(Run({"export", "Nothing"}).err.contains("the tables are: Company, Department, Employee, "));
}

TEST_F(TolvarCli, HelpDescribesEveryCommandAndOption) {
    const Result help = Run({"help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"--data-folder DIR", "--user NAME", "--yes", "init ", "status ", "import TABLE",
                             "export TABLE", "run start", "run calc", "report NAME", "exit status"})
        EXPECT_TRUE(help.out.contains(QLatin1String(text))) << text << "\n" << help.out.toStdString();
    // run --help shows the run commands only, not the general ones such as export.
    const Result run = Run({"run", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains("run start --period YYYY-MM-DD")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("export TABLE"));
    EXPECT_EQ(Run({"frobnicate"}).status, 2);
}

// report --pdf runs in an offscreen QGuiApplication: no display is needed, and the report's
// text can be read back from the file.
TEST_F(TolvarCli, ReportToPdfNeedsNoDisplay) {
    ASSERT_EQ(Run({"init", "--demo"}).status, 0);
    // A run is started first so that PayrollTransactions has a run to print.
    ASSERT_EQ(Run({"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"}).status, 0);
    const QString pdf = dir.filePath("transactions.pdf");
    const Result made = Run({"report", "PayrollTransactions", "--pdf", pdf});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(PdfText(pdf).contains("PAYROLL TRANSACTION REPORT"));
}
