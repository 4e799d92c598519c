#include "engine/cycle/PayrollUpdate.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/core/Hours.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/AdjustmentCalculation.h"
#include "engine/cycle/CycleControl.h"
#include "engine/cycle/DepositSplit.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/cycle/RunLock.h"
#include "engine/database/CheckRow.h"
#include "engine/database/ControlRow.h"
#include "engine/database/PayColumns.h"
#include "engine/database/Schema.h"

#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace pr7PayUpdate {

namespace {
// The amounts of a check, named as in prChecks; PayToDate has each under the prefixes mtd, qtd
// and ytd. Hours are kept as decimals, the rest as currency.
const QStringList HoursColumns = PayColumns::HoursColumns(QString(), PayColumns::ToDateTableOrder);
const QStringList MoneyColumns =
    PayColumns::GrossColumns(QString(), PayColumns::ToDateTableOrder) +
    QStringList{"TaxFederal", "TaxState", "TaxLocal", "FICAOASDI", "FICAMed", "StateDisability", "Net"};
constexpr int GrossCount = PayColumns::Count; // the first MoneyColumns are the gross amounts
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

// The money PayToDate keeps of a check under each prefix: the amounts, then the wages.
const QStringList ToDateMoneyColumns = MoneyColumns + WageColumns;
const QStringList Prefixes{"mtd", "qtd", "ytd"};

// The prefixes a roll-over clears.
QStringList Cleared(Period period) {
    if (period == Period::None) return {};
    if (period == Period::Month) return {QStringLiteral("mtd")};
    if (period == Period::Quarter) return {QStringLiteral("mtd"), QStringLiteral("qtd")};
    return Prefixes;
}

QString MonthText(int year, int month) {
    return QLocale::c().standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(year);
}

QString DateText(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

QString PeriodWord(Period period) {
    return period == Period::Year      ? QStringLiteral("year")
           : period == Period::Quarter ? QStringLiteral("quarter")
                                       : QStringLiteral("month");
}

// The checks an update chooses, as a condition on prChecks (alias c). A computer check is
// posted only once it was printed (it has a number).
QString ChosenChecks(const Options& options) {
    const QString printed = QStringLiteral("(c.CheckGroup <> -1 AND coalesce(c.CheckNumber, 0) <> 0)");
    if (options.computerChecks && options.prePaidChecks)
        return QStringLiteral("(c.CheckGroup = -1 OR ") + printed + QLatin1Char(')');
    if (options.computerChecks) return printed;
    return QStringLiteral("c.CheckGroup = -1");
}

// The check adjustments of the chosen kinds, as a condition on prAdjustments (alias a).
QString ChosenAdjustments(const Options& options) {
    if (options.computerChecks && options.prePaidChecks) return QStringLiteral("1 = 1");
    return options.computerChecks ? QStringLiteral("a.CheckGroup <> -1")
                                  : QStringLiteral("a.CheckGroup = -1");
}

// One chosen check, as read inside the unit of work that posts it.
struct Check {
    qlonglong rowid = 0;
    int employee = 0;
    QVariant company, department, checkNumber, checkDate;
    int checkGroup = 0;
    QList<Hours> hours;   // as HoursColumns
    QList<Money> amounts; // as MoneyColumns
    QList<Money> wages;   // as WageColumns
    // The hours as their REAL columns keep them, in HoursColumns order.
    QVariantList StoredHours() const {
        QVariantList out;
        for (const Hours& h : hours)
            out << h.ToStored();
        return out;
    }
};

QString CheckColumns() {
    return CheckRow::Columns(QStringLiteral("c."));
}

Check ReadCheck(const Db::Statement& q) {
    const CheckRow row = CheckRow::Read(q);
    Check c;
    c.rowid = row.rowid;
    c.employee = row.employee;
    c.company = row.company;
    c.department = row.department;
    c.checkNumber = row.checkNumber;
    c.checkDate = row.checkDate;
    c.checkGroup = row.checkGroup;
    for (int i : PayColumns::ToDateTableOrder)
        c.hours << Hours::FromStored(row.hours[i]);
    for (int i : PayColumns::ToDateTableOrder)
        c.amounts << row.pay.gross[i];
    // The rest of MoneyColumns, in its order.
    c.amounts << row.federal << row.state << row.local << row.oasdi << row.medicare << row.disability
              << row.net;
    c.wages << row.medicareWages;
    return c;
}

// The date a check is posted with: its own, or today's when it has none.
QDate PostedDate(const QVariant& checkDate) {
    const QDate date = Lathmere::ToDate(checkDate);
    return date.isValid() ? date : QDate::currentDate();
}

QString CheckName(const QVariant& number, int employee, const QString& name = QString()) {
    const QString who =
        name.trimmed().isEmpty()
            ? QStringLiteral("employee %1").arg(employee)
            : QStringLiteral("employee %1 (%2)").arg(QString::number(employee), name.trimmed());
    return QStringLiteral("check %1 of %2").arg(Trimmed(number), who);
}

// The statements of a posting whose columns follow the lists above.
QString ReadToDateSql() {
    QStringList columns{QStringLiteral("rowid")};
    for (const QString& p : Prefixes)
        columns << Prefixed(p, ToDateMoneyColumns);
    return QStringLiteral(
               "SELECT %1 FROM PayToDate WHERE EmployeeNumber = ? AND CompanyNumber IS NOT DISTINCT FROM ? "
               "ORDER BY rowid LIMIT 1")
        .arg(columns.join(QStringLiteral(", ")));
}

// Hours are added where they stand; the money figures are written as worked out exactly.
QString WriteToDateSql() {
    QStringList sets;
    for (const QString& p : Prefixes)
        for (const QString& c : Prefixed(p, HoursColumns))
            sets << QStringLiteral("%1 = coalesce(%1, 0) + ?").arg(c);
    for (const QString& p : Prefixes)
        for (const QString& c : Prefixed(p, ToDateMoneyColumns))
            sets << c + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE PayToDate SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", ")));
}

