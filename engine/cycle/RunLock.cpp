#include "engine/cycle/RunLock.h"

#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

QString& User() {
    static QString user;
    return user;
}

std::function<void(bool)>& Observer() {
    static std::function<void(bool)> observer;
    return observer;
}

// How deep each connection of this program is in steps that hold the lock.
QHash<const clsConnection*, int>& Depths() {
    static QHash<const clsConnection*, int> depths;
    return depths;
}

void Notify(bool held) {
    if (Observer()) Observer()(held);
}

// When the process started, in clock ticks since the computer started (the 22nd field of
// /proc/PID/stat); 0 when it cannot be read. Together with the process number it names one
// process: a number used again by a later process comes with another start.
qint64 StartTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The program's name, in parentheses, may itself hold blanks and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Fields from the third (the state) on: the start time is the 22nd field.
    return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

// Whether the process recorded as pid (started at start, when known) runs on this computer.
bool ProcessRuns(qint64 pid, qint64 start) {
    if (pid <= 0) return false;
    if (QFileInfo::exists(QStringLiteral("/proc/self/stat"))) {
        if (!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) return false;
        return start == 0 || StartTicks(pid) == 0 || StartTicks(pid) == start;
    }
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool SameComputer(const RunLock::Holder& a, const RunLock::Holder& b) {
    if (!a.machineId.isEmpty() && !b.machineId.isEmpty()) return a.machineId == b.machineId;
    return a.host.compare(b.host, Qt::CaseInsensitive) == 0;
}

bool SameProcess(const RunLock::Holder& a, const RunLock::Holder& b) {
    return SameComputer(a, b) && a.processId == b.processId && a.processStart == b.processStart;
}

QString Described(const RunLock::Holder& h) {
    return QStringLiteral("%1 (%2, process %3, %4)")
        .arg(RunLock::RefusalText(h), h.program)
        .arg(h.processId)
        .arg(h.step);
}

const QString Columns =
    QStringLiteral("UserName, HostName, MachineId, Program, ProcessId, ProcessStart, Step, Since");

// On a server the holder's session also holds an advisory lock, for the database and schema of
// the payroll: the server drops it when that session ends, however the program ended and on
// whichever computer it ran, so a lock row without it is abandoned.
const QString SessionLockKey = QStringLiteral("hashtext(current_schema()), 1790");

bool TakeSessionLock(clsConnection& connection) {
    return Db::Scalar(connection.cn(), QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(SessionLockKey))
        .toBool();
}

void ReleaseSessionLock(clsConnection& connection) {
    Db::Exec(connection.cn(), QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(SessionLockKey));
}

// Whether some session of the server holds the payroll's advisory lock.
bool SessionLockHeld(clsConnection& connection) {
    return Db::Scalar(
               connection.cn(),
               QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                              "database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                              "AND classid = CAST(hashtext(current_schema()) AS oid) AND objid = 1790 AND "
                              "objsubid = 2"))
        .isValid();
}

// Whether the lock recorded as holder is abandoned, as seen on connection: on a server, when no
// session holds the advisory lock (this program's own row is not abandoned while a step of it
// holds the lock); on the file, by the process recorded.
bool AbandonedOn(clsConnection& connection, const RunLock::Holder& holder) {
    if (!connection.IsServer() || SameProcess(holder, RunLock::Me())) return RunLock::Abandoned(holder);
    return !SessionLockHeld(connection);
}

// The lock's row, read under a row lock on a server (so two takers cannot both see it free).
std::optional<RunLock::Holder> ReadLocked(clsConnection& connection) {
    if (!connection.IsServer()) return RunLock::Current(connection);
    Db::Exec(connection.cn(), QStringLiteral("SELECT Id FROM RunLock FOR UPDATE"));
    return RunLock::Current(connection);
}
} // namespace

void RunLock::SetUser(const QString& user) {
    User() = user;
}

RunLock::Holder RunLock::Me(const QString& step) {
    Holder me;
    me.user = User().isEmpty() ? TolvarGlobal::LogonUserName() : User();
    me.host = QSysInfo::machineHostName();
    me.machineId = QString::fromLatin1(QSysInfo::machineUniqueId());
    me.program = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                              : QStringLiteral("tolvar");
    me.processId = QCoreApplication::applicationPid();
    me.processStart = StartTicks(me.processId);
    me.step = step;
    me.since = QDateTime::currentDateTimeUtc();
    return me;
}

std::optional<RunLock::Holder> RunLock::Current(clsConnection& connection) {
    QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("SELECT %1 FROM RunLock LIMIT 1").arg(Columns));
    if (!Db::Next(q)) return std::nullopt;
    Holder h;
    h.user = q.value(0).toString();
    h.host = q.value(1).toString();
    h.machineId = q.value(2).toString();
    h.program = q.value(3).toString();
    h.processId = q.value(4).toLongLong();
    h.processStart = q.value(5).toLongLong();
    h.step = q.value(6).toString();
    h.since = QDateTime::fromString(q.value(7).toString(), Qt::ISODate);
    return h;
}

QString RunLock::Busy(clsConnection& connection) {
    if (HeldHere()) return QString();
    const auto held = Current(connection);
    return held && !AbandonedOn(connection, *held) ? RefusalText(*held) : QString();
}

