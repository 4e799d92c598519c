// tolvar-cli transfer --to URL|FOLDER: the whole payroll of the current database copied into an
// empty server database or a new tolvar.db in a folder, checked table by table.
#include "cli/Cli.h"

#include "engine/app/DatabaseTransfer.h"
#include "engine/core/PrivateFiles.h"

namespace {

// Opens the current payroll and copies it into one of two targets. A server URI gets Copy over a
// second connection. Anything else is a folder to make, holding a new database file filled by
// CopyToFile. Both give per-table figures, which are described and summed for the closing line.
int Transfer(QStringList args) {
    const QString to = Cli::TakeOption(args, QStringLiteral("--to"));
    Cli::NoMoreArguments(args);
    if (to.isEmpty()) throw Cli::Refused{QStringLiteral("usage: transfer --to URL|FOLDER")};
    Cli::OpenPayroll();
    Cli::LineProgress progress(" rows");
    QList<DatabaseTransfer::TableFigures> figures;
    QString target;
    if (clsConnection::IsServerUri(to)) {
        clsConnection server;
        // A nonzero return code becomes a TolvarError with that same code and the server's own
        // last error text.
        if (const int rc = server.OpenDB(QString(), to, clsConnection::ModeDefault); rc != 0)
            throw TolvarError(
                rc, QStringLiteral("The server database cannot be opened: %1").arg(server.LastError()));
        target = server.Path();
        figures = DatabaseTransfer::Copy(Cli::gConnection, server, progress);
        // Reached only when Copy returns normally.
        server.CloseDB();
    } else {
        // A folder that cannot be made raises CannotOpen. FolderDatabase gives the database file
        // inside it, which is the path printed at the end.
        if (!PrivateFiles::MakeFolder(to))
            throw TolvarError(ErrorNumber::CannotOpen,
                              QStringLiteral("The folder %1 cannot be made.").arg(to));
        target = DatabaseTransfer::FolderDatabase(to);
        figures = DatabaseTransfer::CopyToFile(Cli::gConnection, target, false, progress);
    }
    // A qlonglong total, so runs past the int range still add up. For example, tables of 3 and 5
    // rows give 8.
    qlonglong rows = 0;
    for (const auto& f : figures)
        rows += f.rows;
    Cli::Out() << DatabaseTransfer::Describe(figures) << Qt::endl;
    // Printed whenever the copy returned without raising.
    Cli::Out() << "Copied the payroll to " << target << ": " << figures.size() << " tables, " << rows
               << " rows; the row counts and money sums of each table agree." << Qt::endl;
    return Cli::Success;
}

const bool registered = Cli::AddCommand(
    QStringLiteral("transfer"), Transfer,
    QStringLiteral(
        "transfer --to URL|FOLDER   copy the whole payroll into an empty server database "
        "(postgresql://...) or a new FOLDER/tolvar.db, checking each table's rows and money sums"));

} // namespace
