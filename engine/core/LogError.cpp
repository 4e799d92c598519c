#include "engine/core/LogError.h"

#include "engine/core/Lathmere.h"
#include "engine/core/clsConnection.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QTextStream>
#include <algorithm>

namespace {
// The running procedure's name (a literal) and the depth of the guards that set it.
const char* g_currentProc = "";
int g_traceDepth = 0;
Presenter* g_presenter = nullptr;
clsConnection* g_logConnection = nullptr;
QString g_logUser;

// A message on one line for the Error Log: its lines follow one another with a separator, so
// "Payroll Process Error" and the error's "Error 3000 ..." line read as "Payroll Process Error:
// Error 3000 ...". A line that already ends a sentence or a lead-in (".", "?", "!", ":") is
// followed by a blank alone.
QString OneLine(const QString& message) {
    QString joined;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        const QString part = Lathmere::noNulls(line);
        if (part.isEmpty()) continue;
        if (!joined.isEmpty()) {
            const QChar last = joined.back();
            const bool ended = last == QLatin1Char('.') || last == QLatin1Char('?') ||
                               last == QLatin1Char('!') || last == QLatin1Char(':');
            joined += ended ? QStringLiteral(" ") : QStringLiteral(": ");
        }
        joined += part;
    }
    return joined;
}
} // namespace

TolvarError::TolvarError(int number, const QString& description, std::source_location where)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      line_(int(where.line())), proc_(QString::fromLatin1(g_currentProc)) {}

int ScriptedPresenter::Show(const QString& text, int buttons, const QString& title) {
    shown.append({text, buttons, title});
    const int kind = buttons & 7;
    if (kind == 4 || kind == 3) return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    return MsgAnswer::OK;
}

namespace LogError {

QString CurrentProc() {
    return QString::fromLatin1(g_currentProc);
}

void SetCurrentProc(const char* name) {
    g_currentProc = name ? name : "";
}

int TraceDepth() {
    return g_traceDepth;
}

Presenter* SetPresenter(Presenter* presenter) {
    Presenter* old = g_presenter;
    g_presenter = presenter;
    return old;
}

QString BuildMessage(const QString& text, const TolvarError* pending) {
    // A message keeps its lines ("Do you want to continue?" over its reason); every other
    // control character goes, and the error's own description stays on one line.
    // In one pass, and without a copy when there is nothing to clean: a message can hold a line
    // per employee of a large run.
    const bool clean = std::none_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return c.unicode() < 32 && c != QLatin1Char('\n'); });
    QString message = clean ? text : QString();
    if (!clean) {
        message.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) continue;
            if (c >= 32 || c == u'\n') message += QChar(c);
        }
    }
    if (pending && pending->Number() != 0) {
        const QString proc = pending->Proc().isEmpty() ? CurrentProc() : pending->Proc();
        message += QStringLiteral("\n\nError %1 '%2' occurred in %3")
                       .arg(pending->Number())
                       .arg(Lathmere::noNulls(pending->Description()), proc);
        message +=
            pending->Line() != 0 ? QStringLiteral(" at line %1.").arg(pending->Line()) : QStringLiteral(".");
    }
    return message.trimmed();
}

int ShowError(const QString& text, int buttons, const QString& title, const TolvarError* pending) {
    const QString message = BuildMessage(text, pending);
    int answer = MsgAnswer::OK;
    if (g_presenter) {
        answer = g_presenter->Show(message, buttons, title);
    } else {
        QTextStream(stderr) << title << ": " << message << Qt::endl;
        const int kind = buttons & 7;
        if (kind == 4 || kind == 3) answer = MsgAnswer::No;
    }
    if (buttons & MsgStyle::Critical) {
        const QString proc = pending && !pending->Proc().isEmpty() ? pending->Proc() : CurrentProc();
        WriteErrorLog(message, answer, proc, pending);
    }
    return answer;
}

clsConnection* SetLogConnection(clsConnection* connection, const QString& user) {
    clsConnection* old = g_logConnection;
    g_logConnection = connection;
    g_logUser = user;
    return old;
}

void WriteErrorLog(const QString& text, int result, const QString& procName, const TolvarError* pending) {
    try {
        if (!g_logConnection || !g_logConnection->IsOpen()) return;
        QSqlQuery q(g_logConnection->cn());
        q.prepare(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, UserID, Result) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(Db::Quote(QStringLiteral("Error Log")), Db::Quote(QStringLiteral("Application Name")),
                     Db::Quote(QStringLiteral("Module/Procedure")), Db::Quote(QStringLiteral("Line Number")),
                     Db::Quote(QStringLiteral("Error Number")),
                     Db::Quote(QStringLiteral("Application Message")),
                     Db::Quote(QStringLiteral("Runtime Error Message"))));
        q.addBindValue(QStringLiteral("Tolvar"));
        q.addBindValue(procName);
        q.addBindValue(pending ? pending->Line() : 0);
        q.addBindValue(pending ? pending->Number() : 0);
        q.addBindValue(OneLine(text));
        q.addBindValue(pending ? pending->Description() : QString());
        // Clerks of several computers share a server database's log: the row names the computer.
        q.addBindValue(g_logConnection->IsServer()
                           ? (g_logUser + QLatin1Char('@') + QSysInfo::machineHostName()).left(50)
                           : g_logUser);
        q.addBindValue(result);
        q.exec(); // a log row that cannot be written is simply not written
    } catch (...) {
    }
}

} // namespace LogError

void ShowMessage(const Message& message) {
    if (message.error)
        ShowError(message.text, MsgStyle::Critical, message.title, &*message.error);
    else
        ShowError(message.text, MsgStyle::OK, message.title);
}

ProcGuard::ProcGuard(const char* name) : caller_(g_currentProc) {
    g_currentProc = name;
    ++g_traceDepth;
}

ProcGuard::~ProcGuard() {
    // Guards end in the reverse order of their start, exceptions included.
    g_currentProc = caller_;
    --g_traceDepth;
}
