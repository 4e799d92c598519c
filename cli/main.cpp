// tolvar-cli [--data-folder DIR | --database URL] [--user NAME] [--yes] COMMAND [ARGS]
#include "cli/Cli.h"
#include "cli/Pages.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/app/Startup.h"
#include "engine/core/Dialect.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/cycle/RunLock.h"
#include "engine/database/DemoData.h"
#include "engine/database/Schema.h"
#include "engine/masters/SiblingImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Cli {

QString CurrentUser;
TolvarGlobal::DataPaths Paths;
clsConnection gConnection;

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err() {
    static QTextStream err(stderr);
    return err;
}

void LineProgress::Start(const QString& what, int total) {
    what_ = what;
    Err() << what << " (" << total << unit_ << ")" << Qt::endl;
}

void LineProgress::Finish() {
    Err() << what_ << " done: " << done_ << unit_ << Qt::endl;
}

int CliPresenter::Show(const QString& text, int buttons, const QString& title) {
    const int kind = buttons & 7;
    if (kind == 4 || kind == 3) {
        if (yes) return MsgAnswer::Yes;
        throw Refused{text};
    }
    Err() << (title.isEmpty() ? QString() : title + QStringLiteral(": "));
    // A piece at a time: a message can hold a line per employee of a large run, and the stream
    // would encode it whole at once.
    constexpr qsizetype Piece = 16 * 1024;
    for (qsizetype i = 0; i < text.size(); i += Piece)
        Err() << QStringView(text).mid(i, Piece);
    Err() << Qt::endl;
    return MsgAnswer::OK;
}

