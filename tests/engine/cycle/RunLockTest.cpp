// The run lock: one payroll step at a time, a second program refused with the holder named, an
// abandoned lock taken over, another computer's lock broken only by hand once it is a day old.
#include "engine/cycle/RunLock.h"
#include "CycleFixture.h"
#include "engine/core/Progress.h"
#include "engine/core/ReportSink.h"
#include "engine/cycle/CheckPrinting.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/cycle/PayrollStart.h"
#include "engine/cycle/PayrollUpdate.h"
#include "engine/database/Schema.h"
#include "testkit/CliRunner.h"
#include "testkit/ServerSchema.h"
#include "testkit/TestServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDateTime Since = QDateTime(QDate(2026, 12, 1), QTime(8, 15), Qt::UTC);

// A lock as another program records it.
void HoldLock(TestDatabase& db, const RunLock::Holder& h) {
    db.Exec("INSERT INTO RunLock (Id, UserName, HostName, MachineId, Program, ProcessId, ProcessStart, Step, "
            "Since) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)",
            {h.user, h.host, h.machineId, h.program, h.processId, h.processStart, h.step,
             h.since.toString(Qt::ISODate)});
}

// On a server a program holds the lock with its session as well (an advisory lock the server
// drops when the session ends, so a row without it is abandoned): another program's session that
// holds it while it lives. On the file the row alone holds the lock.
class OtherSession {
  public:
    explicit OtherSession(const QString& datasource) {
        if (!clsConnection::IsServerUri(datasource)) return;
        connection_ = std::make_unique<clsConnection>();
        EXPECT_EQ(connection_->OpenDB(QString(), datasource, clsConnection::ModeShareDenyNone), 0);
        EXPECT_TRUE(
            Db::Scalar(connection_->cn(), "SELECT pg_try_advisory_lock(hashtext(current_schema()), 1790)")
                .toBool());
    }
    ~OtherSession() { End(); }
    // The other program ends: its session is gone.
    void End() {
        if (connection_) connection_->CloseDB();
        connection_.reset();
    }

  private:
    std::unique_ptr<clsConnection> connection_;
};

RunLock::Holder OtherComputer(const QDateTime& since = Since) {
    RunLock::Holder h;
    h.user = "ann";
    h.host = "payroll-2";
    h.machineId = "0123456789abcdef";
    h.program = "tolvar";
    h.processId = 4242;
    h.step = "Print Payroll Checks";
    h.since = since;
    return h;
}

