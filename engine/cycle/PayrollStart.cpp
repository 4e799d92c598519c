#include "engine/cycle/PayrollStart.h"

#include "engine/database/ControlRow.h"
#include "engine/database/PayFrequency.h"

#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/CycleControl.h"
#include "engine/cycle/DepositSplit.h"
#include "engine/cycle/RunLock.h"

#include <QList>
#include <QSqlQuery>
#include <algorithm>

namespace {
QDate StoredDate(const QVariant& value) {
    if (value.isNull()) return {};
    return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
}

QVariant DateValue(const QDate& date) {
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}
} // namespace

namespace pr1PayStart {

int CycleWeekFromDate(const QDate& periodEndingDate) {
    const int day = periodEndingDate.day();
    // day / 7 to the nearest whole number; a day never lies exactly half-way.
    const int r = (2 * day + 7) / 14;
    if (r <= 1) return 1;
    if (r <= 4) return r;
    return 5;
}

QDate MovedCheckDate(const QDate& shownCheckDate, const QDate& oldPeriod, const QDate& newPeriod) {
    if (!newPeriod.isValid()) return shownCheckDate;
    if (!shownCheckDate.isValid() || !oldPeriod.isValid()) return newPeriod;
    // A check shown before its period (a date never accepted) does not carry that over.
    return newPeriod.addDays(std::max<qint64>(0, oldPeriod.daysTo(shownCheckDate)));
}

int RunIntervalDays(const LastRun& last) {
    if (last.weeklyEmployees) return 7;
    return last.settings.biWeekly ? 14 : 7;
}

StartSettings SuggestedSettings(const LastRun& last) {
    StartSettings next = last.settings;
    if (last.cycleStep != CycleControl::Step::FilesUpdated || !last.settings.periodEndingDate.isValid())
        return next;
    const QDate& period = last.settings.periodEndingDate;
    next.periodEndingDate = period.addDays(RunIntervalDays(last));
    // The check keeps the last run's distance from its period, never before the period's end.
    const qint64 after =
        last.settings.checkDate.isValid() ? std::max<qint64>(0, period.daysTo(last.settings.checkDate)) : 0;
    next.checkDate = next.periodEndingDate.addDays(after);
    next.cycleWeek = CycleWeekFromDate(next.periodEndingDate);
    if (last.weeklyEmployees && last.biWeeklyEmployees) next.biWeekly = !last.settings.biWeekly;
    return next;
}

StartSettings LoadSuggestedSettings(clsConnection& connection) {
    TV_PROC("pr1PayStart_LoadSuggestedSettings");
    LastRun last;
    last.settings = LoadSettings(connection);
    last.cycleStep = CycleControl::ReadCycleState(connection).step;
    // Pay frequency 9 is weekly, 7 bi-weekly.
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("SELECT max(CASE WHEN PayFrequency = ? THEN 1 ELSE 0 END), "
                                          "max(CASE WHEN PayFrequency = ? THEN 1 ELSE 0 END) FROM Employee"),
                           {9, 7});
    if (Db::Next(q)) {
        last.weeklyEmployees = q.value(0).toInt() == 1;
        last.biWeeklyEmployees = q.value(1).toInt() == 1;
    }
    return SuggestedSettings(last);
}

QString CheckDateProblem(const StartSettings& settings) {
    const QDate& period = settings.periodEndingDate;
    const QDate& check = settings.checkDate;
    if (!period.isValid()) return QStringLiteral("The run needs its period ending date.");
    if (!check.isValid()) return QStringLiteral("The run needs the date to print on its checks.");
    if (check < period)
        return QStringLiteral("The check date %1 is before the period ending date %2: a check pays for a "
                              "period that has ended.")
            .arg(check.toString(Qt::ISODate), period.toString(Qt::ISODate));
    if (check > period.addYears(1))
        return QStringLiteral("The check date %1 is more than a year after the period ending date %2.")
            .arg(check.toString(Qt::ISODate), period.toString(Qt::ISODate));
    return QString();
}

StartSettings LoadSettings(clsConnection& connection) {
    TV_PROC("pr1PayStart_LoadSettings");
    StartSettings s;
    s.periodEndingDate = s.checkDate = QDate::currentDate();
    const std::optional<ControlRow> c = LoadControlRow(connection);
    if (!c) return s;
    if (c->periodEndingDate.isValid()) s.periodEndingDate = c->periodEndingDate;
    if (c->checkDate.isValid()) s.checkDate = c->checkDate;
    s.cycleWeek = c->cycleWeek >= 1 && c->cycleWeek <= 5 ? c->cycleWeek : 1;
    s.biWeekly = c->biWeekly;
    return s;
}

