#include "engine/cycle/PayrollUpdate.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/CycleControl.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace pr7PayUpdate {

namespace {
// The amounts of a check, named as in prChecks; PayToDate has each under the prefixes mtd, qtd
// and ytd. Hours are kept as decimals, the rest as currency.
const QStringList HoursColumns{"HoursRegular", "HoursOverTime", "HoursHoliday",   "HoursVacation",
                               "HoursSick",    "HoursTaxable",  "HoursNonTaxable"};
const QStringList MoneyColumns{"GrossRegular",    "GrossOverTime",
                               "GrossHoliday",    "GrossVacation",
                               "GrossSick",       "GrossTaxable",
                               "GrossNonTaxable", "TaxFederal",
                               "TaxState",        "TaxLocal",
                               "FICAOASDI",       "FICAMed",
                               "StateDisability", "Net"};
constexpr int GrossCount = 7; // the first MoneyColumns are the gross amounts
// Kept by a check and its to-date figures, not by the check history or union earnings.
const QStringList WageColumns{"MedicareWages"};
// Everything PayToDate keeps of a check, under each prefix.
const QStringList ToDateColumns = HoursColumns + MoneyColumns + WageColumns;

constexpr qsizetype PostBatch = 1000;

QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}

QStringList Prefixed(const QString& prefix, const QStringList& columns) {
    QStringList out;
    for (const QString& c : columns)
        out << prefix + c;
    return out;
}