// A program of this computer that has ended: a process that ran and was waited for.
RunLock::Holder EndedProgramHere() {
    QProcess p;
    p.start("true", {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    RunLock::Holder h = RunLock::Me("Payroll Update");
    h.processId = pid > 0 ? pid : 999999999;
    h.user = "bob";
    h.processStart = 1;
    return h;
}

int LockRows(TestDatabase& db) {
    return db.Scalar("SELECT count(*) FROM RunLock").toInt();
}

TEST(RunLock, HeldForTheStepAndGivenUpOnEveryWayOut) {
    TestDatabase db;
    RunLock::SetUser("clerk");
    QList<bool> seen;
    RunLock::SetObserver([&seen](bool held) { seen << held; });
    {
        RunLock lock(db.Connection(), "Calculate Payroll");
        const auto held = RunLock::Current(db.Connection());
        ASSERT_TRUE(held);
        EXPECT_EQ(held->user, "clerk");
        EXPECT_EQ(held->step, "Calculate Payroll");
        EXPECT_EQ(held->processId, QCoreApplication::applicationPid());
        EXPECT_TRUE(RunLock::HeldHere());
        // A step inside the step shares the lock and does not give it up when it ends.
        { RunLock inner(db.Connection(), "Inner"); }
        EXPECT_EQ(LockRows(db), 1);
        // Another connection stands for another program on the same file: refused, not queued.
        clsConnection other;
        ASSERT_EQ(other.OpenDB(QString(), db.Path(), clsConnection::ModeShareDenyNone), 0);
        try {
            RunLock second(other, "Print Payroll Checks");
            ADD_FAILURE() << "a second holder was let in";
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused);
            EXPECT_EQ(e.Description(), RunLock::RefusalText(*held));
            EXPECT_TRUE(e.Description().startsWith("Payroll processing by clerk on "))
                << e.Description().toStdString();
        }
        other.CloseDB();
    }
    EXPECT_EQ(LockRows(db), 0);
    EXPECT_FALSE(RunLock::HeldHere());
    EXPECT_EQ(seen, (QList<bool>{true, false}));
    // A step that fails gives the lock up as well.
    EXPECT_THROW(
        {
            RunLock lock(db.Connection(), "Start New Payroll Cycle");
            throw TolvarError(3000, "disk full");
        },
        TolvarError);
    EXPECT_EQ(LockRows(db), 0);
    RunLock::SetObserver({});
    RunLock::SetUser({});
}

// A database from before the run lock gets its table from upgrade 7; one that has it keeps it.
TEST(RunLock, FileOnly_TheUpgradeAddsTheTableOnceUserVersionPragma) {
    TestDatabase db;
    db.Exec("DROP TABLE RunLock");
    db.Exec("PRAGMA user_version = 6");
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(Schema::StoredVersion(db.Connection()), Schema::LatestVersion());
    { RunLock lock(db.Connection(), "Payroll Update"); }
    HoldLock(db, OtherComputer());
    db.Exec("PRAGMA user_version = 6");
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(LockRows(db), 1);
}

TEST(RunLock, RefusalNamesTheHolderAndTheTime) {
    RunLock::Holder h = OtherComputer();
    EXPECT_EQ(RunLock::RefusalText(h), "Payroll processing by ann on payroll-2 since " +
                                           Since.toLocalTime().toString("yyyy-MM-dd hh:mm"));
}

// Every step that changes the run is refused while another program holds the lock, and
// changes nothing; pre-paid checks posted alone are refused too.
TEST(RunLock, EveryStepThatChangesTheRunIsRefusedWhileAnotherProgramHoldsIt) {
    CycleFixture f;
    TestDatabase& db = f.db;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "One"}});
    const int e = f.Employee();
    f.SetRun(QDate(2026, 3, 6), 1);
    db.Exec("UPDATE Control SET CycleStep = 3, CurrentMonth = 3");
    f.Check(e, 1, 1, 0, "100", "90");
    HoldLock(db, OtherComputer(QDateTime::currentDateTimeUtc()));
    const OtherSession holder(db.Path());
    NoProgress progress;
    QString text;
    PlainTextDevice device(&text);
    const QList<std::pair<const char*, std::function<void()>>> steps{
        {"start", [&] { pr1PayProcess::Process_Transactions(db.Connection(), progress); }},
        {"calculation",
         [&] {
             // The calculation answers a refusal with the outcome and its message.
             const pr4PayCalc::Outcome outcome = pr4PayCalc::Calculate(db.Connection(), progress, 3);
             if (outcome.refused && outcome.message)
                 throw TolvarError(ErrorNumber::Refused, outcome.message->text);
         }},
        {"checks",
         [&] {
             pr5PrintChecks::PrintChecks(db.Connection(), device, {{1, 1}}, progress);
         }},
        {"update", [&] { pr7PayUpdate::UpdatePayroll(db.Connection(), {}, progress); }},
        {"pre-paid posting",
         [&] {
             pr7PayUpdate::Options prePaidOnly;
             prePaidOnly.computerChecks = false;
             prePaidOnly.prePaidChecks = true;
             pr7PayUpdate::UpdatePayroll(db.Connection(), prePaidOnly, progress);
         }},
        {"run settings",
         [&] {
             pr1PayStart::SaveSettings(db.Connection(), {QDate(2026, 3, 13), QDate(2026, 3, 16), 2, false});
         }},
    };
    const auto before = db.Rows("SELECT * FROM prChecks");
    const auto control = db.Rows("SELECT * FROM Control");
    for (const auto& [name, step] : steps) {
        try {
            step();
            ADD_FAILURE() << name << " ran under another program's lock";
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused) << name;
            EXPECT_TRUE(e.Description().startsWith("Payroll processing by ann on payroll-2 since "))
                << name << ": " << e.Description().toStdString();
        }
        EXPECT_EQ(f.Step(), 3) << name;
        EXPECT_EQ(db.Rows("SELECT * FROM prChecks"), before) << name;
        EXPECT_EQ(db.Rows("SELECT * FROM Control"), control) << name;
        EXPECT_EQ(LockRows(db), 1) << name;
    }
    EXPECT_TRUE(text.isEmpty());
}