QString NewToDateSql() {
    QStringList zeroCols{"EmployeeNumber", "CompanyNumber", "DepartmentNumber"};
    for (const QString& p : Prefixes)
        zeroCols << Prefixed(p, ToDateColumns);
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
                          "coalesce(n.") +
           Db::Quote(QStringLiteral("Union")) +
           QStringLiteral(", 0) FROM prAdjustments a LEFT JOIN AdjustmentNames n "
                          "ON n.AdjustmentNumber = a.AdjustmentNumber WHERE a.EmployeeNumber = ? AND "
                          "a.CheckGroup = ? AND a.CheckNumber IS NOT DISTINCT FROM ?") +
           (computerCheck ? QStringLiteral(" AND a.CompanyNumber IS NOT DISTINCT FROM ? AND "
                                           "a.DepartmentNumber IS NOT DISTINCT FROM ?")
                          : QString()) +
           QStringLiteral(" ORDER BY a.AdjustmentNumber, a.rowid");
}

// An amount added to a to-date figure; a sum past the largest amount raises Overflow naming the
// figure (column() gives its name, made only then), before anything of the check is written.
template <typename Name> Money Added(Money figure, Money amount, Name column) {
    try {
        return figure + amount;
    } catch (const TolvarError& e) {
        if (e.Number() != ErrorNumber::Overflow) throw;
        throw TolvarError(ErrorNumber::Overflow,
                          QStringLiteral("Overflow: %1 would pass the largest amount.").arg(column()));
    }
}

// The statements of a posting, prepared once.
class Poster {
  public:
    Poster(clsConnection& connection, const Posting& posting)
        : posting_(posting),
          removeCheck_(connection, QStringLiteral("DELETE FROM prChecks WHERE rowid = ? AND "
                                                  "EmployeeNumber = ? AND CheckGroup = ? "
                                                  "AND CheckNumber IS NOT DISTINCT FROM ?")),
          readToDate_(connection, ReadToDateSql()), writeToDate_(connection, WriteToDateSql()),
          newToDate_(connection, NewToDateSql()),
          employee_(connection, QStringLiteral("SELECT UnionCode, FirstName, LastName FROM Employee "
                                               "WHERE EmployeeNumber = ? ORDER BY rowid LIMIT 1")),
          computerCheckAdjustments_(connection, CheckAdjustmentsSql(true)),
          prePaidCheckAdjustments_(connection, CheckAdjustmentsSql(false)), union_(connection, UnionSql()),
          standing_(connection, QStringLiteral("SELECT rowid, OneTime, Balance FROM Adjustments WHERE "
                                               "EmployeeNumber = ? AND AdjustmentNumber = ? ORDER BY rowid "
                                               "LIMIT 1")),
          readAdjToDate_(
              connection,
              QStringLiteral("SELECT rowid, mtdAmount, qtdAmount, ytdAmount FROM AdjToDate WHERE "
                             "EmployeeNumber = ? AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1")),
          writeAdjToDate_(connection, QStringLiteral("UPDATE AdjToDate SET mtdAmount = ?, qtdAmount = ?, "
                                                     "ytdAmount = ? WHERE rowid = ?")),
          newAdjToDate_(connection,
                        QStringLiteral("INSERT INTO AdjToDate (EmployeeNumber, AdjustmentNumber, "
                                       "mtdAmount, qtdAmount, ytdAmount) VALUES (?, ?, ?, ?, ?)")),
          deleteStanding_(
              connection,
              QStringLiteral("DELETE FROM Adjustments WHERE EmployeeNumber = ? AND AdjustmentNumber = ?")),
          setBalance_(connection, QStringLiteral("UPDATE Adjustments SET Balance = ? WHERE rowid = ?")),
          deleteAdjustment_(connection, QStringLiteral("DELETE FROM prAdjustments WHERE rowid = ?")),
          history_(connection, HistorySql()), deposits_(connection) {}

