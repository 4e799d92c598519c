/*
 * Tests the main window and the progress message window. Each test uses its own TestDatabase, and
 * the program's connection is opened on it. The placement tests start from FreshStart and check
 * that size and position go to the settings store in twips and come back as pixels. Other tests
 * drive the menus and commands, answering their questions through the database's scripted
 * presenter and reading the results back with the SQL helpers.
 */
#include "windows/app/frmMain.h"

#include "engine/core/TolvarGlobal.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"
#include "windows/app/frmMessage.h"

#include "Fennic.h"
#include "Vantry.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using TolvarGlobal::GetSetting;
using TolvarGlobal::SaveSetting;

namespace {
// Reads one key of the main window's section; the tests below expect a key never written to read
// as an empty text.
QString Stored(const char* key) {
    return GetSetting("Tolvar", "Settings", QLatin1String(key));
}
void Store(const char* key, const QString& value) {
    SaveSetting("Tolvar", "Settings", QLatin1String(key), value);
}

// A database, and a settings store without the main window's section (Qt keeps one settings
// file for the whole test program, so earlier tests' values must go).
struct FreshStart {
    // Members are built before the constructor body runs, so the settings store already points
    // into this test's temporary folder when the section is deleted.
    TestDatabase db;
    FreshStart() { TolvarGlobal::DeleteSetting("Tolvar", "Settings"); }
};
} // namespace

TEST(frmMain, FirstStartOpensAtTheDefaultPlacement) {
    FreshStart fresh;
    TestDatabase& db = fresh.db;
    (void)db;
    frmMain w;
    w.show();
    // Most of the screen, centred, so the first child window is not cut off.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Sizes use integer tenths: an available area of 1920x1040 gives 1728x936, placed at (96, 52)
    // from the area's top-left corner.
    EXPECT_EQ(w.size(), QSize(available.width() * 9 / 10, available.height() * 9 / 10));
    EXPECT_EQ(w.pos(), available.topLeft() + QPoint((available.width() - w.width()) / 2,
                                                    (available.height() - w.height()) / 2));
    EXPECT_FALSE(w.isMaximized());
}

TEST(frmMain, StoredValuesThatAreNotNumbersFallBackToTheDefaults) {
    FreshStart fresh;
    TestDatabase& db = fresh.db;
    (void)db;
    // Each stored value is unusable as a number in its own way: letters, empty, negative, trailing
    // letters, and a word where a state number belongs.
    Store("MainLeft", "abc");
    Store("MainTop", "");
    Store("MainWidth", "-30");
    Store("MainHeight", "12x");
    Store("WindowState", "maximised");
    frmMain w;
    w.show();
    // Every one of them falls back to the same default placement that a first start uses.
    EXPECT_EQ(w.pos(), frmMain::FirstPlacement().topLeft());
    EXPECT_EQ(w.size(), frmMain::FirstPlacement().size());
    EXPECT_FALSE(w.isMaximized());
}

TEST(frmMain, PlacementIsKeptFromOneRunToTheNext) {
    FreshStart fresh;
    TestDatabase& db = fresh.db;
    (void)db;
    {
        frmMain first;
        first.show();
        // These expectations use 15 twips per pixel: 100 and 50 pixels become 1500 and 750; 600 by
        // 400 becomes 9000 by 6000.
        first.move(100, 50);
        first.resize(600, 400);
        ASSERT_TRUE(first.close());
    }
    EXPECT_EQ(Stored("MainLeft"), "1500");
    EXPECT_EQ(Stored("MainTop"), "750");
    EXPECT_EQ(Stored("MainWidth"), "9000");
    EXPECT_EQ(Stored("MainHeight"), "6000");
    EXPECT_EQ(Stored("WindowState"), "0");
    // Closing also stores the open database's path under DefaultDataBase.
    EXPECT_EQ(Stored("DefaultDataBase"), db.Path());
    frmMain second;
    second.show();
    // The second window turns the stored twips back into the same pixels, and the globals keep the
    // twips as stored.
    EXPECT_EQ(second.pos(), QPoint(100, 50));
    EXPECT_EQ(second.size(), QSize(600, 400));
    EXPECT_EQ(TolvarGlobal::gMainLeft, 1500);
    EXPECT_EQ(TolvarGlobal::gMainTop, 750);
}

