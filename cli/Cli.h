#pragma once
// tolvar-cli: the engine without windows. Each subcommand is a function taking its own
// arguments; it returns the exit status (0 success, 1 error, 2 refusal or usage error).
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"

#include <QStringList>
#include <QTextStream>

namespace CycleControl {
struct Guard;
}

namespace Cli {

// The command's state, held at the top of tolvar-cli: who runs it, the data folder's files and
// the payroll connection every command hands to the engine.
extern QString CurrentUser;
extern TolvarGlobal::DataPaths Paths;
extern clsConnection gConnection;

constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int Refusal = 2;

// Raised by a subcommand for a refusal or a usage error: exit status 2 with the message.
struct Refused {
    QString message;
};

// Answers questions with Yes only when --yes was given; otherwise a question refuses the
// command with its own text. Notices go to standard error.
class CliPresenter : public Presenter {
  public:
    bool yes = false;
    int Show(const QString& text, int buttons, const QString& title) override;
};

QTextStream& Out();
QTextStream& Err();

// A line on standard error when a long step starts and when it ends: "WHAT (TOTAL UNIT)" and
// "WHAT done: DONE UNIT"; unit is what is counted (" rows"), or empty for a bare count.
class LineProgress : public Progress {
  public:
    explicit LineProgress(const char* unit = "") : unit_(unit) {}
    void Start(const QString& what, int total) override;
    void Step(int done) override { done_ = done; }
    void Finish() override;

  private:
    const char* unit_;
    QString what_;
    int done_ = 0;
};

// Takes "--name value" out of args; returns the value or "" (missing gives a usage error
// when the option is there without a value).
QString TakeOption(QStringList& args, const QString& name);
bool TakeFlag(QStringList& args, const QString& name);
// Refuses leftover arguments.
void NoMoreArguments(const QStringList& args);
// Opens the payroll database of the data folder as the program's connection; raises on failure.
void OpenPayroll();
// Whether the payroll is a server database (--database URL), and how it is shown.
bool OnServer();
QString ShownDatabase();

// Shows a cycle guard's refusal or asks its questions; true when the step may run (cli/Run.cpp).
bool Allowed(const CycleControl::Guard& guard);

// run checks (cli/Checks.cpp) and run update (cli/Update.cpp).
int PrintChecks(QStringList args);
int UpdatePayroll(QStringList args);
// run ach (cli/Ach.cpp).
int MakeAchFile(QStringList args);

// Subcommands register themselves from their own source file:
//   static const bool registered = Cli::AddCommand("run", Run, "run start|calc ...  the payroll run");
using Handler = int (*)(QStringList args);
bool AddCommand(const QString& name, Handler handler, const QString& usage);

} // namespace Cli