QString Marks(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// One chosen check.
struct Check {
    qlonglong rowid = 0;
    int employee = 0;
    QVariant company, department, checkNumber, checkDate;
    int checkGroup = 0;
    QVariantList hours;   // as HoursColumns
    QList<Money> amounts; // as MoneyColumns
    QList<Money> wages;   // as WageColumns
};

// The statements of a posting whose columns follow the lists above.
QString AddToDateSql() {
    QStringList sets;
    for (const QString& c : ToDateColumns)
        for (const char* p : {"mtd", "qtd", "ytd"})
            sets << QStringLiteral("%1%2 = coalesce(%1%2, 0) + ?").arg(QLatin1String(p), c);
    return QStringLiteral("UPDATE PayToDate SET %1 WHERE rowid = (SELECT rowid FROM PayToDate "
                          "WHERE EmployeeNumber = ? AND CompanyNumber IS ? ORDER BY rowid LIMIT 1)")
        .arg(sets.join(QStringLiteral(", ")));
}

QString NewToDateSql() {
    QStringList zeroCols{"EmployeeNumber", "CompanyNumber", "DepartmentNumber"};
    for (const char* p : {"mtd", "qtd", "ytd"})
        zeroCols << Prefixed(QLatin1String(p), ToDateColumns);
    return QStringLiteral("INSERT INTO PayToDate (%1) VALUES (?, ?, ?%2)")
        .arg(zeroCols.join(QStringLiteral(", ")),
             QString(QStringLiteral(", 0")).repeated(zeroCols.size() - 3));
}

QString UnionSql() {
    QStringList unionCols{"EmployeeNumber", "UnionNumber", "CheckNumber", "CheckDate"};
    unionCols << HoursColumns << MoneyColumns.mid(0, GrossCount);
    for (int i = 1; i <= 9; ++i)
        unionCols << QStringLiteral("dedNumber%1").arg(i) << QStringLiteral("dedAmount%1").arg(i);
    unionCols << QStringLiteral("dedOther");
    return QStringLiteral("INSERT INTO UnionEarnings (%1) VALUES (%2)")
        .arg(unionCols.join(QStringLiteral(", ")), Marks(unionCols.size()));
}

QString HistorySql() {
    QStringList historyCols{"EmployeeNumber", "CompanyNumber", "DepartmentNumber", "CheckNumber",
                            "CheckDate"};
    historyCols << HoursColumns << MoneyColumns << QStringLiteral("Adjustments");
    return QStringLiteral("INSERT INTO CheckHistory (%1) VALUES (%2)")
        .arg(historyCols.join(QStringLiteral(", ")), Marks(historyCols.size()));
}

// A check's own adjustments: its employee, check group and number, and for a computer check its
// company and department (a pre-paid check's adjustments carry neither).
QString CheckAdjustmentsSql(bool computerCheck) {
    return QStringLiteral("SELECT a.rowid, a.AdjustmentNumber, a.Type, a.Amount, a.Balance, a.OneTime, "
                          "coalesce(n.[Union], 0) FROM prAdjustments a LEFT JOIN AdjustmentNames n "
                          "ON n.AdjustmentNumber = a.AdjustmentNumber WHERE a.EmployeeNumber = ? AND "
                          "a.CheckGroup = ? AND a.CheckNumber IS ?") +
           (computerCheck ? QStringLiteral(" AND a.CompanyNumber IS ? AND a.DepartmentNumber IS ?")
                          : QString()) +
           QStringLiteral(" ORDER BY a.AdjustmentNumber, a.rowid");
}

// The statements of a posting, prepared once.
class Poster {
  public:
    explicit Poster(clsConnection& connection)
        : addToDate_(connection, AddToDateSql()), newToDate_(connection, NewToDateSql()),
          employee_(connection, QStringLiteral("SELECT UnionCode, FirstName, LastName FROM Employee "
                                               "WHERE EmployeeNumber = ? ORDER BY rowid LIMIT 1")),
          computerCheckAdjustments_(connection, CheckAdjustmentsSql(true)),
          prePaidCheckAdjustments_(connection, CheckAdjustmentsSql(false)), union_(connection, UnionSql()),
          standingOneTime_(connection,
                           QStringLiteral("SELECT OneTime FROM Adjustments WHERE EmployeeNumber = ? "
                                          "AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1")),
          addAdjToDate_(
              connection,
              QStringLiteral("UPDATE AdjToDate SET mtdAmount = coalesce(mtdAmount, 0) + ?, qtdAmount = "
                             "coalesce(qtdAmount, 0) + ?, ytdAmount = coalesce(ytdAmount, 0) + ? WHERE "
                             "rowid = (SELECT rowid FROM AdjToDate WHERE EmployeeNumber = ? AND "
                             "AdjustmentNumber = ? ORDER BY rowid LIMIT 1)")),
          newAdjToDate_(connection,
                        QStringLiteral("INSERT INTO AdjToDate (EmployeeNumber, AdjustmentNumber, "
                                       "mtdAmount, qtdAmount, ytdAmount) VALUES (?, ?, ?, ?, ?)")),
          deleteStanding_(
              connection,
              QStringLiteral("DELETE FROM Adjustments WHERE EmployeeNumber = ? AND AdjustmentNumber = ?")),
          reduceStanding_(connection,
                          QStringLiteral("UPDATE Adjustments SET Balance = coalesce(Balance, 0) - ? "
                                         "WHERE rowid = (SELECT rowid FROM Adjustments WHERE "
                                         "EmployeeNumber = ? AND AdjustmentNumber = ? "
                                         "ORDER BY rowid LIMIT 1)")),
          deleteAdjustment_(connection, QStringLiteral("DELETE FROM prAdjustments WHERE rowid = ?")),
          history_(connection, HistorySql()),
          deleteCheck_(connection, QStringLiteral("DELETE FROM prChecks WHERE rowid = ?")) {}

    // Posts one check; returns the status text of its employee.
    void Post(const Check& c, const std::function<void(const QString&)>& status) {
        // The employee: union code and name (a missing employee posts without them).
        int unionCode = 0;
        QString name;
        Db::Run(employee_, {c.employee});
        if (Db::Next(employee_)) {
            unionCode = employee_.value(0).toInt();
            name = Trimmed(employee_.value(1)) + QLatin1Char(' ') + Trimmed(employee_.value(2));
        }
        employee_.finish();
        if (status) status(QStringLiteral("Updating Payroll: (%1) %2").arg(c.employee).arg(name));

        // To-date figures of the employee under the check's company.
        QVariantList values;
        for (const QVariant& h : c.hours)
            values << h << h << h;
        for (const Money& m : c.amounts + c.wages)
            values << m.ToStored() << m.ToStored() << m.ToStored();
        values << c.employee << c.company;
        Db::Run(addToDate_, values);
        if (addToDate_.RowsChanged() < 1) {
            Db::Run(newToDate_, {c.employee, c.company, c.department});
            Db::Run(addToDate_, values);
        }

        // The check's own adjustments: its employee, check group and number, and for a computer
        // check its company and department (a pre-paid check's adjustments carry neither).
        struct Adjustment {
            qlonglong rowid;
            int number, type;
            Money amount, balance;
            bool oneTime, isUnion;
        };
        QList<Adjustment> adjustments;
        {
            const bool computerCheck = c.checkGroup != -1;
            Db::Statement& q = computerCheck ? computerCheckAdjustments_ : prePaidCheckAdjustments_;
            QVariantList keys{c.employee, c.checkGroup, c.checkNumber};
            if (computerCheck) keys << c.company << c.department;
            Db::Run(q, keys);
            while (Db::Next(q))
                adjustments.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(),
                                    Money::FromStored(q.value(3)), Money::FromStored(q.value(4)),
                                    q.value(5).toInt() != 0, q.value(6).toInt() != 0});
        }

        const QVariant checkDate = c.checkDate.isNull() || Trimmed(c.checkDate).isEmpty()
                                       ? QVariant(QDate::currentDate().toString(Qt::ISODate))
                                       : c.checkDate;

        // Union earnings of a union member: the first nine union deductions by number, the
        // rest summed.
        if (unionCode >= 1) {
            QVariantList row{c.employee, unionCode, c.checkNumber, checkDate};
            row << c.hours;
            for (int i = 0; i < GrossCount; ++i)
                row << c.amounts[i].ToStored();
            int slot = 0;
            Money other;
            QVariantList deductions;
            for (const Adjustment& a : adjustments) {
                if (!a.isUnion) continue;
                if (slot++ < 9)
                    deductions << a.number << a.amount.ToStored();
                else
                    other += a.amount;
            }
            while (deductions.size() < 18)
                deductions << QVariant() << Money().ToStored(); // an empty slot: no number, no amount
            row << deductions << other.ToStored();
            Db::Run(union_, row);
        }

        // The adjustments: to-date figures, one-time and declining standing adjustments.
        Money adjustmentTotal;
        for (const Adjustment& a : adjustments) {
            bool oneTime = a.oneTime;
            Db::Run(standingOneTime_, {c.employee, a.number});
            if (Db::Next(standingOneTime_)) oneTime = standingOneTime_.value(0).toInt() != 0;
            standingOneTime_.finish();
            const QVariant amount = a.amount.ToStored();
            Db::Run(addAdjToDate_, {amount, amount, amount, c.employee, a.number});
            if (addAdjToDate_.RowsChanged() < 1)
                Db::Run(newAdjToDate_, {c.employee, a.number, amount, amount, amount});
            adjustmentTotal += a.amount;
            if (oneTime) Db::Run(deleteStanding_, {c.employee, a.number});
            if (a.type >= 3) {
                if (a.balance - a.amount <= Money())
                    Db::Run(deleteStanding_, {c.employee, a.number});
                else
                    Db::Run(reduceStanding_, {amount, c.employee, a.number});
            }
            Db::Run(deleteAdjustment_, {a.rowid});
        }

        // Check history, then the check leaves the work table.
        QVariantList row{c.employee, c.company, c.department.isNull() ? QVariant(0) : c.department,
                         c.checkNumber, checkDate};
        row << c.hours;
        for (const Money& m : c.amounts)
            row << m.ToStored();
        row << adjustmentTotal.ToStored();
        Db::Run(history_, row);
        Db::Run(deleteCheck_, {c.rowid});
    }

  private:
    Db::Statement addToDate_, newToDate_, employee_, computerCheckAdjustments_, prePaidCheckAdjustments_,
        union_, standingOneTime_, addAdjToDate_, newAdjToDate_, deleteStanding_, reduceStanding_,
        deleteAdjustment_, history_, deleteCheck_;
};

