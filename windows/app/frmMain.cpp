/*
 * Builds the program's main MDI window: its menus, status bar and placement, and the commands that
 * act on the whole payroll database. Every menu item starts disabled and is recorded by object
 * name in actions_. SetCommand binds a callable to a name and enables that item, both for this
 * window's own commands and, through RegisterMenuCommands, for the rest. The placement is read
 * from the settings in twips during construction and written back when the window closes. g_main
 * gives other code the one window through Instance. Compaction, repair checks, copying and purges
 * run their engine call under the wait cursor and report a caught TolvarError through ShowError.
 */
#include "windows/app/frmMain.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/DatabaseTransfer.h"
#include "engine/app/Purge.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/database/Schema.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"
#include "windows/app/OpenDatabases.h"
#include "windows/app/ServerDatabaseDialog.h"
#include "windows/forms/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>

#include "Fennic.h"
#include <cmath>

namespace {
// Set by the constructor; the destructor clears it only while it still points at that window.
frmMain* g_main = nullptr;

const QString App = QStringLiteral("Tolvar");
const QString Section = QStringLiteral("Settings");

// A stored placement value in twips; the default when it is missing or not a number.
int StoredTwips(const char* key, int defaultValue, bool mustBePositive) {
    const QString text = TolvarGlobal::GetSetting(App, Section, QLatin1String(key)).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e8 || (mustBePositive && value <= 0))
        return defaultValue;
    return int(std::lround(value));
}

// Keeps the hourglass up while a command works.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// RegisterMenuCommands must come after BuildMenus, because SetCommand asserts that the named item
// exists. Form_Load runs last, once the window is complete and g_main is set.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Caption);
    workspace_ = new QMdiArea(this);
    workspace_->setObjectName(QStringLiteral("Workspace"));
    workspace_->setBackground(palette().brush(QPalette::Dark));
    workspace_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(workspace_);

    QStatusBar* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    panel1_ = new QLabel(bar);
    panel1_->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    panel2_ = new QLabel(bar);
    panel2_->setObjectName(QStringLiteral("StatusBar1_Panel2"));
    bar->addWidget(panel1_, 1);
    bar->addWidget(panel2_, 1);
    setStatusBar(bar);

    BuildMenus();
    RegisterMenuCommands(*this);
    g_main = this;
    ChildWindow::SetWorkspace(workspace_);
    // Input a field drops is said where the clerk looks next, besides the beep.
    Fennic::SetRefusalHandler([bar](QWidget*, const QString& reason) { bar->showMessage(reason, 5000); });
    Form_Load();
}

// The refusal handler's lambda holds this window's status bar, so the handler is removed together
// with the window.
frmMain::~frmMain() {
    if (g_main == this) {
        g_main = nullptr;
        Fennic::SetRefusalHandler(nullptr);
    }
}

// nullptr before the main window is built and after it is destroyed.
frmMain* frmMain::Instance() {
    return g_main;
}

QAction* frmMain::Action(const QString& name) const {
    return actions_.value(name);
}

// disconnect(this) drops every earlier connection from the action to this window, so binding a
// name a second time replaces its command rather than running both. An unknown name asserts in
// debug builds and is ignored otherwise.
void frmMain::SetCommand(const QString& name, std::function<void()> command) {
    QAction* action = Action(name);
    Q_ASSERT_X(action, "frmMain::SetCommand", "no menu item of this name");
    if (!action) return;
    action->disconnect(this);
    connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
    action->setEnabled(true);
}

// An item whose name is never bound stays greyed out. A repeated name replaces the earlier entry
// in actions_.
QAction* frmMain::AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(false); // until a command is bound
    actions_.insert(QLatin1String(name), action);
    return action;
}

// Separators are recorded as well, so Action finds them by name like any item.
void frmMain::AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    actions_.insert(QLatin1String(name), separator);
}

void frmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("file"));
    AddItem(file, "file_compact", QStringLiteral("&Compact Database"));
    AddItem(file, "file_repair", QStringLiteral("&Repair Database"));
    AddItem(file, "file_copy", QStringLiteral("Co&py Database"));
    AddSeparator(file, "file_sep0");
    AddItem(file, "file_openserver", QStringLiteral("Open &Server Database..."));
    AddItem(file, "file_uselocal", QStringLiteral("Use &Local Database"));
    AddSeparator(file, "tasks_sep01");
    AddItem(file, "tasks_company", QStringLiteral("Company/Department Master"));
    AddItem(file, "tasks_getCompanies", QStringLiteral("Get Companies From Brenmar"));
    AddItem(file, "tasks_getDepartments", QStringLiteral("Get Departments From Brenmar"));
    AddSeparator(file, "file_sep1");
    AddItem(file, "file_exit", QStringLiteral("E&xit"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("edit"));
    AddItem(edit, "edit_cut", QStringLiteral("Cu&t"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    AddItem(edit, "edit_copy", QStringLiteral("&Copy"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    AddItem(edit, "edit_paste", QStringLiteral("&Paste"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    AddSeparator(edit, "edit_sep1");
    AddItem(edit, "edit_options", QStringLiteral("&Options"));
    // The entry fields handle their own cut, copy and paste keys; the menu items stay
    // visible to show the keys.
    for (const char* name : {"edit_cut", "edit_copy", "edit_paste"})
        Action(QLatin1String(name))->setShortcutContext(Qt::WidgetShortcut);

    // Sits on the menu bar itself, with no submenu, so it is recorded by hand. Like the other
    // items, it stays disabled until a command is bound to its name.
    QAction* cycle = bar->addAction(QStringLiteral("&Payroll Cycle"));
    cycle->setObjectName(QStringLiteral("payroll_cycle"));
    cycle->setEnabled(false);
    actions_.insert(cycle->objectName(), cycle);

    // Within a menu every access key is its own: Alt+O, E is Employee Maintenance, never a purge.
    QMenu* tasks = bar->addMenu(QStringLiteral("&Other Tasks"));
    tasks->setObjectName(QStringLiteral("tasks"));
    AddItem(tasks, "tasks_employee", QStringLiteral("&Employee Maintenance"));
    AddItem(tasks, "tasks_paytodate", QStringLiteral("&MTD/QTD/YTD"));
    AddItem(tasks, "tasks_adjustments", QStringLiteral("&Adjustments"));
    AddItem(tasks, "tasks_unions", QStringLiteral("&Unions"));
    AddSeparator(tasks, "tasks_sep02");
    AddItem(tasks, "tasks_tax", QStringLiteral("&Tax Tables"));
    AddItem(tasks, "tasks_control", QStringLiteral("&Control Table"));
    AddItem(tasks, "tasks_prepaid", QStringLiteral("&Pre-Paid Checks"));
    AddSeparator(tasks, "tasks_sep3");
    AddItem(tasks, "tasks_purgeemp", QStringLiteral("Pu&rge Terminated Employees"));
    AddItem(tasks, "tasks_purgeunion", QStringLiteral("Purge Union Ear&nings"));

    QMenu* reports = bar->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("reports"));
    AddItem(reports, "reports_employee", QStringLiteral("&Employee Master List"));
    AddItem(reports, "reports_roster", QStringLiteral("Employee &Roster"));
    AddItem(reports, "reports_labels", QStringLiteral("&Mailing Labels"));
    AddItem(reports, "reports_union", QStringLiteral("&Union List"));
    AddSeparator(reports, "reports_sep1");
    AddItem(reports, "reports_mtd", QStringLiteral("MTD/&QTD/YTD Report"));
    AddItem(reports, "reports_checkhistory", QStringLiteral("&Check History Report"));
    AddItem(reports, "reports_941", QStringLiteral("&941 Report"));
    AddItem(reports, "reports_uearn", QStringLiteral("Union Ear&nings"));

    windowMenu_ = bar->addMenu(QStringLiteral("&Window"));
    windowMenu_->setObjectName(QStringLiteral("window"));
    AddItem(windowMenu_, "window_horizontal", QStringLiteral("Tile &Horizontally"));
    AddItem(windowMenu_, "window_verticle", QStringLiteral("Tile &Vertically"));
    AddItem(windowMenu_, "window_cascade", QStringLiteral("&Cascade"));
    AddSeparator(windowMenu_, "window_sep1");
    // The list of open windows is rebuilt each time the menu opens, so it never shows a closed
    // window.
    connect(windowMenu_, &QMenu::aboutToShow, this, &frmMain::FillWindowList);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("help"));
    AddItem(help, "help_about", QStringLiteral("&About Tolvar"));

    // The main window's own commands.
    SetCommand(QStringLiteral("file_compact"), [this] { file_compact_Click(); });
    SetCommand(QStringLiteral("file_repair"), [this] { file_repair_Click(); });
    SetCommand(QStringLiteral("file_copy"), [this] { file_copy_Click(); });
    SetCommand(QStringLiteral("file_openserver"), [this] { file_openserver_Click(); });
    SetCommand(QStringLiteral("file_uselocal"), [this] { file_uselocal_Click(); });
    SetCommand(QStringLiteral("file_exit"), [this] { file_exit_Click(); });
    SetCommand(QStringLiteral("help_about"), [this] { help_about_Click(); });
    SetCommand(QStringLiteral("tasks_purgeemp"), [this] { tasks_purgeemp_Click(); });
    SetCommand(QStringLiteral("tasks_purgeunion"), [this] { tasks_purgeunion_Click(); });
    SetCommand(QStringLiteral("window_horizontal"), [this] { window_horizontal_Click(); });
    SetCommand(QStringLiteral("window_verticle"), [this] { window_verticle_Click(); });
    SetCommand(QStringLiteral("window_cascade"), [this] { workspace_->cascadeSubWindows(); });
    // mid(5) strips "edit_", leaving the slot name. invokeMethod calls that slot on the focused
    // widget, which works for widgets with cut, copy and paste slots such as QLineEdit; for other
    // widgets it finds nothing and the command does nothing.
    for (const char* name : {"edit_cut", "edit_copy", "edit_paste"}) {
        const QByteArray slot = QByteArray(name).mid(5); // cut, copy, paste
        SetCommand(QLatin1String(name), [slot] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot.constData());
        });
    }
}

// Deleting the previous list's actions also removes them from the menu. New items are added after
// window_sep1, one per subwindow. An untitled subwindow is listed by its widget's object name, and
// the active one is checked.
void frmMain::FillWindowList() {
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    for (QMdiSubWindow* sub : workspace_->subWindowList()) {
        QAction* item = windowMenu_->addAction(sub->windowTitle().isEmpty() ? sub->widget()->objectName()
                                                                            : sub->windowTitle());
        item->setCheckable(true);
        item->setChecked(sub == workspace_->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] { workspace_->setActiveSubWindow(sub); });
        windowListActions_ << item;
    }
}

// The defaults are converted to twips so that StoredTwips falls back in the same unit as the
// stored values. WindowState "2" is what Form_Unload writes for a maximised window; any other
// value leaves it normal.
void frmMain::Form_Load() {
    TV_PROC("frmMain_Form_Load");
    // The first time (or when the stored placement is unreadable) the window takes most of
    // the screen, so that the first child window fits; afterwards it opens where it was left.
    const QRect screen = FirstPlacement();
    const int left = StoredTwips("MainLeft", ChildWindow::PixelsToTwips(screen.x()), false);
    const int top = StoredTwips("MainTop", ChildWindow::PixelsToTwips(screen.y()), false);
    const int width = StoredTwips("MainWidth", ChildWindow::PixelsToTwips(screen.width()), true);
    const int height = StoredTwips("MainHeight", ChildWindow::PixelsToTwips(screen.height()), true);
    move(ChildWindow::TwipsToPixels(left), ChildWindow::TwipsToPixels(top));
    resize(ChildWindow::TwipsToPixels(width), ChildWindow::TwipsToPixels(height));
    if (StoredTwips("WindowState", 0, false) == 2) setWindowState(Qt::WindowMaximized);
}

// With no primary screen, the Default* placement in twips is used. For an available area of
// 1920x1040 at (0,0), the size is 1728x936 and the offset is (96,52).
QRect frmMain::FirstPlacement() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(ChildWindow::TwipsToPixels(DefaultLeft), ChildWindow::TwipsToPixels(DefaultTop),
                     ChildWindow::TwipsToPixels(DefaultWidth), ChildWindow::TwipsToPixels(DefaultHeight));
    const QRect available = screen->availableGeometry();
    // Nine tenths of the screen, centred; the frame's title bar stays on it.
    const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
    return QRect(available.topLeft() +
                     QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2),
                 size);
}

