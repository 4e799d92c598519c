// tolvar-cli backup FILE | restore FILE: a consistent copy of the payroll database while
// programs may be using it, and putting such a copy back in the database's place.
#include "cli/Cli.h"

#include "engine/app/DatabaseMaintenance.h"

namespace {

int Backup(QStringList args) {
    if (args.size() != 1) throw Cli::Refused{QStringLiteral("usage: backup FILE")};
    const QString file = args.takeFirst();
    Cli::OpenPayroll();
    DatabaseMaintenance::Copy(Cli::gConnection, file);
    Cli::Out() << "Backed up " << Cli::Paths.payrollDatabasePath << " to " << file << Qt::endl;
    return Cli::Success;
}

int Restore(QStringList args) {
    if (args.size() != 1) throw Cli::Refused{QStringLiteral("usage: restore FILE")};
    const QString file = args.takeFirst();
    // The database is not opened here: no program, this one included, may hold it.
    const QString kept = DatabaseMaintenance::Restore(Cli::Paths.payrollDatabasePath, file);
    Cli::Out() << "Restored " << Cli::Paths.payrollDatabasePath << " from " << file;
    if (!kept.isEmpty()) Cli::Out() << "; the replaced database is kept as " << kept;
    Cli::Out() << "." << Qt::endl;
    return Cli::Success;
}

const bool backupRegistered = Cli::AddCommand(
    QStringLiteral("backup"), Backup,
    QStringLiteral("backup FILE   a consistent copy of tolvar.db, also while Tolvar is running"));
const bool restoreRegistered = Cli::AddCommand(
    QStringLiteral("restore"), Restore,
    QStringLiteral("restore FILE   put a backup in tolvar.db's place (no program may have it open; the "
                   "replaced file is kept as tolvar.db.before-restore-TIME)"));

} // namespace