void Roll(clsConnection& connection, Period period, int month, Progress& progress) {
    TV_PROC("pr7PayUpdate_Roll");
    const QSqlDatabase db = connection.cn();
    const int rows = Db::Scalar(db, QStringLiteral("SELECT count(*) FROM PayToDate")).toInt() +
                     Db::Scalar(db, QStringLiteral("SELECT count(*) FROM AdjToDate")).toInt() + 1;
    progress.Start(QStringLiteral("Rolling MTD/QTD/YTD tables into new month..."), rows);
    QStringList prefixes{QStringLiteral("mtd")};
    if (period != Period::Month) prefixes << QStringLiteral("qtd");
    if (period == Period::Year) prefixes << QStringLiteral("ytd");
    QStringList toDate, adj;
    for (const QString& p : prefixes) {
        for (const QString& c : Prefixed(p, ToDateColumns))
            toDate << c + QStringLiteral(" = 0");
        adj << p + QStringLiteral("Amount = 0");
    }
    UnitOfWork unit(connection);
    Db::Exec(db, QStringLiteral("UPDATE PayToDate SET ") + toDate.join(QStringLiteral(", ")));
    Db::Exec(db, QStringLiteral("UPDATE AdjToDate SET ") + adj.join(QStringLiteral(", ")));
    if (period != Period::Month) Db::Exec(db, QStringLiteral("DELETE FROM UnionEarnings"));
    Db::Exec(
        db,
        QStringLiteral("UPDATE Control SET CurrentMonth = ? WHERE rowid = (SELECT min(rowid) FROM Control)"),
        {month});
    unit.Commit();
    progress.Step(rows);
    progress.Finish();
}
} // namespace

