#include "windows/app/OpenDatabases.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/Startup.h"
#include "engine/core/Dialect.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"

namespace TolvarGlobal {

namespace {
const QString PayrollTitle = QStringLiteral("Payroll");

void ReportPayrollOpenFailure(const QString& path, int rc, const QString& why = QString()) {
    ShowError(QStringLiteral("Error openning PR Database (") + path + QStringLiteral("): ") +
                  QString::number(rc) + (why.isEmpty() ? QString() : QStringLiteral("\n") + why),
              MsgStyle::Critical, PayrollTitle);
}

// A new installation: offer to create the database where the program looks for it.
// Returns true when a database now exists there.
bool OfferNewDatabase(const QString& path) {
    const int create = ShowError(QStringLiteral("There is no payroll database at ") + path +
                                     QStringLiteral(". Do you want to create a new payroll database there?"),
                                 MsgStyle::YesNo, PayrollTitle);
    if (create != MsgAnswer::Yes) return false;
    bool demo = false;
    if (DemoDataAvailable())
        demo = ShowError(QStringLiteral("Do you want the new payroll database filled with demo companies, "
                                        "departments and employees to try Tolvar out? Answer No for an "
                                        "empty database."),
                         MsgStyle::YesNo, PayrollTitle) == MsgAnswer::Yes;
    try {
        CreateNewPayrollDatabase(path, demo);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while creating the payroll database ") + path + QStringLiteral(": "),
                  MsgStyle::Critical, PayrollTitle, &e);
        return false;
    }
    return true;
}

const QString App = QStringLiteral("Tolvar");
const QString Section = QStringLiteral("Settings");
const QString ServerKey = QStringLiteral("ServerDatabase");

// Opens the server database at address; false after saying why.
bool OpenServer(const QString& user, const QString& address, clsConnection& payroll) {
    const int rc = payroll.OpenDB(user, address, clsConnection::ModeShareDenyNone);
    if (rc != 0) {
        ReportPayrollOpenFailure(address, rc, payroll.LastError());
        return false;
    }
    if (!Dialect::TableExists(payroll, QStringLiteral("Control"))) {
        ShowError(
            QStringLiteral("The server database %1 holds no payroll yet. Create one there with tolvar-cli "
                           "--database ADDRESS init, or move the payroll there with tolvar-cli transfer "
                           "--to ADDRESS.")
                .arg(payroll.Path()),
            MsgStyle::Critical, PayrollTitle);
        payroll.CloseDB();
        return false;
    }
    return true;
}

// Opens the payroll file at path, finishing an interrupted restore and offering a new database
// when there is none; false after saying why.
bool OpenFile(const QString& user, const QString& path, clsConnection& payroll) {
    // A restore that was interrupted is finished before anything looks for the database.
    try {
        const QString done = DatabaseMaintenance::FinishInterruptedRestore(path);
        if (!done.isEmpty()) ShowError(done, MsgStyle::OK, PayrollTitle);
    } catch (const TolvarError& e) {
        ReportPayrollOpenFailure(path, e.Number(), e.Description());
        return false;
    }
    // No file, or an empty one (which SQLite would take for an empty database and write
    // into): a new installation.
    if (NoPayrollDatabase(path) && !OfferNewDatabase(path)) {
        ReportPayrollOpenFailure(path, ErrorNumber::CannotOpen);
        return false;
    }
    QString why, restored;
    const int rc = OpenPayrollDatabase(payroll, user, path, why, restored);
    if (rc != 0) {
        ReportPayrollOpenFailure(path, rc, why);
        return false;
    }
    return true;
}
} // namespace

QString StoredServerDatabase() {
    return GetSetting(App, Section, ServerKey).trimmed();
}

void StoreServerDatabase(const QString& address) {
    SaveSetting(App, Section, ServerKey, address);
}

bool OpenDatabases(const QString& user, const DataPaths& paths, clsConnection& payroll, clsConnection& ledger,
                   bool& generalLedgerOn) {
    TV_PROC("TolvarGlobal_Main");
    const QString& path = paths.payrollDatabasePath;
    generalLedgerOn = false;
    if (clsConnection::IsServerUri(path)) {
        if (!OpenServer(user, path, payroll)) return false;
    } else if (!OpenFile(user, path, payroll)) {
        return false;
    }
    generalLedgerOn = ReadGeneralLedger(payroll);
    if (generalLedgerOn) {
        // A missing or unusable ledger database leaves posting off for this session; the
        // program still starts, so the switch can be turned off in the control table.
        const QString ledgerPath = LedgerDatabasePath(paths.dataFolder);
        const int ledgerRc = ledger.OpenDB(user, ledgerPath, clsConnection::ModeShareDenyNone);
        if (ledgerRc != 0) {
            generalLedgerOn = false;
            ShowError(
                QStringLiteral("Error openning GL Database (%1): %2\nPosting to the General Ledger is off "
                               "until the ledger database is there.")
                    .arg(ledgerPath)
                    .arg(ledgerRc),
                MsgStyle::OK, PayrollTitle);
        }
    }

    // A database that cannot be brought up to this program's shape is not worked on; it stays
    // at the last upgrade that succeeded.
    // A database this program may only read is read as it is.
    try {
        if (!payroll.ReadOnly()) Schema::ApplyStartupUpgrades(payroll);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The payroll database ") + path + QStringLiteral(" cannot be upgraded: "),
                  MsgStyle::Critical, PayrollTitle, &e);
        ledger.CloseDB();
        payroll.CloseDB();
        generalLedgerOn = false;
        return false;
    }
    return true;
}

bool OpenStartupDatabases() {
    ServerDatabase = StoredServerDatabase();
    const auto open = [] {
        return OpenDatabases(CurrentUser, {DefaultDataBasePath, DataFolder, PayrollDatasource()}, gConnection,
                             gLedgerConnection, GeneralLedgerOn);
    };
    if (open()) return true;
    if (ServerDatabase.isEmpty()) return false;
    // Working on the local file while the others work on the server would split the payroll:
    // only when the clerk says so, and then from now on.
    if (ShowError(
            QStringLiteral("Tolvar could not open the server database %1.\nWork on the local database %2 "
                           "instead, from now on? (Answer No to end Tolvar and try again once the server "
                           "can be reached.)")
                .arg(ServerDatabase, PayrollDatabasePath),
            MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, PayrollTitle) != MsgAnswer::Yes)
        return false;
    ServerDatabase.clear();
    if (!open()) return false;
    StoreServerDatabase(QString());
    return true;
}

bool SwitchPayrollDatabase(const QString& address) {
    TV_PROC("TolvarGlobal_SwitchPayrollDatabase");
    if (!ChildWindow::CloseAll()) return false;
    const QString before = ServerDatabase;
    const auto open = [] {
        return OpenDatabases(CurrentUser, {DefaultDataBasePath, DataFolder, PayrollDatasource()}, gConnection,
                             gLedgerConnection, GeneralLedgerOn);
    };
    gLedgerConnection.CloseDB();
    gConnection.CloseDB();
    ServerDatabase = address;
    if (open()) {
        StoreServerDatabase(address);
        return true;
    }
    ServerDatabase = before;
    if (!open())
        ShowError(QStringLiteral("The payroll database %1 cannot be opened again either; Tolvar works on no "
                                 "database until it is started again.")
                      .arg(ShownDatabase()),
                  MsgStyle::Critical, PayrollTitle);
    return false;
}

} // namespace TolvarGlobal
