/*
 * Calculates a payroll run inside one write transaction. Calculate takes the run lock, locks the
 * database for writing, and checks the cycle step. It then runs phase 1 (ProcessPayroll, here) and
 * phase 2 (ProcessTaxes), and commits only when both go through. Phase 1 deletes the earlier
 * calculation's checks, adjustments and deposit splits, leaving the pre-paid ones. It then walks
 * prTrans and the standing Adjustments side by side, one employee at a time. It groups each
 * employee's rows into checks, inserts each check into prChecks, and applies that check's
 * adjustments through CalcAdj. Warnings gathered on the way go back as Notes, and WarningText
 * writes them out.
 */
#include "engine/cycle/PayrollCalculation.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/AdjustmentCalculation.h"
#include "engine/cycle/CycleControl.h"
#include "engine/cycle/DepositSplit.h"
#include "engine/cycle/PayrollUpdate.h"
#include "engine/cycle/RunLock.h"
#include "engine/cycle/TaxComputation.h"
#include "engine/database/ControlRow.h"
#include "engine/database/Schema.h"

#include <QList>
#include <QSqlQuery>

namespace pr4PayCalc {

namespace {
// One check being built: its keys and its sums by pay type (index PayType - 1).
struct Check {
    // The keys of the first transaction that opened the check.
    int company = 0, department = 0, group = 0;
    // Lets noteCompanies walk just this check's rows, from here up to the row that closed it.
    qsizetype firstRow = 0; // its first transaction in the employee's rows
    Hours hours[PayColumns::Count];
    PayColumns::CheckAmounts pay;
    Money net;
};

// One prTrans row as phase 1 reads it.
struct Transaction {
    int company, department, group, payType;
    // Records a null CompanyNumber, which company alone cannot show.
    bool noCompany;
    QString rateCode;
    Hours hours;
    Money amount;
};
} // namespace

Message FailureMessage(const QString& text, const TolvarError& error) {
    return Message{text, Caption, error};
}

// With no Control row the defaults stand: zeros, invalid dates and empty optionals.
Settings LoadSettings(clsConnection& connection) {
    TV_PROC("pr4PayCalc_LoadSettings");
    Settings s;
    const std::optional<ControlRow> c = LoadControlRow(connection);
    if (!c) return s;
    s.cycleWeek = c->cycleWeek;
    s.periodEndingDate = c->periodEndingDate;
    s.ficaPct = c->ficaPct;
    s.medPct = c->medPct;
    s.ficaOasdiMax = c->ficaOasdiMax;
    s.ficaMedMax = c->ficaMedMax;
    s.separateCompanyChecks = c->separateCompanyChecks;
    s.biWeeklyFlag = c->biWeekly;
    s.currentMonth = c->currentMonth;
    s.addlMedicarePct = c->addlMedicarePct;
    s.addlMedicareThreshold = c->addlMedicareThreshold;
    s.currentYear = c->currentYear;
    s.checkDate = c->checkDate;
    s.deductStateDisability = c->deductStateDisability;
    return s;
}

// An invalid date never counts as last year's. Without a CurrentMonth, only a January date in
// cycle week 1 does. Without a CurrentYear, the year comes from Schema::YearOfMonth for that month
// and date.
bool YearToDateIsLastYears(const QDate& checkDate, int cycleWeek, std::optional<int> currentMonth,
                           std::optional<int> currentYear) {
    if (!checkDate.isValid()) return false;
    if (!currentMonth) return checkDate.month() == 1 && cycleWeek == 1;
    const int year = currentYear ? *currentYear : Schema::YearOfMonth(*currentMonth, checkDate);
    return pr7PayUpdate::RollPeriod(year, *currentMonth, checkDate) == pr7PayUpdate::Period::Year;
}

// 3/2 gives "1.5" and 1/1 gives "1".
QString RateFactor::Text() const {
    return QString::number(double(numerator) / double(denominator));
}

// Only Overtime gets 3/2; every other pay type, including unknown ones, gets 1/1.
RateFactor HourlyRateFactor(int payType) {
    if (payType == PayType::Overtime) return {3, 2};
    return {1, 1};
}

// The code is trimmed, so " H" counts as hourly. An hourly overtime rate of 20.00 gives 30.0000.
Money RateUsed(const QString& rateCode, int payType, Money amount) {
    if (rateCode.trimmed() != QLatin1String("H")) return amount;
    const RateFactor f = HourlyRateFactor(payType);
    return amount.MulDiv(f.numerator, f.denominator, Money::Round::ToTenThousandth);
}

// Rounding once matters. An overtime rate of 10.01 for 3 hours is 10.01 × 3/2 × 3 = 45.045 before
// the single rounding to the cent. Rounding the rate to 15.02 first would give 45.06.
Money Extension(const QString& rateCode, int payType, Money amount, Hours hours) {
    if (rateCode.trimmed() != QLatin1String("H")) return amount;
    // rate x factor x hours, rounded once to the cent.
    const RateFactor f = HourlyRateFactor(payType);
    return amount.Times(Rate::Fraction(f.numerator, f.denominator), hours, Money::Round::ToCent);
}

bool ProcessPayroll(clsConnection& connection, const Settings& settings, Progress& progress,
                    std::optional<Message>& failure, Notes* severalCompanies) {
    TV_PROC("pr4PayCalc_ProcessPayroll");
    const QSqlDatabase db = connection.cn();
    try {
        // Only employees with transactions take part: the progress counts them.
        const int paid =
            Db::Scalar(db, QStringLiteral("SELECT count(DISTINCT t.EmployeeNumber) FROM prTrans t "
                                          "JOIN Employee e ON e.EmployeeNumber = t.EmployeeNumber "
                                          "WHERE t.CheckGroup <> -1"))
                .toInt();
        progress.Start(QStringLiteral("Phase 1 of 2..."), paid);

        // One unit of work for the phase: it stands whole or not at all.
        UnitOfWork phase(connection);
        {
            // Pre-paid checks and their adjustments (group -1) survive a recalculation.
            Db::Exec(db, QStringLiteral("DELETE FROM prChecks WHERE CheckGroup <> -1"));
            Db::Exec(db, QStringLiteral("DELETE FROM prAdjustments WHERE CheckGroup <> -1"));
            DepositSplit::ClearRun(connection); // the split belongs to the checks made here

            // Every employee's transactions in one pass, by employee, then by check group, so each
            // check's transactions come together and every check is closed, and takes its
            // adjustments, exactly once. Transactions of the pre-paid group -1 would land on a
            // hand-written check and are left alone, as are those of no employee.
            Db::Statement transactions(
                connection,
                QStringLiteral(
                    "SELECT t.EmployeeNumber, t.CompanyNumber, t.DepartmentNumber, t.CheckGroup, t.PayType, "
                    "t.RateCode, t.Hours, t.Amount FROM prTrans t "
                    "JOIN Employee e ON e.EmployeeNumber = t.EmployeeNumber WHERE t.CheckGroup <> -1 "
                    "ORDER BY t.EmployeeNumber, t.CheckGroup NULLS FIRST, t.CompanyNumber NULLS FIRST, "
                    "t.DepartmentNumber NULLS FIRST, t.rowid"));
            // The standing adjustments, walked in step by employee number.
            Db::Statement standing(
                connection, QStringLiteral("SELECT EmployeeNumber, AdjustmentNumber, AdjustmentType, "
                                           "Frequency, TaxCode, Amount, Balance, OneTime FROM Adjustments "
                                           "WHERE EmployeeNumber IN "
                                           "(SELECT EmployeeNumber FROM prTrans WHERE CheckGroup <> -1) "
                                           "ORDER BY EmployeeNumber, rowid"));
            // Four key placeholders, then one for each hours column and each gross column, then
            // Net. That is 4 + 2 × Count values, in the same order close pushes them.
            Db::Statement addCheck(
                connection,
                QStringLiteral("INSERT INTO prChecks (EmployeeNumber, CompanyNumber, DepartmentNumber, "
                               "CheckGroup, %1, %2, Net) VALUES (?, ?, ?, ?%3, ?)")
                    .arg(PayColumns::HoursColumns().join(QStringLiteral(", ")),
                         PayColumns::GrossColumns().join(QStringLiteral(", ")),
                         QStringLiteral(", ?").repeated(2 * PayColumns::Count)));
            // The name of an employee noted for work in several companies.
            std::optional<Db::Statement> name;
            // Prepared only when notes are wanted; it is run only after severalInOne is set, which
            // needs severalCompanies.
            if (severalCompanies)
                name.emplace(connection,
                             QStringLiteral("SELECT EmployeeID, FirstName, LastName FROM Employee "
                                            "WHERE EmployeeNumber = ?"));
            TolvarGlobal::AdjustmentQueries adjustments(connection);
            const TolvarGlobal::AdjustmentRun adjustmentRun{settings.cycleWeek, settings.biWeeklyFlag,
                                                            settings.separateCompanyChecks};

            // Two cursors are merged by employee number. Both are ordered by employee, so each is
            // read forward exactly once.
            Db::Run(transactions, {});
            bool more = Db::Next(transactions);
            Db::Run(standing, {});
            bool moreStanding = Db::Next(standing);
            QList<Transaction> rows;
            QList<TolvarGlobal::StandingAdjustment> employeeAdjustments;
            int done = 0;
            while (more) {
                const int employee = transactions.Int(0);
                rows.clear();
                // The employee's name, read only for one paid in more than one company.
                QString who;
                bool severalInOne = false; // transactions in more than one company
                // Takes every row of one employee. On exit, more and the cursor point at the next
                // employee's first row, or at the end.
                for (; more && transactions.Int(0) == employee; more = Db::Next(transactions)) {
                    rows.append({transactions.Int(1), transactions.Int(2), transactions.Int(3),
                                 transactions.Int(4), transactions.IsNull(1), transactions.Text(5),
                                 Hours::FromStored(transactions.Double(6)), transactions.Amount(7)});
                    // Each row is compared with the employee's first row. The name is read at most
                    // once per employee, on the first row that differs.
                    if (severalCompanies && !severalInOne && rows.size() > 1 &&
                        (rows.last().company != rows.first().company ||
                         rows.last().noCompany != rows.first().noCompany)) {
                        severalInOne = true;
                        Db::Run(*name, {employee});
                        if (Db::Next(*name))
                            who = QStringLiteral("%1 %2 %3")
                                      .arg(name->Text(0).trimmed(), name->Text(1).trimmed(),
                                           name->Text(2).trimmed())
                                      .simplified();
                        // Releases the name query's result so it can be run again for the next
                        // employee.
                        name->finish();
                    }
                }
                employeeAdjustments.clear();
                // Skips standing adjustments of employees who have no row here, such as those
                // missing from Employee.
                while (moreStanding && standing.Int64(0) < employee)
                    moreStanding = Db::Next(standing);
                for (; moreStanding && standing.Int64(0) == employee; moreStanding = Db::Next(standing))
                    employeeAdjustments.append(TolvarGlobal::ReadStanding(standing, 1));

                // The companies of a check's transactions (ordered by company, no company
                // first): a note when there are two or more.
                auto noteCompanies = [&](const Check& c, qsizetype endRow) {
                    QStringList companies;
                    int counted = 0;
                    // Inside a check, rows come ordered by company, so comparing each row with the
                    // one before lists each company once. A null company is listed as empty text
                    // but not counted.
                    for (qsizetype i = c.firstRow; i < endRow; ++i) {
                        const Transaction& t = rows[i];
                        if (i > c.firstRow && t.company == rows[i - 1].company &&
                            t.noCompany == rows[i - 1].noCompany)
                            continue;
                        companies << (t.noCompany ? QString() : QString::number(t.company));
                        if (!t.noCompany) ++counted;
                    }
                    // Fewer than two real companies gives no note: null and company 3 together
                    // count as one.
                    if (counted < 2) return;
                    // The last company is split off so the text reads "1, 2 and 3".
                    const QString last = companies.takeLast();
                    severalCompanies->Add(
                        QStringLiteral(
                            "Employee %1, check group %2: one check for work in companies %3 and %4; "
                            "the whole check is posted to company %5.")
                            .arg(who)
                            .arg(c.group)
                            .arg(companies.join(QStringLiteral(", ")), last, QString::number(c.company)));
                };
                // Writes the check, then takes its standing adjustments on its taxable and
                // non-taxable gross. Net here is just the sum of every line's extension.
                auto close = [&](const Check& c, qsizetype endRow) {
                    if (severalInOne) noteCompanies(c, endRow);
                    QVariantList values;
                    values.reserve(4 + 2 * PayColumns::Count + 1);
                    values << employee << c.company << c.department << c.group;
                    for (const Hours& h : c.hours)
                        values << h.ToStored();
                    for (const Money& g : c.pay.gross)
                        values << g.ToStored();
                    values << c.net.ToStored();
                    Db::Run(addCheck, values);
                    TolvarGlobal::CalcAdj(connection, employeeAdjustments,
                                          {employee, c.company, c.department, c.group, c.pay.TaxableGross(),
                                           c.pay.NonTaxableGross()},
                                          adjustmentRun, adjustments);
                };
                Check current;
                bool open = false;
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    const Transaction& t = rows[i];
                    // A new check starts at the first row, at a change of check group, and, when
                    // checks are separated by company, at a change of company or department. For
                    // example, group 1 in companies 1 and 2 makes one check, or two when they are
                    // separated.
                    const bool newCheck =
                        !open || t.group != current.group ||
                        (settings.separateCompanyChecks &&
                         (t.company != current.company || t.department != current.department));
                    if (newCheck) {
                        if (open) close(current, i);
                        current = Check{};
                        current.firstRow = i;
                        current.company = t.company;
                        current.department = t.department;
                        current.group = t.group;
                        open = true;
                    }
                    const Money e = Extension(t.rateCode, t.payType, t.amount, t.hours);
                    // Only pay types Regular to NonTaxableOther have columns; lines of any other
                    // pay type still add to net.
                    if (t.payType >= PayType::Regular && t.payType <= PayType::NonTaxableOther) {
                        current.hours[t.payType - 1] += t.hours;
                        current.pay.gross[t.payType - 1] += e;
                    }
                    current.net += e;
                }
                // The last check of the employee is closed here, since no later row triggers it.
                if (open) close(current, rows.size());
                progress.Step(++done);
            }
            // Both cursors are released before the step is written and the phase committed.
            transactions.finish();
            standing.finish();
            // The step moves to Calculated only after every employee is done, inside the phase's
            // unit.
            CycleControl::SetCycleStep(connection, CycleControl::Step::Calculated);
            phase.Commit();
        }
        // Progress is finished on every exit path, failures included.
        progress.Finish();
        return true;
    } catch (const TolvarError& error) {
        progress.Finish();
        failure = FailureMessage(QStringLiteral("Payroll Process Error"), error);
        return false;
    } catch (const std::exception& other) {
        progress.Finish();
        failure =
            FailureMessage(QStringLiteral("Payroll Process Error"),
                           TolvarError(ErrorNumber::DatabaseError, QString::fromLocal8Bit(other.what())));
        return false;
    }
}