    // Posts one check inside the caller's unit of work. Its prChecks row is removed first: when
    // that removes no row, another program has posted or deleted the check, and false is
    // returned for the caller to undo the unit. notices gets what the clerk should know.
    bool Post(const Check& c, QStringList& notices, const std::function<void(const QString&)>& status) {
        Db::Run(removeCheck_, {c.rowid, c.employee, c.checkGroup, c.checkNumber});
        if (removeCheck_.RowsChanged() != 1) return false;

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

        PostToDate(c);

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
                adjustments.append(
                    {q.Int64(0), q.Int(1), q.Int(2), q.Amount(3), q.Amount(4), q.Int(5) != 0, q.Int(6) != 0});
        }

        // The check's own date as stored; today's when it has none.
        const QDate posted = PostedDate(c.checkDate);
        const QVariant checkDate = c.checkDate.isNull() || Trimmed(c.checkDate).isEmpty()
                                       ? QVariant(posted.toString(Qt::ISODate))
                                       : c.checkDate;
        deposits_.Post(c.employee, c.company, c.department, c.checkGroup, c.checkNumber, checkDate);

        // Union earnings of a union member: the first nine union deductions by number, the
        // rest summed.
        if (unionCode >= 1) {
            QVariantList row{c.employee, unionCode, c.checkNumber, checkDate};
            row << c.StoredHours();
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
            PostAdjToDate(c.employee, a.number, a.amount);
            adjustmentTotal =
                Added(adjustmentTotal, a.amount, [] { return QStringLiteral("the adjustment total"); });

            bool oneTime = a.oneTime;
            qlonglong standingRow = 0;
            Money balance;
            Db::Run(standing_, {c.employee, a.number});
            if (Db::Next(standing_)) {
                standingRow = standing_.Int64(0);
                oneTime = standing_.Int(1) != 0;
                balance = standing_.Amount(2);
            }
            standing_.finish();
            if (oneTime) {
                Db::Run(deleteStanding_, {c.employee, a.number});
            } else if (TolvarGlobal::AdjustmentType::IsDeclining(a.type)) {
                // A declining balance goes down from what stands now (another check may have
                // taken some of it since this one was calculated) and never below zero. The
                // check was paid as printed: what it took beyond the balance stays on the check
                // and in its history, and the clerk is told.
                if (standingRow == 0) {
                    if (a.amount > Money())
                        notices << QStringLiteral("%1 took %2 of declining adjustment %3, whose balance was "
                                                  "already used up or removed.")
                                       .arg(CheckName(c.checkNumber, c.employee, name), a.amount.ToString(),
                                            QString::number(a.number));
                } else if (a.amount >= balance) {
                    Db::Run(deleteStanding_, {c.employee, a.number});
                    if (a.amount > balance)
                        notices << QStringLiteral("%1 took %2 of declining adjustment %3, %4 more than the "
                                                  "balance left (%5); the adjustment is used up and removed.")
                                       .arg(CheckName(c.checkNumber, c.employee, name), a.amount.ToString(),
                                            QString::number(a.number), (a.amount - balance).ToString(),
                                            balance.ToString());
                } else {
                    Db::Run(setBalance_, {(balance - a.amount).ToStored(), standingRow});
                }
            }
            Db::Run(deleteAdjustment_, {a.rowid});
        }

        // Check history, with the check's own date.
        QVariantList row{c.employee, c.company, c.department.isNull() ? QVariant(0) : c.department,
                         c.checkNumber, checkDate};
        row << c.StoredHours();
        for (const Money& m : c.amounts)
            row << m.ToStored();
        row << adjustmentTotal.ToStored();
        Db::Run(history_, row);

