#pragma once
// Failures, messages and the procedure trace.
//
// Every traced procedure opens with TV_PROC("Module_Name"): the guard pushes the caller's
// name, makes this one current and restores the caller on every way out, exceptions
// included. Failures are one exception type, TolvarError, carrying the error number, the
// description, the source line where it was raised and the procedure that was running then.
// ShowError is the one way to show a failure, a notice or a Yes/No question; what it shows
// on goes through the installed Presenter (message boxes in the program, a script in tests).
#include <QString>
#include <QStringList>
#include <optional>
#include <source_location>
#include <stdexcept>

class clsConnection;

class TolvarError : public std::runtime_error {
  public:
    TolvarError(int number, const QString& description,
                std::source_location where = std::source_location::current());
    int Number() const { return number_; }
    const QString& Description() const { return description_; }
    int Line() const { return line_; }
    // The procedure that was current when the error was raised.
    const QString& Proc() const { return proc_; }

  private:
    int number_;
    QString description_;
    int line_;
    QString proc_;
};

// Error numbers the program reacts to.
namespace ErrorNumber {
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int InvalidPropertyValue = 380;
constexpr int DatabaseError = 3000; // any other database failure
constexpr int CannotOpen = 3044;    // database file missing or not usable
constexpr int Refused = 2;          // a step the operator declined or that its guard refused
constexpr int Overflow = 6;         // an amount beyond the largest amount
constexpr int TypeMismatch = 13;    // a value that is not what its column holds
} // namespace ErrorNumber

// Message box styles and answers.
namespace MsgStyle {
constexpr int OK = 0;
constexpr int Critical = 16;
constexpr int CriticalYesNo = 20;
constexpr int YesNo = 4;
constexpr int YesNoCancel = 3;
constexpr int Question = 32;
// No (the second button) is the default: Enter never answers Yes to a question that destroys.
constexpr int DefaultButton2 = 256;
} // namespace MsgStyle
namespace MsgAnswer {
constexpr int OK = 1;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int Cancel = 2;
} // namespace MsgAnswer

// Where messages are shown. The program installs message boxes; tests and tolvar-cli a script.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // Shows text with a message box style (0, 16, 20, 4 ...) and returns the answer (1, 6, 7).
    virtual int Show(const QString& text, int buttons, const QString& title) = 0;
};

// Answers questions from a prepared list (Yes when it runs out unless told otherwise) and
// keeps every message shown.
class ScriptedPresenter : public Presenter {
  public:
    struct Shown {
        QString text;
        int buttons;
        QString title;
    };
    int Show(const QString& text, int buttons, const QString& title) override;
    QList<int> answers;    // answers to Yes/No questions, taken from the front
    int defaultAnswer = 6; // when answers is empty
    QList<Shown> shown;
};

namespace LogError {
// The running procedure's name, and how many traced procedures are running.
QString CurrentProc();
// Makes name (a literal: it is kept, not copied) the running procedure's until the next guard.
void SetCurrentProc(const char* name);
int TraceDepth();

// Installs the presenter (not owned); returns the one installed before. Without one,
// messages go to standard error and questions are answered No.
Presenter* SetPresenter(Presenter* presenter);

// Shows text; with an error given, appends "Error N 'description' occurred in Proc at line L."
// Critical styles (bit 16) also write an Error Log row. Returns the answer (1 OK, 6 Yes, 7 No).
int ShowError(const QString& text, int buttons, const QString& title, const TolvarError* pending = nullptr);
// The message ShowError shows, cleaned with noNulls.
QString BuildMessage(const QString& text, const TolvarError* pending);
// Where Error Log rows go: the program's payroll connection and its user, set once by the
// program's top (main, tolvar-cli) after it opens the database; nullptr stops the rows.
// Returns the connection set before.
clsConnection* SetLogConnection(clsConnection* connection, const QString& user = {});
// Appends one Error Log row to the log connection when one is set and open; failures are ignored.
void WriteErrorLog(const QString& text, int result, const QString& procName, const TolvarError* pending);
} // namespace LogError

using LogError::ShowError;

// What an engine step hands back for its caller to show: the engine never shows or asks
// itself. A refusal or a notice is shown with OK; a failure carries its error and is shown
// critical, so its Error Log row is written. The caller shows it once the step has ended, when
// no unit of work is left open that could undo that row.
struct Message {
    QString text;
    QString title;
    std::optional<TolvarError> error; // set for a failure
};
// Shows message through ShowError: OK, or critical with the error appended when it is a failure.
void ShowMessage(const Message& message);

// Keeps the procedure trace for the scope of a procedure: the name (a literal) is made current
// and the caller's restored on every way out. It only moves pointers, so the guard costs nothing
// worth counting in procedures called once per line of a report.
class ProcGuard {
  public:
    explicit ProcGuard(const char* name);
    ~ProcGuard();
    ProcGuard(const ProcGuard&) = delete;
    ProcGuard& operator=(const ProcGuard&) = delete;

  private:
    const char* caller_;
};

#define TV_PROC(name) ProcGuard tvProcGuard_(name)