Outcome Calculate(clsConnection& connection, Progress& progress, std::optional<int> guardedStep) {
    TV_PROC("pr4PayCalc_Calculate");
    Outcome outcome;
    // Moves outcome out, so each use must return at once.
    const auto refuse = [&outcome](const QString& text, const QString& title = Caption) {
        outcome.refused = true;
        outcome.message = Message{text, title, std::nullopt};
        return std::move(outcome); // each use returns it at once
    };
    const auto fail = [&outcome](const TolvarError& error) {
        outcome.message = FailureMessage(QStringLiteral("Payroll Process Error"), error);
        return std::move(outcome);
    };
    // One payroll step at a time: another program's step refuses this one, shown like the
    // cycle's own refusals; a database held by another program's write fails as below.
    std::optional<RunLock> lock;
    // A Refused error from the lock becomes a plain refusal. Any other error is marked refused and
    // carries the failure message.
    try {
        lock.emplace(connection, Caption);
    } catch (const TolvarError& error) {
        if (error.Number() == ErrorNumber::Refused) return refuse(error.Description());
        outcome.refused = true;
        return fail(error);
    }
    int step = CycleControl::Step::NoRun;
    std::optional<UnitOfWork> whole;
    try {
        // A TolvarError from these steps drops the unit and ends as a refused outcome with the
        // failure message.
        DatabaseMaintenance::RefuseDamaged(connection); // a damaged file is never calculated into
        whole.emplace(connection);
        // The write lock first, so the step read next cannot change before this calculation
        // writes its own: a second program calculating now waits here, then sees step 3.
        Db::Exec(connection.cn(), QStringLiteral("UPDATE Control SET CycleStep = CycleStep"));
        step = CycleControl::ReadCycleState(connection).step;
    } catch (const TolvarError& error) {
        whole.reset();
        outcome.refused = true;
        return fail(error);
    }
    // The step the clerk agreed to must still be the step now.
    if (guardedStep && step != *guardedStep) {
        // The clerk agreed to calculate at the step shown then; another program has moved it since.
        return refuse(
            QStringLiteral("Another program has changed the payroll cycle (now at step %1) since this "
                           "calculation was asked for. Nothing was calculated.")
                .arg(step));
    }
    // Without a guarded step, only steps 1 and 2 are calculated. At any other step, the cycle
    // guard's refusal is returned if it gives one; otherwise a generic refusal says the payroll is
    // already calculated.
    if (!guardedStep && step != CycleControl::Step::Started &&
        step != CycleControl::Step::TransactionListShown) {
        // Nothing written: the guard's refusal, or (steps 3 and 4) a calculation again that
        // nobody agreed to.
        const CycleControl::Guard guard = CycleControl::CalculatePayrollGuard(step);
        if (guard.refused) return refuse(guard.refusal, guard.title);
        return refuse(
            QStringLiteral("The payroll is calculated already (cycle step %1); it is calculated again "
                           "only from the payroll cycle.")
                .arg(step),
            CycleControl::Caption);
    }
    const Settings settings = LoadSettings(connection);
    std::optional<Message> failure;
    // The notes of checks for work in several companies come after phase 2's.
    Notes severalCompanies;
    // Notes about several companies are gathered only when checks are not separated by company.
    outcome.payrollDone = ProcessPayroll(connection, settings, progress, failure,
                                         settings.separateCompanyChecks ? nullptr : &severalCompanies);
    // Phase 2 runs only on the checks phase 1 finished; on a failure the whole unit goes, and
    // then the caller shows the failure (and its log row stays).
    if (outcome.payrollDone)
        outcome.taxesDone = ProcessTaxes(connection, settings, progress, &outcome.warnings, failure);
    // Added after phase 2's warnings, so they come last. Add can throw, which undoes the
    // calculation.
    if (outcome.taxesDone) {
        try {
            outcome.warnings.Add(severalCompanies);
        } catch (const TolvarError& error) {
            outcome.taxesDone = false;
            failure = FailureMessage(QStringLiteral("Payroll Process Error"), error);
        }
    }
    // Commits only when both phases went through. Otherwise the unit is dropped, the warnings are
    // cleared, and the phase's failure becomes the message.
    try {
        if (outcome.payrollDone && outcome.taxesDone) {
            whole->Commit();
        } else {
            whole.reset();
            outcome.warnings.Clear();
            outcome.message = failure;
            return outcome;
        }
    } catch (const TolvarError& error) {
        whole.reset();
        outcome.taxesDone = false;
        outcome.warnings.Clear();
        return fail(error);
    }
    return outcome;
}

// With no warnings, write is never called, not even for the heading.
void WarningText(const Notes& warnings, const std::function<void(const QString& line)>& write) {
    if (warnings.IsEmpty()) return;
    write(QStringLiteral("The payroll is calculated. Check these before printing:"));
    warnings.ForEach(write);
}

// Joins the lines with newlines; with no warnings the text is empty.
Message WarningNotice(const Notes& warnings) {
    QString text;
    WarningText(warnings, [&text](const QString& line) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += line;
    });
    return Message{text, Caption, std::nullopt};
}

} // namespace pr4PayCalc