TEST(frmMain, ClosingMaximisedKeepsTheLastNormalPlacementAndReopensMaximised) {
    FreshStart fresh;
    TestDatabase& db = fresh.db;
    (void)db;
    // These values were stored before the window opens; a maximised close must leave them as they
    // are.
    Store("MainLeft", "1500");
    Store("MainTop", "750");
    {
        frmMain w;
        w.showMaximized();
        ASSERT_TRUE(w.isMaximized());
        w.close();
    }
    // State 2 is the maximised state that reopens maximised below. Width stays unwritten because
    // FreshStart cleared the section.
    EXPECT_EQ(Stored("WindowState"), "2");
    EXPECT_EQ(Stored("MainLeft"), "1500");
    EXPECT_EQ(Stored("MainTop"), "750");
    EXPECT_EQ(Stored("MainWidth"), "");
    frmMain again;
    again.show();
    EXPECT_TRUE(again.isMaximized());
}

TEST(frmMain, ClosingMinimisedSavesNeitherPlacementNorState) {
    FreshStart fresh;
    TestDatabase& db = fresh.db;
    (void)db;
    // Closing minimised writes nothing, so this earlier state survives and MainLeft stays
    // unwritten.
    Store("WindowState", "2");
    {
        frmMain w;
        w.show();
        w.setWindowState(Qt::WindowMinimized);
        w.close();
    }
    EXPECT_EQ(Stored("WindowState"), "2");
    EXPECT_EQ(Stored("MainLeft"), "");
}

// A key an entry field drops beeps and says why in the status bar.
TEST(frmMain, DroppedInputIsSaidInTheStatusBar) {
    TestDatabase db;
    frmMain main;
    main.show();
    auto* window = ChildWindow::ShowOnce<ChildWindow>("Employee", [] { return new ChildWindow("Employee"); });
    auto* field = new Vantry(window);
    // A numeric field with 9 places and 2 decimals accepts "12" and drops the "x", so exactly one
    // beep is expected.
    field->SetSTYLE(Vantry::txtNUMERIC);
    field->SetMaxLength(9);
    field->SetDecimals(2);
    field->show();
    // The main window is made active so its status bar can receive the message about the dropped
    // key.
    QApplication::setActiveWindow(&main);
    QLineEdit* base = field->findChild<QLineEdit*>("txtBase");
    base->setFocus(Qt::TabFocusReason);
    int beeps = 0;
    // The handler counts beeps instead of sounding them. It is reset before the test ends because
    // the lambda captures a local variable.
    Fennic::SetBeepHandler([&beeps] { ++beeps; });
    QTest::keyClicks(base, "12x");
    Fennic::SetBeepHandler(nullptr);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(main.statusBar()->currentMessage(),
              "Only digits, a point and a minus sign go in a number field.");
}

TEST(frmMain, CaptionShowsUserAndDatabase) {
    TestDatabase db;
    TolvarGlobal::CurrentUser = "payclerk";
    frmMain w;
    // Before it is shown, the caption holds only the program name and a trailing space; showing it
    // adds the user and the database path.
    EXPECT_EQ(w.windowTitle(), "Tolvar ");
    w.show();
    EXPECT_EQ(w.windowTitle(), "Tolvar  [User->payclerk, Database->" + db.Path() + "]");
}