TEST(RunLock, AnAbandonedLockOfThisComputerIsTakenOverWithALogLine) {
    CycleFixture f;
    TestDatabase& db = f.db;
    const RunLock::Holder gone = EndedProgramHere();
    HoldLock(db, gone);
    EXPECT_TRUE(RunLock::Abandoned(gone));
    EXPECT_EQ(RunLock::BreakRefusal(gone), "");
    f.SetRun(QDate(2026, 3, 6), 1);
    NoProgress progress;
    pr1PayProcess::Process_Transactions(db.Connection(), progress);
    EXPECT_EQ(f.Step(), 1);
    EXPECT_EQ(LockRows(db), 0);
    const QString log = db.Scalar("SELECT \"Application Message\" FROM \"Error Log\"").toString();
    EXPECT_TRUE(
        log.startsWith("The run lock was taken over for Start New Payroll Cycle, since its program is "
                       "no longer running: Payroll processing by bob on "))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("process %1").arg(gone.processId))) << log.toStdString();

    // A running program of this computer is never taken over nor broken.
    RunLock::Holder running = gone;
    running.processId = QCoreApplication::applicationPid() == 1 ? 2 : 1; // init runs as long as the computer
    running.processStart = 0;
    EXPECT_FALSE(RunLock::Abandoned(running));
    EXPECT_NE(RunLock::BreakRefusal(running), "");
}

TEST(RunLock, AnotherComputersLockIsBrokenOnlyByHandOnceADayOld) {
    TestDatabase db;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const RunLock::Holder young = OtherComputer(now.addSecs(-23 * 3600));
    const RunLock::Holder old = OtherComputer(now.addSecs(-25 * 3600));
    EXPECT_FALSE(RunLock::Abandoned(old)); // its program cannot be seen from here
    EXPECT_TRUE(RunLock::BreakRefusal(young, now).contains("a day old"))
        << RunLock::BreakRefusal(young, now).toStdString();
    EXPECT_EQ(RunLock::BreakRefusal(old, now), "");

    HoldLock(db, old);
    // A lock that changed since it was seen is left alone.
    EXPECT_FALSE(RunLock::Break(db.Connection(), young));
    EXPECT_EQ(LockRows(db), 1);
    EXPECT_TRUE(RunLock::Break(db.Connection(), old));
    EXPECT_EQ(LockRows(db), 0);
    const QString log = db.Scalar("SELECT \"Application Message\" FROM \"Error Log\"").toString();
    EXPECT_TRUE(log.startsWith("The run lock was broken by ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Payroll processing by ann on payroll-2")) << log.toStdString();
}