void SaveSettings(clsConnection& connection, const StartSettings& settings) {
    TV_PROC("pr1PayStart_SaveSettings");
    if (const QString problem = CheckDateProblem(settings); !problem.isEmpty())
        throw TolvarError(ErrorNumber::Refused, problem);
    // The run's dates are the run's: not changed under another program's step.
    const RunLock lock(connection, QStringLiteral("Start New Payroll Cycle"));
    const QSqlDatabase db = connection.cn();
    const QVariantList values{DateValue(settings.periodEndingDate), DateValue(settings.checkDate),
                              settings.cycleWeek, settings.biWeekly ? 1 : 0};
    UnitOfWork work(connection);
    QSqlQuery q =
        Db::Exec(db,
                 QStringLiteral("UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CycleWeek = ?, "
                                "BiWeeklyFlag = ? WHERE rowid = (SELECT min(rowid) FROM Control)"),
                 values);
    if (q.numRowsAffected() < 1)
        Db::Exec(db,
                 QStringLiteral("INSERT INTO Control (PeriodEndingDate, CheckDate, CycleWeek, BiWeeklyFlag, "
                                "CycleStep) VALUES (?, ?, ?, ?, 0)"),
                 values);
    work.Commit();
}

} // namespace pr1PayStart

namespace pr1PayProcess {

bool RateApplies(const QDate& startDate, const QDate& endDate, const QDate& periodEndingDate) {
    // An empty date is open. A dated rate cannot be placed against a missing period date.
    if (!periodEndingDate.isValid()) return !startDate.isValid() && !endDate.isValid();
    const bool started = !startDate.isValid() || startDate <= periodEndingDate;
    const bool notEnded = !endDate.isValid() || endDate >= periodEndingDate;
    return started && notEnded;
}

BuildResult Process_Transactions(clsConnection& connection, Progress& progress) {
    TV_PROC("pr1PayProcess_Process_Transactions");
    const RunLock lock(connection, QStringLiteral("Start New Payroll Cycle"));
    const QSqlDatabase db = connection.cn();

    const std::optional<ControlRow> control = LoadControlRow(connection);
    if (!control)
        throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("The Control table has no row."));
    const QDate periodEndingDate = control->periodEndingDate;
    const int cycleWeek = control->cycleWeek;
    const bool biWeekly = control->biWeekly;

    // The employees paid this week, in table order.
    QList<qlonglong> paid;
    int employeeCount = 0;
    {
        Db::Statement q(connection,
                        QStringLiteral("SELECT EmployeeNumber, PayFrequency FROM Employee ORDER BY rowid"));
        Db::Run(q, {});
        while (Db::Next(q)) {
            ++employeeCount;
            if (PayFrequency::IsPaid(q.Int(1), cycleWeek, biWeekly)) paid << q.Int64(0);
        }
    }

    BuildResult result;
    progress.Start(QStringLiteral("Processing Payroll Transactions"), int(paid.size()));
    // One unit of work holds the whole build: when anything fails, the old checks and
    // transactions are back and the step stays where it was.
    UnitOfWork build(connection);
    try {
        Db::Exec(db, QStringLiteral("DELETE FROM prChecks WHERE CheckGroup <> -1"));
        Db::Exec(db, QStringLiteral("DELETE FROM prTrans"));
        DepositSplit::ClearRun(connection); // the split belongs to the checks made here

        // Every pay line in one ordered pass, walked in step with the paid employees (both by
        // employee number; the employee number is the Employee table's row number).
        Db::Statement rates(connection,
                            QStringLiteral("SELECT EmployeeNumber, CompanyNumber, DepartmentNumber, "
                                           "PayType, RateCode, Hours, Amount, StartDate, EndDate "
                                           "FROM PayRates ORDER BY EmployeeNumber, rowid"));
        Db::Run(rates, {});
        bool more = Db::Next(rates);
        Db::Statement add(connection,
                          QStringLiteral("INSERT INTO prTrans (EmployeeNumber, CompanyNumber, "
                                         "DepartmentNumber, CheckGroup, PayType, RateCode, Hours, "
                                         "Amount) VALUES (?, ?, ?, 0, ?, ?, ?, ?)"));

        int done = 0;
        for (const qlonglong employee : paid) {
            // The pay lines of employees not paid this week (or of no employee) are passed over.
            while (more && rates.Int64(0) < employee)
                more = Db::Next(rates);
            int lines = 0;
            for (; more && rates.Int64(0) == employee; more = Db::Next(rates)) {
                if (!RateApplies(StoredDate(rates.value(7)), StoredDate(rates.value(8)), periodEndingDate))
                    continue;
                // The rate is a plain number; a transaction keeps it as currency.
                Db::Run(add, {employee, rates.value(1), rates.value(2), rates.value(3), rates.value(4),
                              rates.Double(5), Money::FromDouble(rates.Double(6)).ToStored()});
                ++lines;
            }
            if (lines > 0) ++result.employeesPaid;
            result.transactions += lines;
            progress.Step(++done);
        }
        rates.finish();
        CycleControl::SetCycleStep(connection, CycleControl::Step::Started);
        build.Commit();
    } catch (...) {
        progress.Finish();
        throw; // leaving the scope rolls the build back
    }
    progress.Finish();
    return result;
}

} // namespace pr1PayProcess