        // A pre-paid check paid in another month goes into the figures of the current one.
        if (c.checkGroup == -1 && posting_.year != 0 &&
            (posted.year() != posting_.year || posted.month() != posting_.month))
            notices << QStringLiteral("Pre-paid %1 is dated %2 but was posted into the figures of %3; the "
                                      "check history keeps its date.")
                           .arg(CheckName(c.checkNumber, c.employee, name), DateText(posted),
                                MonthText(posting_.year, posting_.month));
        return true;
    }

  private:
    // The check's amounts into the employee's to-date figures under its company.
    void PostToDate(const Check& c) {
        const QStringList& money = ToDateMoneyColumns;
        Db::Run(readToDate_, {c.employee, c.company});
        if (!Db::Next(readToDate_)) {
            readToDate_.finish();
            Db::Run(newToDate_, {c.employee, c.company, c.department});
            Db::Run(readToDate_, {c.employee, c.company});
            Db::Next(readToDate_);
        }
        const qlonglong rowid = readToDate_.Int64(0);
        const QList<Money> amounts = c.amounts + c.wages;
        QVariantList values;
        const QVariantList hours = c.StoredHours();
        values.reserve(Prefixes.size() * (hours.size() + money.size()) + 1);
        for (int p = 0; p < Prefixes.size(); ++p)
            values << hours;
        for (int p = 0; p < Prefixes.size(); ++p)
            for (int i = 0; i < money.size(); ++i)
                values << Added(readToDate_.Amount(1 + p * int(money.size()) + i), amounts[i], [&] {
                              return Prefixes[p] + money[i];
                          }).ToStored();
        readToDate_.finish();
        values << rowid;
        Db::Run(writeToDate_, values);
    }

    void PostAdjToDate(int employee, int number, Money amount) {
        Db::Run(readAdjToDate_, {employee, number});
        if (!Db::Next(readAdjToDate_)) {
            readAdjToDate_.finish();
            const QVariant stored = amount.ToStored();
            Db::Run(newAdjToDate_, {employee, number, stored, stored, stored});
            return;
        }
        QVariantList values;
        for (int p = 0; p < Prefixes.size(); ++p)
            values << Added(readAdjToDate_.Amount(1 + p), amount, [&] {
                          return Prefixes[p] + QStringLiteral("Amount of adjustment %1").arg(number);
                      }).ToStored();
        values << readAdjToDate_.value(0);
        readAdjToDate_.finish();
        Db::Run(writeAdjToDate_, values);
    }

    const Posting posting_;
    Db::Statement removeCheck_, readToDate_, writeToDate_, newToDate_, employee_, computerCheckAdjustments_,
        prePaidCheckAdjustments_, union_, standing_, readAdjToDate_, writeAdjToDate_, newAdjToDate_,
        deleteStanding_, setBalance_, deleteAdjustment_, history_;
    DepositSplit::Poster deposits_; // the check's deposits go into DepositHistory with it
};

// Why the run's computer checks cannot be posted yet: the companies with checks that were never
// printed (no check number); "" when every check has its number.
QString UnprintedRefusal(clsConnection& connection) {
    Db::Statement q(
        connection,
        QStringLiteral("SELECT c.CompanyNumber, count(*), sum(CASE WHEN EXISTS (SELECT 1 FROM "
                       "Employee e WHERE e.EmployeeNumber = c.EmployeeNumber) THEN 0 ELSE 1 END) "
                       "FROM prChecks c WHERE c.CheckGroup <> -1 AND coalesce(c.CheckNumber, 0) = 0 "
                       "GROUP BY c.CompanyNumber ORDER BY c.CompanyNumber NULLS FIRST"));
    Db::Run(q, {});
    QStringList lines;
    int orphans = 0;
    while (Db::Next(q)) {
        const int count = q.value(1).toInt();
        orphans += q.value(2).toInt();
        const QString company = q.value(0).isNull() ? QStringLiteral("(none)") : Trimmed(q.value(0));
        lines << (count == 1 ? QStringLiteral("Company %1 has 1 check that was not printed.").arg(company)
                             : QStringLiteral("Company %1 has %2 checks that were not printed.")
                                   .arg(company, QString::number(count)));
    }
    if (lines.isEmpty()) return QString();
    QString text = lines.join(QLatin1Char('\n')) +
                   (lines.size() == 1 ? QLatin1Char(' ') : QLatin1Char('\n')) +
                   QStringLiteral("Print them before the update.");
    if (orphans > 0)
        text += QStringLiteral("\n%1 of them belong to employees that no longer exist and cannot be printed: "
                               "calculate the payroll again.")
                    .arg(orphans);
    return text;
}