// Form_Activate runs only on the first show. Later shows, such as a restore from the taskbar, do
// not run it again.
void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void frmMain::Form_Activate() {
    TV_PROC("frmMain_Form_Activate");
    ShowCaption();
}

// Called again after a database switch, so the title names the database now in use, or the one the
// program fell back to.
void frmMain::ShowCaption() {
    setWindowTitle(Caption + QStringLiteral(" [User->") + TolvarGlobal::CurrentUser +
                   QStringLiteral(", Database->") + TolvarGlobal::ShownDatabase() + QStringLiteral("]"));
}

// When ChooseServer is set, it takes the dialog's place. An empty address means nothing was
// chosen. SwitchPayrollDatabase shows its own messages on failure, and the caption is refreshed
// either way.
void frmMain::file_openserver_Click() {
    TV_PROC("frmMain_file_openserver_Click");
    const QString address = ChooseServer ? ChooseServer(TolvarGlobal::ServerDatabase)
                                         : ServerDatabaseDialog::Choose(this, TolvarGlobal::ServerDatabase);
    if (address.isEmpty()) return;
    TolvarGlobal::SwitchPayrollDatabase(address);
    ShowCaption();
}

// An empty ServerDatabase means the program already works on the local file. Otherwise, passing ""
// to SwitchPayrollDatabase switches to the local tolvar.db.
void frmMain::file_uselocal_Click() {
    TV_PROC("frmMain_file_uselocal_Click");
    if (TolvarGlobal::ServerDatabase.isEmpty()) {
        ShowError(QStringLiteral("Tolvar works on the local database %1 already.")
                      .arg(TolvarGlobal::PayrollDatabasePath),
                  MsgStyle::OK, QStringLiteral("Use Local Database"));
        return;
    }
    TolvarGlobal::SwitchPayrollDatabase(QString());
    ShowCaption();
}

