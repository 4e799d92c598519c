// tolvar: the windowed program. Its command line is the optional user name.
#include "engine/app/Startup.h"
#include "engine/core/LogError.h"
#include "engine/cycle/RunLock.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/MessageBoxPresenter.h"
#include "windows/app/OpenDatabases.h"
#include "windows/app/frmMain.h"
#include "windows/reports/rptMaster.h"

#include <QApplication>
#include <QStatusBar>
#include <QTextStream>
#include <cstdio>
#include <exception>

namespace {
// The last guard of every slot: a failure that a window did not report itself is shown and the
// program goes on, instead of ending with the clerk's open work.
class TolvarApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const TolvarError& e) {
            ShowError(QStringLiteral("The command failed: "), MsgStyle::Critical, QStringLiteral("Tolvar"),
                      &e);
        } catch (const std::exception& e) {
            const TolvarError error(ErrorNumber::DatabaseError, QString::fromLocal8Bit(e.what()));
            ShowError(QStringLiteral("The command failed: "), MsgStyle::Critical, QStringLiteral("Tolvar"),
                      &error);
        }
        return false;
    }
};

// Without a display Qt would end with a terse message of its own.
bool HasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int Run(QApplication& app) {
    TolvarGlobal::CurrentUser = TolvarGlobal::UserFromCommandLine(app.arguments());
    RunLock::SetUser(TolvarGlobal::CurrentUser);
    TolvarGlobal::SetDataPaths(TolvarGlobal::ResolveDataFolder());
    // Critical messages are logged into the payroll database whenever it is open.
    LogError::SetLogConnection(&TolvarGlobal::gConnection, TolvarGlobal::CurrentUser);
    // The server database the settings name, or the data folder's tolvar.db.
    if (!TolvarGlobal::OpenStartupDatabases()) return 1;
    rptMaster::Install(); // reports open in viewer windows inside the main window
    frmMain main;
    // While a payroll step of this program holds the run lock, the status bar says so.
    RunLock::SetObserver([&main](bool held) {
        if (held)
            main.statusBar()->showMessage(RunLock::PleaseWait);
        else
            main.statusBar()->clearMessage();
        main.statusBar()->repaint();
    });
    main.show();
    const int status = app.exec();
    RunLock::SetObserver({});
    return status;
}
} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        QTextStream(stderr) << "Tolvar is a windowed program and found no display (DISPLAY is not set).\n"
                               "Start it from a desktop session, or under a virtual display, for instance:\n"
                               "    xvfb-run -a "
                            << argv[0] << " [user name]\n";
        return 1;
    }
    TolvarApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvar"));
    MessageBoxPresenter presenter;
    LogError::SetPresenter(&presenter);
    const int status = Run(app);
    LogError::SetPresenter(nullptr);
    LogError::SetLogConnection(nullptr);
    // The global connections outlive Qt's own statics; close them while Qt is still there.
    TolvarGlobal::gConnection.CloseDB();
    TolvarGlobal::gLedgerConnection.CloseDB();
    return status;
}