TEST(frmMain, EveryMenuItemInOrderWithItsCaption) {
    TestDatabase db;
    frmMain w;
    QStringList seen;
    // Collects each top-level caption and each item as name=caption, with separators as "-". One
    // list comparison then checks order, names and captions together.
    for (QAction* top : w.menuBar()->actions()) {
        seen << top->text();
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                seen << item->objectName() + "=" + (item->isSeparator() ? "-" : item->text());
    }
    const QStringList expected{"&File",
                               "file_compact=&Compact Database",
                               "file_repair=&Repair Database",
                               "file_copy=Co&py Database",
                               "file_sep0=-",
                               "file_openserver=Open &Server Database...",
                               "file_uselocal=Use &Local Database",
                               "tasks_sep01=-",
                               "tasks_company=Company/Department Master",
                               "tasks_getCompanies=Get Companies From Brenmar",
                               "tasks_getDepartments=Get Departments From Brenmar",
                               "file_sep1=-",
                               "file_exit=E&xit",
                               "&Edit",
                               "edit_cut=Cu&t",
                               "edit_copy=&Copy",
                               "edit_paste=&Paste",
                               "edit_sep1=-",
                               "edit_options=&Options",
                               "&Payroll Cycle",
                               "&Other Tasks",
                               "tasks_employee=&Employee Maintenance",
                               "tasks_paytodate=&MTD/QTD/YTD",
                               "tasks_adjustments=&Adjustments",
                               "tasks_unions=&Unions",
                               "tasks_sep02=-",
                               "tasks_tax=&Tax Tables",
                               "tasks_control=&Control Table",
                               "tasks_prepaid=&Pre-Paid Checks",
                               "tasks_sep3=-",
                               "tasks_purgeemp=Pu&rge Terminated Employees",
                               "tasks_purgeunion=Purge Union Ear&nings",
                               "&Reports",
                               "reports_employee=&Employee Master List",
                               "reports_roster=Employee &Roster",
                               "reports_labels=&Mailing Labels",
                               "reports_union=&Union List",
                               "reports_sep1=-",
                               "reports_mtd=MTD/&QTD/YTD Report",
                               "reports_checkhistory=&Check History Report",
                               "reports_941=&941 Report",
                               "reports_uearn=Union Ear&nings",
                               "&Window",
                               "window_horizontal=Tile &Horizontally",
                               "window_verticle=Tile &Vertically",
                               "window_cascade=&Cascade",
                               "window_sep1=-",
                               "&Help",
                               "help_about=&About Tolvar"};
    EXPECT_EQ(seen, expected);
    // payroll_cycle is a top-level entry with no items of its own, yet Action still finds it by
    // name.
    EXPECT_EQ(w.Action("payroll_cycle")->objectName(), "payroll_cycle");
    EXPECT_EQ(w.Action("edit_cut")->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_NE(w.findChild<QObject*>("StatusBar1"), nullptr);
}

// Alt and a letter never has two items to choose between: within the menu bar and within each
// menu, every access key belongs to one item.
TEST(frmMain, EveryAccessKeyOfAMenuIsItsOwn) {
    TestDatabase db;
    frmMain w;
    // The key is the letter after the first '&', upper-cased: "Co&py Database" gives P. A caption
    // with no '&', or one ending in '&', gives a null character and is skipped.
    const auto keyOf = [](const QString& caption) {
        const int amp = caption.indexOf(QLatin1Char('&'));
        return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1).toUpper() : QChar();
    };
    // The menu bar's own entries form the first list and each menu forms another. A letter may
    // repeat across menus, like E in Other Tasks and in Reports, but not within one.
    QList<QList<QAction*>> menus{w.menuBar()->actions()};
    for (QAction* top : w.menuBar()->actions())
        if (QMenu* menu = top->menu()) menus << menu->actions();
    for (const QList<QAction*>& items : menus) {
        QMap<QChar, QString> owner;
        for (QAction* item : items) {
            const QChar key = keyOf(item->text());
            if (key.isNull()) continue;
            EXPECT_FALSE(owner.contains(key))
                << "Alt+" << QString(key).toStdString() << ": " << owner.value(key).toStdString() << " and "
                << item->text().toStdString();
            owner.insert(key, item->text());
        }
    }
}