QString RunLock::RefusalText(const Holder& holder) {
    return QStringLiteral("Payroll processing by %1 on %2 since %3")
        .arg(holder.user, holder.host,
             holder.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

bool RunLock::Abandoned(const Holder& holder) {
    const Holder me = Me();
    if (!SameComputer(holder, me)) return false;
    // This program's own lock, left behind by a release that failed, when no step holds it now.
    if (SameProcess(holder, me)) return !HeldHere();
    return !ProcessRuns(holder.processId, holder.processStart);
}

QString RunLock::BreakRefusal(const Holder& holder, const QDateTime& now) {
    if (SameComputer(holder, Me())) {
        if (Abandoned(holder)) return QString();
        return QStringLiteral("%1: the program (%2, process %3) still runs on this computer.")
            .arg(RefusalText(holder), holder.program)
            .arg(holder.processId);
    }
    if (holder.since.isValid() && holder.since.secsTo(now) >= 24 * 60 * 60) return QString();
    return QStringLiteral("%1: the program runs on another computer; its lock can be broken here once it "
                          "is a day old (end the program on %2 instead).")
        .arg(RefusalText(holder), holder.host);
}

bool RunLock::Break(clsConnection& connection, const Holder& seen) {
    TV_PROC("RunLock_Break");
    int removed = 0;
    {
        UnitOfWork unit(connection);
        QSqlQuery q = Db::Exec(
            connection.cn(),
            QStringLiteral("DELETE FROM RunLock WHERE HostName IS NOT DISTINCT FROM ? AND ProcessId IS "
                           "NOT DISTINCT FROM ? AND ProcessStart IS NOT DISTINCT FROM ? AND Since IS NOT "
                           "DISTINCT FROM ?"),
            {seen.host, seen.processId, seen.processStart, seen.since.toString(Qt::ISODate)});
        removed = q.numRowsAffected();
        unit.Commit();
    }
    if (removed > 0) {
        const Holder me = Me();
        LogError::WriteErrorLog(
            QStringLiteral("The run lock was broken by %1 on %2: %3.").arg(me.user, me.host, Described(seen)),
            0, LogError::CurrentProc(), nullptr);
    }
    return removed > 0;
}

void RunLock::SetObserver(std::function<void(bool held)> observer) {
    Observer() = std::move(observer);
}

bool RunLock::HeldHere() {
    for (const int depth : Depths())
        if (depth > 0) return true;
    return false;
}

RunLock::RunLock(clsConnection& connection, const QString& step) : connection_(connection) {
    TV_PROC("RunLock_Take");
    if (Depths().value(&connection) > 0) {
        ++Depths()[&connection];
        return;
    }
    // Read first: another program's lock refuses at once, without waiting for the database's
    // write lock, which that program's step may hold for a long time.
    if (const auto held = Current(connection); held && !AbandonedOn(connection, *held))
        throw TolvarError(ErrorNumber::Refused, RefusalText(*held));
    // On a server the session lock comes first: whoever has it is the one program that may
    // write the row, and a row found then belongs to a session that is gone.
    const bool server = connection.IsServer();
    if (server && !TakeSessionLock(connection)) {
        if (const auto held = Current(connection))
            throw TolvarError(ErrorNumber::Refused, RefusalText(*held));
        throw TolvarError(ErrorNumber::Refused,
                          QStringLiteral("Payroll processing by another program is starting; try again."));
    }
    const Holder me = Me(step);
    std::optional<Holder> takenOver;
    try {
        UnitOfWork unit(connection);
        if (const auto held = ReadLocked(connection)) {
            if (!server && !Abandoned(*held)) throw TolvarError(ErrorNumber::Refused, RefusalText(*held));
            Db::Exec(connection.cn(), QStringLiteral("DELETE FROM RunLock"));
            takenOver = held;
        }
        Db::Exec(
            connection.cn(),
            QStringLiteral("INSERT INTO RunLock (Id, %1) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)").arg(Columns),
            {me.user, me.host, me.machineId, me.program, me.processId, me.processStart, me.step,
             me.since.toString(Qt::ISODate)});
        unit.Commit();
    } catch (const TolvarError&) {
        if (server) ReleaseSessionLock(connection);
        throw;
    }
    Depths()[&connection] = 1;
    if (takenOver)
        LogError::WriteErrorLog(
            QStringLiteral("The run lock was taken over for %1, since its program is no longer running: %2.")
                .arg(step, Described(*takenOver)),
            0, LogError::CurrentProc(), nullptr);
    Notify(true);
}

RunLock::~RunLock() {
    int& depth = Depths()[&connection_];
    if (--depth > 0) return;
    Depths().remove(&connection_);
    // A release that fails leaves a lock that this program, or the next one on this computer,
    // takes over, since no step of this process holds it any more.
    try {
        const Holder me = Me();
        UnitOfWork unit(connection_);
        Db::Exec(
            connection_.cn(),
            QStringLiteral("DELETE FROM RunLock WHERE HostName IS NOT DISTINCT FROM ? AND ProcessId IS NOT "
                           "DISTINCT FROM ? AND ProcessStart IS NOT DISTINCT FROM ?"),
            {me.host, me.processId, me.processStart});
        unit.Commit();
    } catch (const TolvarError& e) {
        // Said in the Error Log, since a destructor cannot raise it.
        LogError::WriteErrorLog(QStringLiteral("The run lock could not be released; the next payroll step "
                                               "on this computer takes it over."),
                                0, LogError::CurrentProc(), &e);
    }
    // The row left by a failed release is then abandoned on the server too.
    if (connection_.IsServer()) {
        try {
            ReleaseSessionLock(connection_);
        } catch (const TolvarError&) {
            // The server ends the session lock with the session.
        }
    }
    Notify(false);
}
