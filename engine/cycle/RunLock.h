#pragma once
// The run lock: one payroll step at a time, across programs and computers. A cycle step that
// changes the run (start, calculation, check printing, update, posting of pre-paid checks) first
// records in the database who runs it (user, computer, program and process) and since when, and
// a second program is refused instead of waiting for it or working between its writes. Reading
// (reports, exports, backups) never needs the lock.
//
// The record is one row of the table RunLock. It is taken under the database's write lock, so
// two programs can never both take it, and it is removed when the step ends, whether it went
// through or failed. A lock whose program is gone (same computer, process no longer running) is
// taken over by the next step, with a line in the Error Log; a lock from another computer is
// never taken over, since its program cannot be seen from here: once it is a day old it may be
// broken by hand (tolvar-cli unlock).
//
// On a server database the row is read under a row lock (SELECT ... FOR UPDATE), and the step's
// session also holds an advisory lock of the server for as long as the step runs. The server
// drops that lock when the session ends, however its program ended and on whichever computer it
// ran, so a row whose session lock nobody holds is abandoned and taken over from any computer.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class clsConnection;

// Holds the run lock for the scope of a step: RunLock lock(connection, "Print Payroll Checks")
// at the top of the step function. Raises TolvarError (Refused) with RefusalText when another
// program holds it. A step that runs inside another step of the same program on the same
// connection shares its lock.
class RunLock {
  public:
    // What the program shows while one of its steps holds the lock.
    static inline const QString PleaseWait =
        QStringLiteral("Tolvar Locked for Payroll Processing - Please Wait");

    RunLock(clsConnection& connection, const QString& step);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Who holds the lock, as recorded.
    struct Holder {
        QString user;
        QString host;
        QString machineId; // the computer's own id (may be empty); two computers may share a name
        QString program;
        qint64 processId = 0;
        qint64 processStart = 0; // when the process started, in clock ticks since boot; 0 unknown
        QString step;
        QDateTime since; // UTC
    };

    // The name this program records as its user (default: the logged-on user). The program and
    // tolvar-cli set the name they run under.
    static void SetUser(const QString& user);
    // This program as it would record itself now.
    static Holder Me(const QString& step = {});

    // The lock as recorded; nullopt when no step holds it.
    static std::optional<Holder> Current(clsConnection& connection);
    // RefusalText of the program whose step holds the lock now, "" when a step of this program
    // could take it (free, abandoned, or this program's own): a window asks before it asks
    // the clerk anything more.
    static QString Busy(clsConnection& connection);
    // "Payroll processing by USER on HOST since TIME".
    static QString RefusalText(const Holder& holder);
    // Whether holder's program is gone: it ran on this computer and its process no longer runs
    // (or the process of that number is another program, started later).
    static bool Abandoned(const Holder& holder);
    // Why the lock of holder may not be broken by hand at now, or "" when it may: a program of
    // this computer that still runs is never broken; one of another computer only when the lock
    // is a day old.
    static QString BreakRefusal(const Holder& holder, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Removes the lock when it is still the one seen (so a lock taken meanwhile by another step
    // stays), with a line in the Error Log naming it and who broke it. Returns whether it did.
    static bool Break(clsConnection& connection, const Holder& seen);

    // Called with true when this program takes the lock and false when it gives it up, so the
    // program can show "Tolvar Locked for Payroll Processing - Please Wait" meanwhile. One
    // observer; an empty function removes it.
    static void SetObserver(std::function<void(bool held)> observer);
    // Whether this program holds the lock now.
    static bool HeldHere();

  private:
    clsConnection& connection_;
};