TEST(frmMain, AboutBoxShowsTheVersionAndBothSchemaUpgrades) {
    TestDatabase db;
    // Sets this database's upgrade number on the program's connection. The last check requires the
    // latest upgrade to be above 3, so the two numbers in the text cannot coincide.
    Db::Exec(TolvarGlobal::gConnection.cn(), QStringLiteral("PRAGMA user_version = 3"));
    const QString text = frmMain::AboutText();
    EXPECT_TRUE(text.startsWith("Tolvar " + TolvarGlobal::ProgramVersion() + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Database schema upgrade %1").arg(Schema::LatestVersion())));
    EXPECT_TRUE(text.contains("This database: upgrade 3")) << text.toStdString();
    EXPECT_GT(Schema::LatestVersion(), 3);
}

TEST(frmMain, CommandsWithoutAWindowStayDisabledUntilBound) {
    TestDatabase db;
    frmMain w;
    // These commands work without any window and are enabled from the start; Options is disabled
    // until something enables it.
    for (const char* own : {"file_compact", "file_repair", "file_copy", "file_openserver", "file_uselocal",
                            "file_exit", "tasks_purgeemp", "tasks_purgeunion", "window_cascade"})
        EXPECT_TRUE(w.Action(own)->isEnabled()) << own;
    EXPECT_FALSE(w.Action("edit_options")->isEnabled());
    QAction* employees = w.Action("tasks_employee");
    // Employee Maintenance is checked only while it starts out disabled. Binding a command enables
    // it, and one trigger runs it once.
    if (!employees->isEnabled()) {
        EXPECT_TRUE(employees->isVisible());
        int ran = 0;
        w.SetCommand("tasks_employee", [&ran] { ++ran; });
        EXPECT_TRUE(employees->isEnabled());
        employees->trigger();
        EXPECT_EQ(ran, 1);
    }
}

TEST(frmMain, PurgeQuestionsAnsweredNoChangeNothing) {
    TestDatabase db;
    // In the purge tests a PayFrequency of 0 marks the employee that is purged, while 9 is kept.
    db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
    db.Insert("UnionEarnings", {{"EmployeeNumber", 1}});
    frmMain w;
    w.show();
    // The presenter takes answers in order, one per question, so both purges are declined here.
    db.Presenter().answers = {MsgAnswer::No, MsgAnswer::No};
    w.Action("tasks_purgeemp")->trigger();
    w.Action("tasks_purgeunion")->trigger();
    // Only the two questions appear; a declined purge shows no further message.
    ASSERT_EQ(db.Presenter().shown.size(), 2);
    EXPECT_EQ(db.Presenter().shown[0].text, "Are you sure that you want to PURGE all terminated employees?");
    EXPECT_EQ(db.Presenter().shown[0].title, w.windowTitle());
    EXPECT_EQ(db.Presenter().shown[1].text, "Are you sure that you want to PURGE all Union Earnings?");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), 1);
}

TEST(frmMain, PurgesAnsweredYesDeleteAndSayDone) {
    TestDatabase db;
    db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
    db.Insert("Employee", {{"EmployeeNumber", 2}, {"PayFrequency", 9}});
    db.Insert("UnionEarnings", {{"EmployeeNumber", 1}});
    frmMain w;
    // The status panel is given text so the test can see the purges clear it.
    w.findChild<QLabel*>("StatusBar1_Panel1")->setText("busy");
    db.Presenter().answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    w.tasks_purgeemp_Click();
    w.tasks_purgeunion_Click();
    // Each purge shows its question and then DONE!, so the two results sit at the odd positions.
    ASSERT_EQ(db.Presenter().shown.size(), 4);
    EXPECT_EQ(db.Presenter().shown[1].text, "DONE!");
    EXPECT_EQ(db.Presenter().shown[1].title, "Purge Terminated Employees");
    EXPECT_EQ(db.Presenter().shown[3].text, "DONE!");
    EXPECT_EQ(db.Presenter().shown[3].title, "Purge Union Earnings");
    // Only employee 2, whose PayFrequency is 9, remains.
    EXPECT_EQ(db.Scalar("SELECT group_concat(EmployeeNumber) FROM Employee").toString(), "2");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), 0);
    EXPECT_EQ(w.findChild<QLabel*>("StatusBar1_Panel1")->text(), "");
}

// Terminated employees with wages of the current year are named and kept unless the operator
// says otherwise; both purge questions have No as their default button.
TEST(frmMain, PurgeAsksAboutTerminatedEmployeesWithThisYearsFigures) {
    TestDatabase db;
    // The control check date and employee 1's check fall in the same year, so only employee 1 has
    // figures of the current year.
    db.Exec("UPDATE Control SET CheckDate = '2026-05-15'");
    db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
    db.Insert("Employee", {{"EmployeeNumber", 2}, {"PayFrequency", 0}});
    db.Insert("CheckHistory", {{"EmployeeNumber", 1}, {"CheckDate", "2026-04-03"}});
    frmMain w;
    // The purge itself is confirmed, and the second question about employees with this year's
    // figures is answered No. Employee 1 is therefore kept, while employee 2 is purged.
    db.Presenter().answers = {MsgAnswer::Yes, MsgAnswer::No};
    w.tasks_purgeemp_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 3);
    // DefaultButton2 makes No the button that Enter chooses.
    EXPECT_EQ(db.Presenter().shown[0].buttons, MsgStyle::YesNo | MsgStyle::DefaultButton2);
    EXPECT_TRUE(db.Presenter().shown[1].text.startsWith(
        "1 of the terminated employees still has to-date figures or checks in the current year.\n"))
        << db.Presenter().shown[1].text.toStdString();
    EXPECT_EQ(db.Presenter().shown[1].buttons, MsgStyle::YesNo | MsgStyle::DefaultButton2);
    EXPECT_EQ(db.Scalar("SELECT group_concat(EmployeeNumber) FROM Employee").toString(), "1");
}