// Records the window's position in twips each time it is resized.
void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    TolvarGlobal::gMainTop = ChildWindow::PixelsToTwips(y());
    TolvarGlobal::gMainLeft = ChildWindow::PixelsToTwips(x());
}

// Ignoring the event keeps the main window and the program open.
void frmMain::closeEvent(QCloseEvent* event) {
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

// Size and position are saved only for a normal window, so a maximised window reopens maximised
// but still restores to its earlier size. A minimised window leaves WindowState as last stored. A
// settings error is shown but does not stop the close.
bool frmMain::Form_Unload() {
    TV_PROC("frmMain_Form_Unload");
    try {
        const Qt::WindowStates state = windowState();
        const bool minimised = state & Qt::WindowMinimized;
        const bool maximised = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
        if (!minimised && !maximised) {
            TolvarGlobal::SaveSetting(App, Section, QStringLiteral("MainLeft"),
                                      QString::number(ChildWindow::PixelsToTwips(x())));
            TolvarGlobal::SaveSetting(App, Section, QStringLiteral("MainTop"),
                                      QString::number(ChildWindow::PixelsToTwips(y())));
            TolvarGlobal::SaveSetting(App, Section, QStringLiteral("MainWidth"),
                                      QString::number(ChildWindow::PixelsToTwips(width())));
            TolvarGlobal::SaveSetting(App, Section, QStringLiteral("MainHeight"),
                                      QString::number(ChildWindow::PixelsToTwips(height())));
        }
        if (!minimised)
            TolvarGlobal::SaveSetting(App, Section, QStringLiteral("WindowState"),
                                      maximised ? QStringLiteral("2") : QStringLiteral("0"));
        TolvarGlobal::SaveSetting(App, Section, QStringLiteral("DefaultDataBase"),
                                  TolvarGlobal::PayrollDatabasePath);
    } catch (const TolvarError& e) {
        ShowError(QString(), MsgStyle::OK, QStringLiteral("BRENMAR Shutdown"), &e);
    }
    // A child window that keeps itself open (unsaved work the operator wants to keep) keeps
    // the program open as well.
    if (!ChildWindow::CloseAll()) return false;
    // Any other visible top-level windows are closed too, so none stays open once the main window
    // goes.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    return true;
}

void frmMain::ClearStatus() {
    panel1_->clear();
    panel2_->clear();
}

// The first question uses the main window's title, while later messages use the command's title.
// DefaultButton2 makes No both the default and the Escape answer. The wait cursor starts only
// after the questions, so they show with the normal cursor.
void frmMain::tasks_purgeemp_Click() {
    TV_PROC("frmMain_tasks_purgeemp_Click");
    const QString title = QStringLiteral("Purge Terminated Employees");
    if (ShowError(QStringLiteral("Are you sure that you want to PURGE all terminated employees?"),
                  MsgStyle::YesNo | MsgStyle::DefaultButton2, windowTitle()) != MsgAnswer::Yes)
        return;
    try {
        // Wages of the current year stay on the quarterly report only while the employee's row
        // is there; those employees go only when the operator says so.
        bool includeThisYears = false;
        // The second question comes only when the count is above zero. For example, 1 gives "1 ...
        // still has" and 3 gives "3 ... still have". Answering No purges only the employees with
        // no figures this year.
        if (const int withFigures = Purge::TerminatedWithThisYearsFigures(TolvarGlobal::gConnection);
            withFigures > 0)
            includeThisYears =
                ShowError(
                    QStringLiteral("%1 of the terminated employees still %2 to-date figures or checks in "
                                   "the current year.\nPurging them drops their wages from the 941 "
                                   "and other to-date reports. Purge them as well?")
                        .arg(withFigures)
                        .arg(withFigures == 1 ? QStringLiteral("has") : QStringLiteral("have")),
                    MsgStyle::YesNo | MsgStyle::DefaultButton2, title) == MsgAnswer::Yes;
        WaitCursor wait;
        Purge::TerminatedEmployees(TolvarGlobal::gConnection, includeThisYears);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The terminated employees were not purged: "), MsgStyle::Critical, title,
                  &e);
        return;
    }
    ShowError(QStringLiteral("DONE!"), MsgStyle::OK, title);
    ClearStatus();
}