QString TakeOption(QStringList& args, const QString& name) {
    const qsizetype i = args.indexOf(name);
    if (i < 0) return QString();
    if (i + 1 >= args.size()) throw Refused{QStringLiteral("%1 needs a value.").arg(name)};
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool TakeFlag(QStringList& args, const QString& name) {
    return args.removeAll(name) > 0;
}

void NoMoreArguments(const QStringList& args) {
    if (!args.isEmpty()) throw Refused{QStringLiteral("Unexpected argument: %1").arg(args.first())};
}

// Whether the payroll is a server database (--database URL or TOLVAR_DATABASE).
bool OnServer() {
    return clsConnection::IsServerUri(Paths.payrollDatabasePath);
}

// The payroll database as shown: the file's path, or "DBNAME on HOST" for a server database.
QString ShownDatabase() {
    return OnServer() ? clsConnection::ServerDisplayName(Paths.payrollDatabasePath)
                      : Paths.payrollDatabasePath;
}

namespace {
// Opens the server database of --database on gConnection; raises with libpq's reason.
void OpenServer() {
    const int rc = Cli::gConnection.OpenDB(Cli::CurrentUser, Paths.payrollDatabasePath,
                                           clsConnection::ModeShareDenyNone);
    if (rc != 0)
        throw TolvarError(rc, QStringLiteral("Error opening the payroll database (%1): %2 (%3)")
                                  .arg(ShownDatabase())
                                  .arg(rc)
                                  .arg(Cli::gConnection.LastError()));
}
} // namespace

void OpenPayroll() {
    if (OnServer()) {
        OpenServer();
        if (!Dialect::TableExists(Cli::gConnection, QStringLiteral("Control"))) {
            const QString shown = ShownDatabase();
            Cli::gConnection.CloseDB();
            throw TolvarError(
                ErrorNumber::CannotOpen,
                QStringLiteral("The database %1 holds no payroll (it has no Control table). Create "
                               "one with tolvar-cli --database URL init.")
                    .arg(shown));
        }
        Schema::ApplyStartupUpgrades(Cli::gConnection);
        return;
    }
    QString why, restored;
    const int rc = TolvarGlobal::OpenPayrollDatabase(Cli::gConnection, Cli::CurrentUser,
                                                     Cli::Paths.payrollDatabasePath, why, restored);
    if (!restored.isEmpty()) ShowError(restored, MsgStyle::OK, QStringLiteral("Payroll"));
    if (rc != 0)
        throw TolvarError(rc, QStringLiteral("Error openning PR Database (%1): %2 (%3)")
                                      .arg(Cli::Paths.payrollDatabasePath)
                                      .arg(rc)
                                      .arg(why) +
                                  (TolvarGlobal::NoPayrollDatabase(Cli::Paths.payrollDatabasePath)
                                       ? QStringLiteral(" Create one with tolvar-cli init.")
                                       : QString()));
    // A database this program may only read is read as it is.
    if (!Cli::gConnection.ReadOnly()) Schema::ApplyStartupUpgrades(Cli::gConnection);
}

namespace {
struct Command {
    Handler handler;
    QString usage;
};
QMap<QString, Command>& Commands() {
    static QMap<QString, Command> commands;
    return commands;
}
} // namespace

bool AddCommand(const QString& name, Handler handler, const QString& usage) {
    Commands().insert(name, {handler, usage});
    return true;
}

int Init(QStringList args) {
    const bool demo = TakeFlag(args, QStringLiteral("--demo"));
    const QString employeesText = TakeOption(args, QStringLiteral("--employees"));
    NoMoreArguments(args);
    int employees = 0;
    if (!employeesText.isEmpty()) {
        if (!demo)
            throw Refused{
                QStringLiteral("--employees is only for a demo database (init --demo --employees N).")};
        bool ok = false;
        employees = employeesText.toInt(&ok);
        if (!ok || employees < 0 || employees > 1000000)
            throw Refused{
                QStringLiteral("--employees needs a number from 0 to 1000000: %1").arg(employeesText)};
    }
    if (OnServer()) {
        // The tables in the empty database, then the demo data, each step in its own units of
        // work: a failure leaves what it made for the server's administrator to drop.
        OpenServer();
        Schema::CreateServerPayroll(Cli::gConnection);
        if (demo) {
            DemoData::Fill(Cli::gConnection);
            if (employees > 0) DemoData::AddEmployees(Cli::gConnection, employees);
        }
        Out() << "Created the payroll database in " << ShownDatabase();
        if (demo) Out() << " with the demo data";
        if (employees > 0) Out() << " and " << employees << " generated employees";
        Out() << Qt::endl;
        return Success;
    }
    if (const QString restored =
            DatabaseMaintenance::FinishInterruptedRestore(Cli::Paths.payrollDatabasePath);
        !restored.isEmpty())
        ShowError(restored, MsgStyle::OK, QStringLiteral("Payroll"));
    if (!TolvarGlobal::NoPayrollDatabase(Cli::Paths.payrollDatabasePath))
        throw Refused{
            QStringLiteral("A payroll database exists already: %1").arg(Cli::Paths.payrollDatabasePath)};
    // The program's own new-database routine; with the demo it also writes a sample Brenmar
    // database beside it (to try import-sibling on) unless one is there.
    const QString sibling = Cli::Paths.dataFolder + QLatin1String(TolvarGlobal::SiblingFileName);
    const bool siblingBefore = QFileInfo::exists(sibling);
    if (TolvarGlobal::CreateNewPayrollDatabase(Cli::Paths.payrollDatabasePath, demo, employees)) {
        Out() << "Created " << Cli::Paths.payrollDatabasePath << " with the demo data";
        if (employees > 0) Out() << " and " << employees << " generated employees";
        Out() << Qt::endl;
        if (!siblingBefore && QFileInfo::exists(sibling))
            Out() << "Created the sample Brenmar database " << sibling << Qt::endl;
        else if (!siblingBefore)
            Err() << "The sample Brenmar database was not made." << Qt::endl;
        return Success;
    }
    Out() << "Created " << Cli::Paths.payrollDatabasePath << Qt::endl;
    return Success;
}

int Status(QStringList args) {
    NoMoreArguments(args);
    if (!OnServer()) Out() << "Data folder: " << Cli::Paths.dataFolder << Qt::endl;
    Out() << "Payroll database: " << ShownDatabase() << Qt::endl;
    OpenPayroll();
    QSqlQuery q =
        Db::Exec(Cli::gConnection.cn(),
                 QStringLiteral("SELECT CycleStep, CAST(CycleStepDateStamp AS TEXT) FROM Control LIMIT 1"));
    if (Db::Next(q)) {
        Out() << "Cycle step: " << q.value(0).toInt() << Qt::endl;
        Out() << "Cycle step time stamp: "
              << (q.value(1).isNull() ? QStringLiteral("(none)") : q.value(1).toString()) << Qt::endl;
    } else {
        Out() << "Cycle step: (no Control row)" << Qt::endl;
    }
    q.finish();
    // The quick check reads every page: a damaged one is named here, before a step writes.
    const QString damage = DatabaseMaintenance::QuickCheck(Cli::gConnection);
    if (!damage.isEmpty()) {
        Out() << "Database check: damaged" << Qt::endl;
        Out().flush();
        Err() << "The payroll database is damaged (" << damage
              << "). Restore the last backup with tolvar-cli restore FILE (every Tolvar window closed)."
              << Qt::endl;
        return Failure;
    }
    Out() << "Database check: ok" << Qt::endl;
    try {
        if (const auto held = RunLock::Current(Cli::gConnection))
            Out() << "Run lock: " << RunLock::RefusalText(*held) << " (" << held->step << ", "
                  << held->program << " process " << held->processId << ")" << Qt::endl;
        else
            Out() << "Run lock: free" << Qt::endl;
    } catch (const TolvarError& e) { // a database not yet upgraded, opened to read only
        Out() << "Run lock: cannot be read (" << e.Description() << ")" << Qt::endl;
    }
    return Success;
}

// Clears the run lock of a program that cannot release it: one of this computer that is no
// longer running (the next step would take it over anyway), or one of another computer once
// the lock is a day old. Asked first; --yes answers.
int Unlock(QStringList args) {
    NoMoreArguments(args);
    OpenPayroll();
    const auto held = RunLock::Current(Cli::gConnection);
    if (!held) {
        Out() << "No payroll step holds the run lock." << Qt::endl;
        return Success;
    }
    if (const QString refusal = RunLock::BreakRefusal(*held); !refusal.isEmpty()) throw Refused{refusal};
    ShowError(QStringLiteral("%1 (%2, %3 process %4). Break this run lock? Do so only when that program "
                             "no longer runs.")
                  .arg(RunLock::RefusalText(*held), held->step, held->program)
                  .arg(held->processId),
              MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, QStringLiteral("Run lock"));
    if (!RunLock::Break(Cli::gConnection, *held))
        throw Refused{QStringLiteral("The run lock changed meanwhile; nothing was broken.")};
    Out() << "The run lock is broken (noted in the Error Log)." << Qt::endl;
    return Success;
}

const bool initRegistered = AddCommand(
    QStringLiteral("init"), Init,
    QStringLiteral(
        "init [--demo [--employees N]]   create tolvar.db in the data folder, or the payroll in the "
        "empty server database of --database (with demo data)"));
const bool statusRegistered = AddCommand(
    QStringLiteral("status"), Status,
    QStringLiteral(
        "status   data folder, database, payroll cycle step, run lock and a check of the database"));
const bool unlockRegistered = AddCommand(
    QStringLiteral("unlock"), Unlock,
    QStringLiteral(
        "unlock   break the run lock of a payroll step whose program is gone (asks; --yes answers)"));

} // namespace Cli

