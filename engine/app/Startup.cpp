#include "engine/app/Startup.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/DemoData.h"
#include "engine/database/Schema.h"
#include "engine/masters/SiblingImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace TolvarGlobal {

QString UserFromCommandLine(const QStringList& arguments) {
    const QString commandLine = arguments.mid(1).join(QLatin1Char(' '));
    return commandLine.isEmpty() ? LogonUserName() : commandLine;
}

bool DemoDataAvailable() {
    return true;
}

bool CreateNewPayrollDatabase(const QString& path, bool demo, int generatedEmployees) {
    TV_PROC("TolvarGlobal_CreateNewPayrollDatabase");
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The folder %1 cannot be made.").arg(folder));
    Schema::CreatePayrollDatabase(path);
    if (!demo) return false;
    // A database that did not get all of its demo data is removed, so that the next start
    // offers to create it again.
    try {
        clsConnection connection;
        const int rc = connection.OpenDB(QString(), path, clsConnection::ModeDefault);
        if (rc != 0) throw TolvarError(rc, connection.LastError());
        DemoData::Fill(connection);
        if (generatedEmployees > 0) DemoData::AddEmployees(connection, generatedEmployees);
        connection.CloseDB();
    } catch (...) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        throw;
    }
    // A sample Brenmar database beside the demo, to try the import on; a real one is left alone
    // and a sample that cannot be written is simply not there.
    const QString sibling = folder + QLatin1Char('/') + QLatin1String(SiblingFileName);
    if (!QFileInfo::exists(sibling)) {
        try {
            SiblingImport::WriteSampleSibling(sibling);
        } catch (const TolvarError&) {
        }
    }
    return true;
}

QString LedgerDatabasePath(const QString& dataFolder) {
    return dataFolder + QLatin1String(LedgerFileName);
}

bool ReadGeneralLedger(clsConnection& connection) {
    // A missing table, row or value leaves ledger posting off, without a message.
    QSqlQuery q(connection.cn());
    if (!q.exec(QStringLiteral("SELECT GeneralLedger FROM Control LIMIT 1")) || !q.next()) return false;
    const QVariant value = q.value(0);
    return !value.isNull() && value.toInt() != 0;
}

namespace {
const QString PayrollTitle = QStringLiteral("Payroll");

void ReportPayrollOpenFailure(const QString& path, int rc) {
    ShowError(QStringLiteral("Error openning PR Database (") + path + QStringLiteral("): ") +
                  QString::number(rc),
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
} // namespace

bool OpenDatabases(const QString& user, const DataPaths& paths, clsConnection& payroll, clsConnection& ledger,
                   bool& generalLedgerOn) {
    TV_PROC("TolvarGlobal_Main");
    const QString& path = paths.payrollDatabasePath;
    generalLedgerOn = false;
    if (!QFileInfo::exists(path) && !OfferNewDatabase(path)) {
        ReportPayrollOpenFailure(path, ErrorNumber::CannotOpen);
        return false;
    }
    // SQLite would take an empty file for an empty database and write into it; an empty file
    // is not a payroll database, and it stays as it is.
    if (const QFileInfo file(path); file.isFile() && file.size() == 0) {
        ReportPayrollOpenFailure(path, ErrorNumber::CannotOpen);
        return false;
    }
    const int rc = payroll.OpenDB(user, path, clsConnection::ModeShareDenyNone);
    if (rc != 0) {
        ReportPayrollOpenFailure(path, rc);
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
    try {
        Schema::ApplyStartupUpgrades(payroll);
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

} // namespace TolvarGlobal