// The same confirm, run and report pattern as the employee purge, with no second question.
void frmMain::tasks_purgeunion_Click() {
    TV_PROC("frmMain_tasks_purgeunion_Click");
    const QString title = QStringLiteral("Purge Union Earnings");
    if (ShowError(QStringLiteral("Are you sure that you want to PURGE all Union Earnings?"),
                  MsgStyle::YesNo | MsgStyle::DefaultButton2, windowTitle()) != MsgAnswer::Yes)
        return;
    try {
        WaitCursor wait;
        Purge::UnionEarnings(TolvarGlobal::gConnection);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The union earnings were not purged: "), MsgStyle::Critical, title, &e);
        return;
    }
    ShowError(QStringLiteral("DONE!"), MsgStyle::OK, title);
    ClearStatus();
}

// A Refused error carries its own explanation and is shown as it is. Any other error is shown as
// critical, with a hint to close the other windows.
void frmMain::file_compact_Click() {
    TV_PROC("frmMain_file_compact_Click");
    const QString title = QStringLiteral("Compact Database");
    if (ShowError(QStringLiteral("Compact Database rewrites the payroll database file without the room that "
                                 "deleted rows left behind, so the file is smaller. No figure in it changes. "
                                 "It needs the database to itself: it is refused while another program "
                                 "(another Tolvar or tolvar-cli) has the database open.\n\nCompact the "
                                 "payroll database now?"),
                  MsgStyle::YesNo | MsgStyle::DefaultButton2, title) != MsgAnswer::Yes)
        return;
    try {
        WaitCursor wait;
        DatabaseMaintenance::Compact(TolvarGlobal::gConnection);
    } catch (const TolvarError& e) {
        if (e.Number() == ErrorNumber::Refused) {
            ShowError(e.Description(), MsgStyle::OK, title);
            return;
        }
        ShowError(QStringLiteral("The payroll database was not compacted (close the other windows and try "
                                 "again): "),
                  MsgStyle::Critical, title, &e);
        return;
    }
    ShowError(QStringLiteral("The payroll database has been compacted."), MsgStyle::OK, title);
}