namespace {
const char* const Synopsis =
    "usage: tolvar-cli [--data-folder DIR | --database URL] [--user NAME] [--yes] COMMAND [ARGS]\n";

void WriteHelp(QTextStream& to) {
    to << Synopsis
       << "\nRuns Tolvar's payroll engine without windows, on the payroll database tolvar.db.\n\n"
          "options:\n"
          "  --data-folder DIR   the folder of tolvar.db (default: the program's data folder)\n"
          "  --database URL      a PostgreSQL server database (postgresql://USER@HOST/DBNAME, as\n"
          "                      libpq reads it; passwords from ~/.pgpass), instead of tolvar.db;\n"
          "                      also the environment variable TOLVAR_DATABASE\n"
          "  --user NAME         the user name written to the error log (default: the logged-on user)\n"
          "  --yes               answer Yes to the questions the windows would ask (without it a\n"
          "                      question refuses the command)\n"
          "  --version           the program's version and the schema upgrade of its databases\n"
          "\ncommands:\n";
    for (const auto& command : Cli::Commands())
        to << "  " << command.usage << "\n";
    to << "  help   this text; tolvar-cli COMMAND --help describes one command\n"
          "\nexit status: 0 success, 1 error, 2 refusal or usage error\n";
    to.flush();
}

// The program's version and the schema upgrade that the databases it makes or opens end at.
void WriteVersion(QTextStream& to) {
    to << "tolvar-cli " << TolvarGlobal::ProgramVersion() << "\n"
       << "Database schema upgrade " << Schema::LatestVersion() << "\n";
    to.flush();
}

void NoMoreVersionArguments(const QStringList& args) {
    Cli::NoMoreArguments(args.mid(1));
}

int Usage() {
    WriteHelp(Cli::Err());
    return Cli::Refusal;
}
} // namespace