// Why posting the chosen checks would take a to-date figure past the largest amount; "" when
// every figure stays within it. Worked out before anything is written, from the figures as
// they will stand after the roll-over.
QString OverflowRefusal(clsConnection& connection, const Options& options, Period roll) {
    const QStringList cleared = Cleared(roll);
    const QStringList& money = ToDateMoneyColumns;
    const int n = int(money.size());
    bool keep[3];
    for (int p = 0; p < 3; ++p)
        keep[p] = !cleared.contains(Prefixes[p]);
    // The figure being added up, by its place: named only when it overflows.
    int failingPrefix = 0, failingColumn = 0;
    auto refusal = [](const QString& what, const QString& figure) {
        return QStringLiteral("Posting %1 would take the to-date figure %2 past the largest amount. Nothing "
                              "was posted.")
            .arg(what, figure);
    };

    // The check amounts, by employee and company. Read an employee at a time, so only the sums
    // of one employee are held.
    Db::Statement checks(connection,
                         QStringLiteral("SELECT c.EmployeeNumber, c.CompanyNumber, c.CheckNumber, ") +
                             Prefixed(QStringLiteral("c."), money).join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM prChecks c WHERE ") + ChosenChecks(options) +
                             QStringLiteral(" ORDER BY c.EmployeeNumber, c.rowid"));
    Db::Statement toDate(connection, ReadToDateSql());
    QHash<QString, QList<Money>> sums; // by company, of one employee
    int sumsOf = 0;
    QList<Money> amounts(n); // the check's
    Db::Run(checks, {});
    while (Db::Next(checks)) {
        const int employee = checks.Int(0);
        if (employee != sumsOf) {
            sums.clear();
            sumsOf = employee;
        }
        const QVariant company = checks.value(1);
        const QString key = Trimmed(company);
        auto it = sums.find(key);
        try {
            if (it == sums.end()) {
                QList<Money> figures(3 * n);
                Db::Run(toDate, {employee, company});
                if (Db::Next(toDate))
                    for (int p = 0; p < 3; ++p)
                        for (int i = 0; i < n; ++i) {
                            failingPrefix = p;
                            failingColumn = i;
                            if (keep[p]) figures[p * n + i] = toDate.Amount(1 + p * n + i);
                        }
                toDate.finish();
                it = sums.insert(key, figures);
            }
            Money* figures = it->data();
            // Each of the check's amounts is read once, for the first period.
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < n; ++i) {
                    failingPrefix = p;
                    failingColumn = i;
                    if (p == 0) amounts[i] = checks.Amount(3 + i);
                    figures[p * n + i] += amounts[i];
                }
        } catch (const TolvarError& e) {
            if (e.Number() != ErrorNumber::Overflow) throw;
            return refusal(CheckName(checks.value(2), employee),
                           Prefixes[failingPrefix] + money[failingColumn]);
        }
    }
    checks.finish();

    // The check adjustments, by employee and adjustment, and each check's adjustment total; an
    // employee at a time too.
    Db::Statement adjustments(
        connection, QStringLiteral("SELECT a.EmployeeNumber, a.AdjustmentNumber, a.CheckNumber, "
                                   "a.CheckGroup, a.Amount FROM prAdjustments a WHERE ") +
                        ChosenAdjustments(options) + QStringLiteral(" ORDER BY a.EmployeeNumber, a.rowid"));
    Db::Statement adjToDate(connection,
                            QStringLiteral("SELECT mtdAmount, qtdAmount, ytdAmount FROM AdjToDate "
                                           "WHERE EmployeeNumber = ? AND AdjustmentNumber = ? "
                                           "ORDER BY rowid LIMIT 1"));
    QHash<int, QList<Money>> adjustmentSums; // by adjustment number, of one employee
    QHash<QString, Money> checkTotals;       // by check group and number, of one employee
    int failingNumber = 0;                   // with failingPrefix; -1: the check history's total
    sumsOf = 0;
    Db::Run(adjustments, {});
    while (Db::Next(adjustments)) {
        const int employee = adjustments.Int(0);
        if (employee != sumsOf) {
            adjustmentSums.clear();
            checkTotals.clear();
            sumsOf = employee;
        }
        const int number = adjustments.Int(1);
        auto it = adjustmentSums.find(number);
        try {
            const Money amount = adjustments.Amount(4);
            if (it == adjustmentSums.end()) {
                QList<Money> figures(3);
                Db::Run(adjToDate, {employee, number});
                if (Db::Next(adjToDate))
                    for (int p = 0; p < 3; ++p) {
                        failingPrefix = p;
                        failingNumber = number;
                        if (keep[p]) figures[p] = adjToDate.Amount(p);
                    }
                adjToDate.finish();
                it = adjustmentSums.insert(number, figures);
            }
            for (int p = 0; p < 3; ++p) {
                failingPrefix = p;
                failingNumber = number;
                (*it)[p] += amount;
            }
            failingNumber = -1;
            checkTotals[QString::number(adjustments.Int(3)) + QLatin1Char('/') +
                        Trimmed(adjustments.value(2))] += amount;
        } catch (const TolvarError& e) {
            if (e.Number() != ErrorNumber::Overflow) throw;
            return refusal(CheckName(adjustments.value(2), employee),
                           failingNumber < 0
                               ? QStringLiteral("Adjustments of the check history")
                               : Prefixes[failingPrefix] +
                                     QStringLiteral("Amount of adjustment %1").arg(failingNumber));
        }
    }
    return QString();
}