// Only checks the database; nothing in it is changed. An empty list of findings means it is sound.
void frmMain::file_repair_Click() {
    TV_PROC("frmMain_file_repair_Click");
    const QString title = QStringLiteral("Repair Database");
    QStringList findings;
    try {
        WaitCursor wait;
        findings = DatabaseMaintenance::CheckIntegrity(TolvarGlobal::gConnection);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The payroll database could not be checked: "), MsgStyle::Critical, title,
                  &e);
        return;
    }
    if (findings.isEmpty()) {
        ShowError(QStringLiteral("The payroll database was checked and is sound; it needs no repair."),
                  MsgStyle::OK, title);
        return;
    }
    // At most ten findings are listed. With 13, the text gives the count 13, the first ten joined
    // by "; ", then "; ...", then the advice.
    const int shown = 10;
    QString text =
        QStringLiteral("The check found %1 fault(s) in the payroll database: ").arg(findings.size()) +
        findings.mid(0, shown).join(QStringLiteral("; "));
    if (findings.size() > shown) text += QStringLiteral("; ...");
    text += QStringLiteral(". Make a copy of the database now and restore the last good copy.");
    ShowError(text, MsgStyle::Critical, title);
}

// When ChooseCopyTarget is set, it takes the file dialog's place, and an empty target cancels. A
// local database is copied as a file, while a server database goes through DatabaseTransfer with
// no progress shown.
void frmMain::file_copy_Click() {
    TV_PROC("frmMain_file_copy_Click");
    const QString title = QStringLiteral("Copy Database");
    const QString target = ChooseCopyTarget
                               ? ChooseCopyTarget()
                               : FileDialogs::SaveFileName(this, title, QStringLiteral("tolvar-copy.db"),
                                                           QStringLiteral("Databases (*.db);;All files (*)"));
    if (target.isEmpty()) return;
    try {
        WaitCursor wait;
        if (TolvarGlobal::ServerDatabase.isEmpty()) {
            DatabaseMaintenance::Copy(TolvarGlobal::gConnection, target);
        } else {
            // A server database is copied into a payroll file from one snapshot.
            NoProgress progress;
            DatabaseTransfer::CopyToFile(TolvarGlobal::gConnection, target, true, progress);
        }
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The payroll database was not copied to ") + target + QStringLiteral(": "),
                  MsgStyle::Critical, title, &e);
        return;
    }
    ShowError(QStringLiteral("The payroll database has been copied to ") + target + QStringLiteral("."),
              MsgStyle::OK, title);
}

// close() runs closeEvent and returns false when Form_Unload kept the window open; the connection
// then stays open.
void frmMain::file_exit_Click() {
    TV_PROC("frmMain_file_exit_Click");
    // The windows close first, so that a window saving as it closes still finds the database.
    if (close()) TolvarGlobal::gConnection.CloseDB();
}

// The database lines are added only after both values are read, so a failing StoredVersion leaves
// the text as it was.
QString frmMain::AboutText() {
    QString text = QStringLiteral("Tolvar %1\nPayroll for a small employer.\n\nDatabase schema upgrade %2")
                       .arg(TolvarGlobal::ProgramVersion())
                       .arg(Schema::LatestVersion());
    if (TolvarGlobal::gConnection.IsOpen()) {
        try {
            text += QStringLiteral("\nThis database: upgrade %1\n%2")
                        .arg(Schema::StoredVersion(TolvarGlobal::gConnection))
                        .arg(TolvarGlobal::PayrollDatabasePath);
        } catch (const TolvarError&) {
            // The box still shows the program's own numbers.
        }
    }
    return text;
}

void frmMain::help_about_Click() {
    TV_PROC("frmMain_help_about_Click");
    QMessageBox::about(this, QStringLiteral("About Tolvar"), AboutText());
}

// Only visible, non-minimised windows are tiled. showNormal comes first so that a maximised window
// takes the new geometry. The sizes use integer division: for a workspace 1000 pixels high and
// three windows, each is 333 high, at 0, 333 and 666.
void frmMain::Tile(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : workspace_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    if (windows.isEmpty()) return;
    const QRect area = workspace_->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // One above the other, each as wide as the workspace.
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// Stacks the windows one above another.
void frmMain::window_horizontal_Click() {
    Tile(Qt::Horizontal);
}

// Places the windows side by side.
void frmMain::window_verticle_Click() {
    Tile(Qt::Vertical);
}