namespace {
int RunCommand(QStringList args);
}

// Commands that draw pages (a PDF file) need Qt's fonts and painter, so they run in an
// offscreen QGuiApplication; the others need no more than QCoreApplication.
bool DrawsPages(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--pdf") == 0 || qstrcmp(argv[i], "--printer") == 0 ||
            qstrcmp(argv[i], "labels") == 0)
            return true;
    return false;
}

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (DrawsPages(argc, argv)) {
        try {
            app.reset(Cli::Pages::Module().makeApplication(argc, argv));
        } catch (const TolvarError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return Cli::Failure;
        }
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    int status = RunCommand(QCoreApplication::arguments().mid(1));
    Cli::gConnection.CloseDB();
    // What was written to standard output must have arrived: a full disk or a closed pipe is
    // a failure, not a success with nothing written.
    Cli::Out().flush();
    if (Cli::Out().status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int cause = errno;
        Cli::Err() << "Cannot write to standard output: "
                   << (cause != 0 ? QString::fromLocal8Bit(std::strerror(cause))
                                  : Cli::Out().device()->errorString())
                   << Qt::endl;
        if (status == Cli::Success) status = Cli::Failure;
    }
    return status;
}

namespace {
int RunCommand(QStringList args) {
    QCoreApplication::setApplicationName(QStringLiteral("Tolvar"));
    Cli::CliPresenter presenter;
    LogError::SetPresenter(&presenter);
    try {
        const QString folder = Cli::TakeOption(args, QStringLiteral("--data-folder"));
        QString database = Cli::TakeOption(args, QStringLiteral("--database"));
        if (!database.isEmpty() && !folder.isEmpty())
            throw Cli::Refused{QStringLiteral("Give either --data-folder or --database, not both.")};
        // The environment's server database, unless a data folder is given.
        if (database.isEmpty() && folder.isEmpty()) database = qEnvironmentVariable("TOLVAR_DATABASE");
        const QString user = Cli::TakeOption(args, QStringLiteral("--user"));
        presenter.yes = Cli::TakeFlag(args, QStringLiteral("--yes"));
        if (!args.isEmpty() &&
            (args.first() == QLatin1String("help") || args.first() == QLatin1String("--help") ||
             args.first() == QLatin1String("-h"))) {
            WriteHelp(Cli::Out());
            return Cli::Success;
        }
        if (!args.isEmpty() && args.first() == QLatin1String("--version")) {
            NoMoreVersionArguments(args);
            WriteVersion(Cli::Out());
            return Cli::Success;
        }
        if (args.isEmpty() || !Cli::Commands().contains(args.first())) return Usage();
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            Cli::Out() << Synopsis << "\n  " << Cli::Commands().value(args.first()).usage << Qt::endl;
            return Cli::Success;
        }
        Cli::CurrentUser = user.isEmpty() ? TolvarGlobal::LogonUserName() : user;
        RunLock::SetUser(Cli::CurrentUser);
        Cli::Paths = TolvarGlobal::ResolveDataFolder(folder);
        if (!database.isEmpty()) {
            QString error;
            if (clsConnection::IsServerUri(database) &&
                clsConnection::ServerDisplayName(database, &error).isEmpty())
                throw Cli::Refused{
                    QStringLiteral("The server database's address cannot be read: %1").arg(error)};
            // The payroll file beside the other files stays the data folder's; a server database
            // takes its place.
            Cli::Paths.payrollDatabasePath = database;
        }
        // Critical messages are logged into the payroll database whenever it is open.
        LogError::SetLogConnection(&Cli::gConnection, Cli::CurrentUser);
        const QString command = args.takeFirst();
        const int status = Cli::Commands().value(command).handler(args);
        Cli::Out().flush();
        return status;
    } catch (const Cli::Refused& refused) {
        Cli::Out().flush();
        Cli::Err() << refused.message << Qt::endl;
        return Cli::Refusal;
    } catch (const TolvarError& error) {
        Cli::Out().flush();
        Cli::Err() << error.Description() << Qt::endl;
        return error.Number() == ErrorNumber::Refused ? Cli::Refusal : Cli::Failure;
    }
}
} // namespace