// The figures roll into the posting's period, in one unit of work. The period is worked out
// again under the write lock: when another program has rolled them meanwhile, nothing rolls.
bool Roll(clsConnection& connection, const Posting& posting, Progress& progress) {
    TV_PROC("pr7PayUpdate_Roll");
    const QSqlDatabase db = connection.cn();
    const int rows = Db::Scalar(db, QStringLiteral("SELECT count(*) FROM PayToDate")).toInt() +
                     Db::Scalar(db, QStringLiteral("SELECT count(*) FROM AdjToDate")).toInt() + 1;
    progress.Start(QStringLiteral("Rolling MTD/QTD/YTD tables into new month..."), rows);
    UnitOfWork unit(connection);
    const ControlValues control = LoadControl(connection);
    const Period period = RollPeriod(control.currentYear, control.currentMonth, posting.checkDate);
    if (period == Period::None) {
        unit.Commit();
        progress.Finish();
        return false;
    }
    QStringList toDate, adj;
    for (const QString& p : Cleared(period)) {
        for (const QString& c : Prefixed(p, ToDateColumns))
            toDate << c + QStringLiteral(" = 0");
        adj << p + QStringLiteral("Amount = 0");
    }
    Db::Exec(db, QStringLiteral("UPDATE PayToDate SET ") + toDate.join(QStringLiteral(", ")));
    Db::Exec(db, QStringLiteral("UPDATE AdjToDate SET ") + adj.join(QStringLiteral(", ")));
    if (period != Period::Month) Db::Exec(db, QStringLiteral("DELETE FROM UnionEarnings"));
    const int month = posting.checkDate.month();
    Db::Exec(db,
             QStringLiteral("UPDATE Control SET CurrentMonth = ?, CurrentYear = ?, CurrentQuarter = ? WHERE "
                            "rowid = (SELECT min(rowid) FROM Control)"),
             {month, posting.checkDate.year(), QuarterOf(month)});
    unit.Commit();
    progress.Step(rows);
    progress.Finish();
    return true;
}

// What the update will do, worked out under the write lock before anything is written.
struct Plan {
    QString refusal;
    Posting posting;
    QStringList notices;
};

Plan MakePlan(clsConnection& connection, const Options& options) {
    TV_PROC("pr7PayUpdate_Plan");
    Plan plan;
    UnitOfWork unit(connection);
    if (options.computerChecks) {
        plan.refusal = CycleControl::UpdateFilesRefusal(CycleControl::ReadCycleState(connection).step);
        if (plan.refusal.isEmpty()) plan.refusal = UnprintedRefusal(connection);
    }
    if (plan.refusal.isEmpty()) {
        LoadControl(connection); // the values Control lacked are the update's from now on
        plan.posting = PostingPeriod(connection, options);
        plan.refusal = OverflowRefusal(connection, options, plan.posting.roll);
    }
    if (!plan.refusal.isEmpty()) return plan; // nothing written: the unit is undone
    // Without a roll the posting's year and month are the ones the to-date figures hold.
    const Posting& p = plan.posting;
    if (options.computerChecks && p.checkDate.isValid() && p.roll == Period::None &&
        (p.checkDate.year() * 12 + p.checkDate.month() < p.year * 12 + p.month))
        plan.notices << QStringLiteral(
                            "The checks of the run are dated %1, before %2, the period the to-date "
                            "figures hold; they were posted into %2.")
                            .arg(DateText(p.checkDate), MonthText(p.year, p.month));
    unit.Commit();
    return plan;
}

// Checks that could not be posted: how many, the first of them and its error.
struct NotPosted {
    TolvarError error;
    QString firstCheck;
    int count = 0;
};

