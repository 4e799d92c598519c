// tolvar-cli import TABLE FILE [--replace] | export TABLE [FILE]
#include "cli/Cli.h"

#include "engine/cycle/CycleImport.h"
#include "engine/database/CsvTransfer.h"
#include "engine/database/Schema.h"

#include <QFile>

namespace Cli {
namespace {

// The table named on the command line, refused unless it is a payroll table.
QString PayrollTable(const QString& name) {
    // The found table is compared by address with each payroll table. So a name that finds a table
    // outside that list, or none at all, matches nothing and is refused with the payroll table
    // names.
    const Schema::Table* table = Schema::FindTable(name);
    bool payroll = false;
    for (const Schema::Table& t : Schema::PayrollTables())
        payroll = payroll || &t == table;
    if (!payroll) {
        QStringList names;
        for (const Schema::Table& t : Schema::PayrollTables())
            names << t.name;
        throw Refused{QStringLiteral("Unknown table: %1 (the tables are: %2)")
                          .arg(name, names.join(QStringLiteral(", ")))};
    }
    // Returns Schema's own name for the table rather than the text typed.
    return table->name;
}

int Import(QStringList args) {
    const bool replace = TakeFlag(args, QStringLiteral("--replace"));
    // --replace is taken first, so at least TABLE and FILE must remain. Anything past those two is
    // refused by NoMoreArguments.
    if (args.size() < 2) throw Refused{QStringLiteral("usage: import TABLE FILE [--replace]")};
    const QString table = PayrollTable(args.takeFirst());
    const QString file = args.takeFirst();
    NoMoreArguments(args);
    OpenPayroll();
    // The CycleImport rules go with every import, and --replace makes the file's rows stand in for
    // the table's earlier ones. The count returned is the number of rows added, and the message
    // reads "row" for 1, "rows" otherwise.
    const int rows = CsvTransfer::ImportFile(Cli::gConnection, table, file, replace, CycleImport::Rules());
    Out() << "Added " << rows << (rows == 1 ? " row to " : " rows to ") << table
          << (replace ? " (its earlier rows replaced)." : ".") << Qt::endl;
    return Success;
}

int Export(QStringList args) {
    if (args.isEmpty()) throw Refused{QStringLiteral("usage: export TABLE [FILE]")};
    const QString table = PayrollTable(args.takeFirst());
    const QString file = args.isEmpty() ? QString() : args.takeFirst();
    NoMoreArguments(args);
    OpenPayroll();
    // Without FILE the CSV goes to standard output through a QFile on stdout, and no count is
    // printed, so the output holds only CSV. Out is flushed first so its buffered text comes
    // before the CSV. A failure to open or to flush raises an error.
    if (file.isEmpty()) {
        // Row by row onto standard output, every write checked.
        Out().flush();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            throw TolvarError(ErrorNumber::CannotOpen,
                              QStringLiteral("Cannot write to standard output: %1").arg(out.errorString()));
        CsvTransfer::Export(Cli::gConnection, table, out);
        if (!out.flush())
            throw TolvarError(
                ErrorNumber::DatabaseError,
                QStringLiteral("Cannot write the export to standard output: %1").arg(out.errorString()));
    } else {
        // ExportFile returns the number of rows written, which picks "row" or "rows" in the
        // message.
        const int rows = CsvTransfer::ExportFile(Cli::gConnection, table, file);
        Out() << "Exported " << rows << (rows == 1 ? " row of " : " rows of ") << table << " to " << file
              << Qt::endl;
    }
    return Success;
}

const bool importRegistered = AddCommand(
    QStringLiteral("import"), Import,
    QStringLiteral("import TABLE FILE [--replace]   add a CSV file's rows to a table (all or none)"));
const bool exportRegistered = AddCommand(
    QStringLiteral("export"), Export,
    QStringLiteral("export TABLE [FILE]   write a table as CSV (to standard output without FILE)"));

} // namespace
} // namespace Cli