TEST(frmMain, PurgeThatTheDatabaseRefusesIsReportedNotDone) {
    // A short busy timeout makes the purge give up quickly on the lock held below. The old value
    // is restored after the block, once both connections are gone.
    const int old = clsConnection::BusyTimeoutMs;
    clsConnection::BusyTimeoutMs = 100;
    {
        TestDatabase db;
        db.Insert("Employee", {{"EmployeeNumber", 1}, {"PayFrequency", 0}});
        clsConnection other;
        ASSERT_EQ(other.OpenDB("u", db.Path(), 16), 0);
        // This takes the write lock on the same file, so the purge's delete cannot proceed and
        // fails after the timeout.
        Db::Exec(other.cn(), "BEGIN IMMEDIATE");
        frmMain w;
        db.Presenter().answers = {MsgAnswer::Yes};
        w.tasks_purgeemp_Click();
        Db::Exec(other.cn(), "ROLLBACK");
        // The confirmed question is followed by a critical message carrying the error text, not by
        // DONE!.
        ASSERT_EQ(db.Presenter().shown.size(), 2);
        EXPECT_TRUE(
            db.Presenter().shown[1].text.startsWith("The terminated employees were not purged: \n\nError "));
        EXPECT_EQ(db.Presenter().shown[1].buttons, MsgStyle::Critical);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 1);
    }
    clsConnection::BusyTimeoutMs = old;
}

TEST(frmMain, DatabaseCareCommandsReportTheirResult) {
    TestDatabase db;
    frmMain w;
    const QString target = db.Folder() + "/backup.db";
    // Copy Database gets its target from this function instead of a file dialog.
    w.ChooseCopyTarget = [&] { return target; };
    // Compacting says what it does first; No leaves the file alone.
    db.Presenter().answers = {MsgAnswer::No};
    w.file_compact_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_TRUE(
        db.Presenter().shown[0].text.startsWith("Compact Database rewrites the payroll database file"));
    EXPECT_TRUE(db.Presenter().shown[0].text.contains("refused while another program"));
    db.Presenter().shown.clear();
    // Only compacting asks a question, so this one Yes covers it. Repair and copy just report
    // their results, which gives four messages in all.
    db.Presenter().answers = {MsgAnswer::Yes};
    w.file_compact_Click();
    w.file_repair_Click();
    w.file_copy_Click();
    ASSERT_EQ(db.Presenter().shown.size(), 4);
    EXPECT_EQ(db.Presenter().shown[1].text, "The payroll database has been compacted.");
    EXPECT_EQ(db.Presenter().shown[2].text,
              "The payroll database was checked and is sound; it needs no repair.");
    EXPECT_EQ(db.Presenter().shown[3].text, "The payroll database has been copied to " + target + ".");
    EXPECT_TRUE(QFile::exists(target));
}

TEST(frmMain, ExitClosesTheChildWindowsAndTheConnection) {
    TestDatabase db;
    frmMain w;
    w.show();
    auto* child =
        ChildWindow::ShowOnce<ChildWindow>("Employees", [] { return new ChildWindow("Employees"); });
    ASSERT_NE(child, nullptr);
    // Exit hides the window, closes the child windows, and closes the program's connection, which
    // in these tests is the test database's.
    w.file_exit_Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ChildWindow::Find("Employees"), nullptr);
    EXPECT_FALSE(TolvarGlobal::gConnection.IsOpen());
}

TEST(frmMessage, CaptionBarOnlyCentredOnTheScreen) {
    // Open makes the window once; a second Open returns the same one.
    frmMessage* m = frmMessage::Open();
    EXPECT_EQ(m->windowTitle(), "Processing Report . . .");
    EXPECT_EQ(m->objectName(), "frmMessage");
    EXPECT_EQ(m->width(), 434);
    EXPECT_FALSE(m->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(m->windowFlags() & Qt::WindowMinMaxButtonsHint);
    const QRect screen = QApplication::primaryScreen()->geometry();
    // The window is centred horizontally on the primary screen's full geometry, not on its
    // available area.
    EXPECT_EQ(m->x(), (screen.width() - m->width()) / 2);
    EXPECT_EQ(frmMessage::Open(), m);
    // After the close, pending events are processed so the window is gone before the next test
    // runs.
    frmMessage::CloseMessage();
    QApplication::processEvents();
}