// Posts every chosen check, a batch at a time, each batch in one unit of work under the write
// lock (a commit per check would make the disk's flushes decide the time, and a savepoint per
// check costs as much again in its journal). A check posts whole or not at all: when one fails,
// the batch is undone and posted again without it, and the update goes on; the checks that
// failed stay for the next update and the first failure is raised once every other check is
// posted. A batch that cannot be committed stops the update; a killed update loses the open
// batch whole.
void PostChecks(clsConnection& connection, const Options& options, const Posting& posting, Progress& progress,
                Outcome& outcome) {
    const QString where = ChosenChecks(options);
    const int total =
        Db::Scalar(connection.cn(), QStringLiteral("SELECT count(*) FROM prChecks c WHERE ") + where).toInt();
    progress.Start(QStringLiteral("Updating Payroll..."), total);
    Poster poster(connection, posting);
    Db::Statement batchRows(connection, QStringLiteral("SELECT ") + CheckColumns() +
                                            QStringLiteral(" FROM prChecks c WHERE ") + where +
                                            QStringLiteral(" AND c.rowid > ? ORDER BY c.rowid LIMIT ?"));
    std::optional<NotPosted> notPosted;
    qlonglong after = 0;
    for (;;) {
        QList<Check> checks;
        QList<bool> failed;
        for (;;) {
            UnitOfWork batch(connection);
            if (checks.isEmpty()) {
                Db::Run(batchRows, {after, PostBatch});
                while (Db::Next(batchRows))
                    checks << ReadCheck(batchRows);
                if (checks.isEmpty()) {
                    batch.Commit();
                    progress.Finish();
                    if (notPosted) throw *notPosted;
                    return;
                }
                failed.fill(false, checks.size());
            }
            int inBatch = 0;
            QStringList notices;
            qsizetype i = 0;
            try {
                for (; i < checks.size(); ++i) {
                    if (failed[i]) continue;
                    QStringList checkNotices;
                    // false: another program has posted or removed the check, nothing was written.
                    if (!poster.Post(checks[i], checkNotices, options.status)) continue;
                    ++inBatch;
                    notices << checkNotices;
                    progress.Step(std::min(outcome.posted + inBatch, total));
                }
            } catch (const TolvarError& e) {
                // What the check wrote goes with the batch, which is posted again without it.
                batch.Rollback();
                failed[i] = true;
                if (!notPosted)
                    notPosted = NotPosted{e, CheckName(checks[i].checkNumber, checks[i].employee)};
                ++notPosted->count;
                continue;
            }
            batch.Commit(); // a batch that cannot stand stops the update
            outcome.posted += inBatch;
            outcome.notices << notices;
            break;
        }
        after = checks.last().rowid;
    }
}
} // namespace

namespace {
// Control's values, with nulls filled in (nulls says whether any was).
ControlValues ReadControlValues(clsConnection& connection, bool& nulls) {
    const std::optional<ControlRow> c = LoadControlRow(connection);
    if (!c) throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("The Control table has no row."));
    ControlValues v;
    v.periodEndingDate = c->periodEndingDate;
    v.checkDate = c->checkDate;
    const QDate run = pr4PayCalc::DecidingDate(v.checkDate, v.periodEndingDate);
    const QDate reference = run.isValid() ? run : QDate::currentDate();
    nulls = !c->currentMonth || !c->currentYear || !c->currentQuarter;
    v.currentMonth = c->currentMonth.value_or(reference.month());
    v.currentYear = c->currentYear ? *c->currentYear : Schema::YearOfMonth(v.currentMonth, reference);
    v.currentQuarter = c->currentQuarter ? *c->currentQuarter : QuarterOf(v.currentMonth);
    return v;
}
} // namespace

ControlValues ReadControl(clsConnection& connection) {
    TV_PROC("pr7PayUpdate_Form_Load");
    bool nulls = false;
    return ReadControlValues(connection, nulls);
}

