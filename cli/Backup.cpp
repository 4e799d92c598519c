// tolvar-cli backup FILE | restore FILE: a consistent copy of the payroll database while
// programs may be using it, and putting such a copy back in the database's place. A server
// database is backed up into a payroll file and restored from one.
#include "cli/Cli.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/DatabaseTransfer.h"
#include "engine/cycle/RunLock.h"

namespace {

int Backup(QStringList args) {
    if (args.size() != 1) throw Cli::Refused{QStringLiteral("usage: backup FILE")};
    const QString file = args.takeFirst();
    Cli::OpenPayroll();
    if (Cli::OnServer()) {
        // One snapshot of the server database, written into a payroll file as a copy would be.
        Cli::LineProgress progress(" rows");
        DatabaseTransfer::CopyToFile(Cli::gConnection, file, true, progress);
        Cli::Out() << "Backed up " << Cli::gConnection.Path() << " to " << file << Qt::endl;
        return Cli::Success;
    }
    DatabaseMaintenance::Copy(Cli::gConnection, file);
    Cli::Out() << "Backed up " << Cli::Paths.payrollDatabasePath << " to " << file << Qt::endl;
    return Cli::Success;
}

int Restore(QStringList args) {
    if (args.size() != 1) throw Cli::Refused{QStringLiteral("usage: restore FILE")};
    const QString file = args.takeFirst();
    if (Cli::OnServer()) {
        // Other clerks may stay connected; a payroll step under way refuses the restore.
        Cli::OpenPayroll();
        Cli::LineProgress progress(" rows");
        DatabaseTransfer::ReplaceFromFile(
            file, Cli::gConnection,
            [](clsConnection& connection) {
                if (const QString busy = RunLock::Busy(connection); !busy.isEmpty())
                    throw TolvarError(
                        ErrorNumber::Refused,
                        QStringLiteral("The payroll database was not restored: %1. Restore once "
                                       "that step has ended.")
                            .arg(busy));
            },
            progress);
        Cli::Out() << "Restored " << Cli::gConnection.Path() << " from " << file << "." << Qt::endl;
        return Cli::Success;
    }
    // The database is not opened here: no program, this one included, may hold it.
    const QString kept = DatabaseMaintenance::Restore(Cli::Paths.payrollDatabasePath, file);
    Cli::Out() << "Restored " << Cli::Paths.payrollDatabasePath << " from " << file;
    if (!kept.isEmpty()) Cli::Out() << "; the replaced database is kept as " << kept;
    Cli::Out() << "." << Qt::endl;
    return Cli::Success;
}

const bool backupRegistered = Cli::AddCommand(
    QStringLiteral("backup"), Backup,
    QStringLiteral("backup FILE   a consistent copy of tolvar.db (or of the server database, as a payroll "
                   "file), also while Tolvar is running"));
const bool restoreRegistered = Cli::AddCommand(
    QStringLiteral("restore"), Restore,
    QStringLiteral("restore FILE   put a backup in tolvar.db's place (no program may have it open; the "
                   "replaced file is kept as tolvar.db.before-restore-TIME); on a server database, "
                   "replace its rows with the file's (refused while a payroll step runs)"));

} // namespace