ControlValues LoadControl(clsConnection& connection) {
    TV_PROC("pr7PayUpdate_Form_Load");
    const QSqlDatabase db = connection.cn();
    QSqlQuery q =
        Db::Exec(db, QStringLiteral("SELECT PeriodEndingDate, CurrentMonth, CurrentQuarter FROM Control "
                                    "ORDER BY rowid LIMIT 1"));
    if (!Db::Next(q))
        throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("The Control table has no row."));
    ControlValues v;
    v.periodEndingDate = Lathmere::ToDate(q.value(0));
    v.currentMonth = q.value(1).isNull() ? v.periodEndingDate.month() : q.value(1).toInt();
    v.currentQuarter = q.value(2).isNull() ? 1 : q.value(2).toInt();
    if (q.value(1).isNull() || q.value(2).isNull()) {
        q.finish();
        Db::Exec(db,
                 QStringLiteral("UPDATE Control SET CurrentMonth = ?, CurrentQuarter = ? WHERE rowid = "
                                "(SELECT min(rowid) FROM Control)"),
                 {v.currentMonth, v.currentQuarter});
    }
    return v;
}

bool HasPrePaidChecks(clsConnection& connection) {
    return Db::Scalar(connection.cn(), QStringLiteral("SELECT 1 FROM prChecks WHERE CheckGroup = -1 LIMIT 1"))
        .isValid();
}