ControlValues LoadControl(clsConnection& connection) {
    TV_PROC("pr7PayUpdate_LoadControl");
    bool nulls = false;
    const ControlValues v = ReadControlValues(connection, nulls);
    if (nulls)
        Db::Exec(
            connection.cn(),
            QStringLiteral("UPDATE Control SET CurrentMonth = ?, CurrentYear = ?, CurrentQuarter = ? WHERE "
                           "rowid = (SELECT min(rowid) FROM Control)"),
            {v.currentMonth, v.currentYear, v.currentQuarter});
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

int QuarterOf(int month) {
    return month < 1 ? 1 : (std::min(month, 12) - 1) / 3 + 1;
}

Period RollPeriod(int currentYear, int currentMonth, const QDate& checkDate) {
    if (!checkDate.isValid()) return Period::None;
    if (checkDate.year() * 12 + checkDate.month() <= currentYear * 12 + currentMonth) return Period::None;
    if (checkDate.year() != currentYear) return Period::Year;
    if (QuarterOf(checkDate.month()) != QuarterOf(currentMonth)) return Period::Quarter;
    return Period::Month;
}

QString RollQuestion(Period period) {
    const char* word = period == Period::Year ? "YEAR" : period == Period::Quarter ? "QUARTER" : "MONTH";
    return QStringLiteral("About to roll into new %1.  \r\n\r\nDo you want to continue with Payroll Update?")
        .arg(QLatin1String(word));
}

Posting PostingPeriod(clsConnection& connection, const Options& options) {
    TV_PROC("pr7PayUpdate_PostingPeriod");
    const ControlValues control = ReadControl(connection);
    Posting posting;
    if (options.computerChecks) {
        posting.checkDate = pr4PayCalc::DecidingDate(control.checkDate, control.periodEndingDate);
    } else if (options.prePaidChecks) {
        // The latest date of the pre-paid checks; one without a date is posted with today's.
        QSqlQuery q =
            Db::Exec(connection.cn(),
                     QStringLiteral("SELECT count(*), max(CheckDate), sum(CASE WHEN CheckDate IS NULL "
                                    "OR trim(CAST(CheckDate AS TEXT)) = '' THEN 1 ELSE 0 END) FROM prChecks "
                                    "WHERE CheckGroup = -1"));
        if (Db::Next(q) && q.value(0).toInt() > 0) {
            posting.checkDate = Lathmere::ToDate(q.value(1));
            if (q.value(2).toInt() > 0 &&
                (!posting.checkDate.isValid() || posting.checkDate < QDate::currentDate()))
                posting.checkDate = QDate::currentDate();
        }
    }
    posting.roll = RollPeriod(control.currentYear, control.currentMonth, posting.checkDate);
    if (posting.roll != Period::None) {
        posting.year = posting.checkDate.year();
        posting.month = posting.checkDate.month();
    } else {
        posting.year = control.currentYear;
        posting.month = control.currentMonth;
    }
    return posting;
}

Period RollPeriod(clsConnection& connection, const Options& options) {
    return PostingPeriod(connection, options).roll;
}

QString PostingText(const Posting& posting, const Options& options) {
    if (!posting.checkDate.isValid()) return QString();
    const QString decides = options.computerChecks
                                ? QStringLiteral("The check date %1 decides the period")
                                : QStringLiteral("The latest check date, %1, decides the period");
    QString text = decides.arg(DateText(posting.checkDate)) +
                   QStringLiteral(": the checks are posted into ") + MonthText(posting.year, posting.month);
    if (posting.roll != Period::None) text += QStringLiteral(", a new ") + PeriodWord(posting.roll);
    return text + QLatin1Char('.');
}

Outcome UpdatePayroll(clsConnection& connection, const Options& options, Progress& progress) {
    TV_PROC("pr7PayUpdate_Update_Payroll");
    const RunLock lock(connection, Caption);
    Outcome outcome;
    try {
        DatabaseMaintenance::RefuseDamaged(connection); // a damaged file is never posted to
        const Plan plan = MakePlan(connection, options);
        if (!plan.refusal.isEmpty()) {
            outcome.refused = true;
            outcome.refusal = plan.refusal;
            return outcome;
        }
        if (plan.posting.roll != Period::None) {
            if (!options.allowRoll) {
                outcome.rollNeeded = plan.posting.roll;
                return outcome;
            }
            if (options.status)
                options.status(QStringLiteral("Rolling MTD/QTD/YTD tables into new month..."));
            outcome.rolled = Roll(connection, plan.posting, progress);
        }
        outcome.notices << plan.notices;
        if (options.status) options.status(QStringLiteral("Updating Payroll..."));

        PostChecks(connection, options, plan.posting, progress, outcome);

        if (options.computerChecks) {
            UnitOfWork unit(connection);
            // A check calculated again meanwhile and not yet printed keeps the run open.
            outcome.refusal = UnprintedRefusal(connection);
            if (!outcome.refusal.isEmpty()) return outcome;
            Db::Exec(connection.cn(), QStringLiteral("DELETE FROM prTrans"));
            CycleControl::SetCycleStep(connection, CycleControl::Step::FilesUpdated);
            unit.Commit();
        }
        outcome.done = true;
    } catch (const NotPosted& failed) {
        QString text =
            failed.count == 1
                ? QStringLiteral("%1 could not be posted; it waits for the next update.")
                      .arg(failed.firstCheck)
                : QStringLiteral("%1 checks could not be posted, the first of them %2; they wait for the "
                                 "next update.")
                      .arg(failed.count)
                      .arg(failed.firstCheck);
        text[0] = text[0].toUpper();
        outcome.failure =
            Message{text + QStringLiteral(" Every other check was posted."), Caption, failed.error};
    } catch (const TolvarError& e) {
        outcome.failure = Message{QStringLiteral("The payroll update stopped; the checks posted before stay "
                                                 "posted and the rest wait for the next update."),
                                  Caption, e};
    }
    return outcome;
}

QString NoticeText(const QStringList& notices) {
    if (notices.isEmpty()) return QString();
    return QStringLiteral("The payroll update is done. Please note:\n") + notices.join(QLatin1Char('\n'));
}

} // namespace pr7PayUpdate