TEST(RunLock, CliRefusesWithStatus2AndUnlockAsksFirst) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCli(dir, {"init", "--demo"}).status, 0);
    const QString path = CliDatabase(dir);
    std::unique_ptr<OtherSession> holder;
    auto hold = [&](const RunLock::Holder& h) {
        holder.reset();
        holder = std::make_unique<OtherSession>(path);
        clsConnection c;
        ASSERT_EQ(c.OpenDB(QString(), path, clsConnection::ModeShareDenyNone), 0);
        Db::Exec(c.cn(), "DELETE FROM RunLock");
        Db::Exec(c.cn(),
                 "INSERT INTO RunLock (Id, UserName, HostName, MachineId, Program, ProcessId, ProcessStart, "
                 "Step, Since) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {h.user, h.host, h.machineId, h.program, h.processId, h.processStart, h.step,
                  h.since.toString(Qt::ISODate)});
        c.CloseDB();
    };
    hold(OtherComputer(QDateTime::currentDateTimeUtc().addSecs(-3600)));
    CliResult r = RunCli(dir, {"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Payroll processing by ann on payroll-2 since ")) << r.err.toStdString();
    EXPECT_TRUE(RunCli(dir, {"status"}).out.contains("Run lock: Payroll processing by ann on payroll-2"));
    // Too young to break; reading never needs the lock.
    r = RunCli(dir, {"--yes", "unlock"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("a day old")) << r.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "EmployeeList", "--out", dir.filePath("list.txt")}).status, 0);

    hold(OtherComputer(QDateTime::currentDateTimeUtc().addDays(-2)));
    r = RunCli(dir, {"unlock"});
    EXPECT_EQ(r.status, 2); // the question, unanswered
    EXPECT_TRUE(r.err.contains("Break this run lock?")) << r.err.toStdString();
    r = RunCli(dir, {"--yes", "unlock"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(RunCli(dir, {"status"}).out.contains("Run lock: free"));
    // On a server the broken lock's program keeps the others out while its session lives.
    if (TestServer::Active()) {
        r = RunCli(dir, {"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        holder->End();
    }
    r = RunCli(dir, {"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
}

} // namespace

// On a server the lock holds across connections and computers: a step is refused while the
// session of another computer's program holds the lock, and once that session is gone the lock
// is abandoned and taken over, though the program ran on another computer.
TEST(RunLock, OnAServerALockIsHeldByItsSessionAcrossComputers) {
    TOLVAR_NEEDS_SERVER();
    ServerSchema schema;
    clsConnection other, here;
    schema.Open(other);
    Schema::CreateServerPayroll(other);
    schema.Open(here);
    const RunLock::Holder ann = OtherComputer(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(
        Db::Scalar(other.cn(), "SELECT pg_try_advisory_lock(hashtext(current_schema()), 1790)").toBool());
    Db::Exec(
        other.cn(),
        "INSERT INTO RunLock (Id, UserName, HostName, MachineId, Program, ProcessId, ProcessStart, Step, "
        "Since) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ann.user, ann.host, ann.machineId, ann.program, ann.processId, ann.processStart, ann.step,
         ann.since.toString(Qt::ISODate)});
    try {
        RunLock lock(here, "Payroll Calculation");
        FAIL() << "taken while another computer's program holds it";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_EQ(e.Description(), RunLock::RefusalText(ann));
    }
    EXPECT_EQ(RunLock::Busy(here), RunLock::RefusalText(ann));
    // Reading never waits for the lock.
    EXPECT_EQ(Db::Scalar(here.cn(), "SELECT count(*) FROM Control").toInt(), 1);

    other.CloseDB(); // its program is gone, on whatever computer
    // The server ends the session a moment after the connection closes.
    for (int wait = 0; wait < 50 && !RunLock::Busy(here).isEmpty(); ++wait)
        QThread::msleep(100);
    EXPECT_EQ(RunLock::Busy(here), QString());
    {
        RunLock lock(here, "Payroll Calculation");
        const auto held = RunLock::Current(here);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->step, "Payroll Calculation");
        EXPECT_EQ(held->processId, RunLock::Me().processId);
        // A second connection of another program sees it held.
        schema.Open(other);
        EXPECT_TRUE(Db::Scalar(other.cn(), "SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted")
                        .isValid());
        EXPECT_FALSE(
            Db::Scalar(other.cn(), "SELECT pg_try_advisory_lock(hashtext(current_schema()), 1790)").toBool());
    }
    EXPECT_FALSE(RunLock::Current(here).has_value());
    EXPECT_TRUE(
        Db::Scalar(other.cn(), "SELECT pg_try_advisory_lock(hashtext(current_schema()), 1790)").toBool());
}