QString ReadyText(const QDate& periodEndingDate) {
    return QStringLiteral("Ready to Update Payroll for ") +
           (periodEndingDate.isValid() ? periodEndingDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
}

Period RollPeriod(int currentMonth, int periodMonth) {
    if (currentMonth == periodMonth) return Period::None;
    if (periodMonth == 1) return Period::Year;
    if (periodMonth == 4 || periodMonth == 7 || periodMonth == 10) return Period::Quarter;
    return Period::Month;
}

QString RollQuestion(Period period) {
    const char* word = period == Period::Year ? "YEAR" : period == Period::Quarter ? "QUARTER" : "MONTH";
    return QStringLiteral("About to roll into new %1.  \r\n\r\nDo you want to continue with Payroll Update?")
        .arg(QLatin1String(word));
}

Outcome UpdatePayroll(clsConnection& connection, const Options& options, Progress& progress) {
    TV_PROC("pr7PayUpdate_Update_Payroll");
    Outcome outcome;
    try {
        const ControlValues control = LoadControl(connection);
        const int month = control.periodEndingDate.month();
        const Period period = RollPeriod(control.currentMonth, month);
        if (period != Period::None && control.periodEndingDate.isValid()) {
            if (ShowError(RollQuestion(period), MsgStyle::YesNo, Caption) != MsgAnswer::Yes) return outcome;
            if (options.status)
                options.status(QStringLiteral("Rolling MTD/QTD/YTD tables into new month..."));
            Roll(connection, period, month, progress);
            outcome.rolled = true;
        }
        if (options.status) options.status(QStringLiteral("Updating Payroll..."));

        const QSqlDatabase db = connection.cn();
        QString sql =
            QStringLiteral("SELECT rowid, EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, "
                           "CheckDate, CheckGroup, %1, %2, %3 FROM prChecks")
                .arg(HoursColumns.join(QStringLiteral(", ")), MoneyColumns.join(QStringLiteral(", ")),
                     WageColumns.join(QStringLiteral(", ")));
        if (options.computerChecks && !options.prePaidChecks)
            sql += QStringLiteral(" WHERE CheckGroup <> -1");
        else if (!options.computerChecks)
            sql += QStringLiteral(" WHERE CheckGroup = -1");
        sql += QStringLiteral(" ORDER BY rowid");
        QList<Check> checks;
        {
            Db::Statement q(connection, sql);
            Db::Run(q, {});
            while (Db::Next(q)) {
                Check c;
                c.rowid = q.value(0).toLongLong();
                c.employee = q.value(1).toInt();
                c.company = q.value(2);
                c.department = q.value(3);
                c.checkNumber = q.value(4);
                c.checkDate = q.value(5);
                c.checkGroup = q.value(6).toInt();
                for (int i = 0; i < HoursColumns.size(); ++i)
                    c.hours << QVariant(q.value(7 + i).toDouble());
                for (int i = 0; i < MoneyColumns.size(); ++i)
                    c.amounts << Money::FromStored(q.value(7 + int(HoursColumns.size()) + i));
                for (int i = 0; i < WageColumns.size(); ++i)
                    c.wages << Money::FromStored(
                        q.value(7 + int(HoursColumns.size() + MoneyColumns.size()) + i));
                checks << c;
            }
        }

        progress.Start(QStringLiteral("Updating Payroll..."), int(checks.size()));
        Poster poster(connection);
        // Each check is posted in a unit of its own inside a batch committed as one (a commit per
        // check would make the disk's flushes decide the time). A failing check is undone, the
        // checks before it in the batch are committed; a killed update loses the open batch whole.
        qsizetype next = 0;
        while (next < checks.size()) {
            UnitOfWork batch(connection);
            const qsizetype end = std::min(next + PostBatch, checks.size());
            int inBatch = 0;
            try {
                for (; next < end; ++next) {
                    UnitOfWork unit(connection);
                    poster.Post(checks[next], options.status);
                    unit.Commit();
                    ++inBatch;
                    progress.Step(outcome.posted + inBatch);
                }
            } catch (const TolvarError&) {
                batch.Commit();
                outcome.posted += inBatch;
                throw;
            }
            batch.Commit();
            outcome.posted += inBatch;
        }
        progress.Finish();

        if (options.computerChecks) {
            UnitOfWork unit(connection);
            Db::Exec(db, QStringLiteral("DELETE FROM prTrans"));
            CycleControl::SetCycleStep(connection, CycleControl::Step::FilesUpdated);
            unit.Commit();
        }
        outcome.done = true;
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The payroll update stopped; the checks posted before stay posted and the "
                                 "rest wait for the next update."),
                  MsgStyle::Critical, Caption, &e);
    }
    return outcome;
}

} // namespace pr7PayUpdate
