/*
 * Works out a payroll run's standing adjustments for each check and the sums other steps need.
 * AdjustmentDue chooses which adjustments a check takes, AdjustmentAmount sizes each one, and
 * TakeDue writes them as prAdjustments lines and lowers the check's net. GetTaxBaseAdj later reads
 * those lines back and totals their effect on each tax base through TaxBaseEffect.
 * AdjustmentQueries holds the prepared statements so a caller can share them across many checks.
 * YearToDateReader serves PayToDate FICA figures from one forward walk when employees are asked
 * for in rising order.
 */
#include "engine/cycle/AdjustmentCalculation.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QList>
#include <optional>

namespace TolvarGlobal {

namespace {
// The caller's prepared statements, or a set of its own (kept in own) for a single call.
AdjustmentQueries* Prepared(clsConnection& connection, AdjustmentQueries* given,
                            std::unique_ptr<AdjustmentQueries>& own) {
    // A caller's set is used as given; otherwise own keeps the new set alive until the caller's
    // scope ends, so the pointer returned must not outlive own.
    if (given) return given;
    own = std::make_unique<AdjustmentQueries>(connection);
    return own.get();
}

// per cent of gross, rounded to the cent.
Money PercentOf(Money percent, Money gross) {
    // percent is a number of per cent with four decimals: gross x percent.Raw() / 10^6.
    return gross.MulDiv(percent.Raw(), 100 * Money::Scale, Money::Round::ToCent);
}
} // namespace

// Only check group 0 takes adjustments of frequencies 1 to 8; 9 is taken on every check in any
// week, and any other frequency never. Example: frequency 5 on group 0 is due in weeks 1 and 3, so
// in week 2 it returns false.
bool AdjustmentDue(int frequency, int checkGroup, int cycleWeek, bool biWeekly) {
    const bool firstCheck = checkGroup == 0;
    switch (frequency) {
    case 1:
    case 2:
    case 3:
    case 4:
        return firstCheck && cycleWeek == frequency;
    case 5:
        return firstCheck && (cycleWeek == 1 || cycleWeek == 3);
    case 6:
        return firstCheck && (cycleWeek == 2 || cycleWeek == 4);
    // "1st or 2nd biweekly" and "3rd or 4th biweekly": taken only in a run that pays the
    // bi-weekly employees, in the first or the second half of the month.
    case 7:
        return firstCheck && biWeekly && cycleWeek <= 2;
    case 8:
        return firstCheck && biWeekly && cycleWeek > 2;
    case 9:
        return true;
    default:
        return false;
    }
}

// For the percent types amount is a rate: 12.5 per cent of a 1000.00 gross gives 125.00. A
// declining adjustment is capped at its balance, so amount 50.00 with balance 30.00 gives 30.00,
// and a zero balance gives nothing.
Money AdjustmentAmount(int type, Money amount, Money balance, Money gross) {
    Money a = amount;
    if (type == AdjustmentType::FixedPercent || type == AdjustmentType::DecliningPercent)
        a = PercentOf(amount, gross);
    if (AdjustmentType::IsDeclining(type)) {
        if (balance.IsZero())
            a = Money();
        else if (a >= balance)
            a = balance;
    }
    return a;
}

// The result is added to a tax base. A negative taxable amount raises it by its size, and a
// positive one leaves it alone. A non-taxable amount always lowers it by its size: 25.00 and
// -25.00 both give -25.00. PreTaxIncomeOnly lowers only the income-tax base.
Money TaxBaseEffect(int code, Money amount, TaxBase base) {
    switch (code) {
    case AdjustmentTaxCode::Taxable:
        return amount < Money() ? -amount : Money();
    case AdjustmentTaxCode::PreTaxIncomeOnly:
        if (base == TaxBase::Fica) return Money();
        [[fallthrough]];
    case AdjustmentTaxCode::NonTaxable:
        return amount > Money() ? -amount : amount;
    case AdjustmentTaxCode::AddTaxDeduct:
        return amount;
    default:
        return Money();
    }
}

AdjustmentQueries::AdjustmentQueries(clsConnection& connection)
    : standing(connection,
               QStringLiteral("SELECT AdjustmentNumber, AdjustmentType, Frequency, TaxCode, Amount, "
                              "Balance, OneTime FROM Adjustments WHERE EmployeeNumber = ? ORDER BY rowid")),
      addLine(connection,
              QStringLiteral("INSERT INTO prAdjustments (EmployeeNumber, AdjustmentNumber, Type, Code, "
                             "Amount, Balance, OneTime, CompanyNumber, DepartmentNumber, CheckGroup) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
      lowerNet(connection,
               QStringLiteral("UPDATE prChecks SET Net = Net - ? WHERE rowid = (SELECT rowid FROM prChecks "
                              "WHERE EmployeeNumber = ? AND CheckGroup = ? ORDER BY rowid LIMIT 1)")),
      lowerNetSeparate(connection,
                       QStringLiteral("UPDATE prChecks SET Net = Net - ? WHERE rowid = (SELECT rowid FROM "
                                      "prChecks WHERE EmployeeNumber = ? AND CheckGroup = ? AND "
                                      "CompanyNumber = ? AND DepartmentNumber = ? ORDER BY rowid LIMIT 1)")),
      checkLines(connection,
                 QStringLiteral("SELECT Code, Amount FROM prAdjustments WHERE EmployeeNumber = ? AND "
                                "CompanyNumber = ? AND DepartmentNumber = ? AND CheckGroup = ?")),
      // Every check adjustment waiting to be posted counts: the run's earlier checks and the
      // pre-paid checks (group -1) not yet posted, which take the same balance when they are.
      takenThisRun(connection, QStringLiteral("SELECT Amount FROM prAdjustments WHERE EmployeeNumber = ? AND "
                                              "AdjustmentNumber = ?")) {}

// The seven columns are read in the order of the standing query, starting at column first, so a
// query that joins more columns in front can pass their count.
StandingAdjustment ReadStanding(const Db::Statement& q, int first) {
    return {q.value(first),     q.value(first + 1), q.value(first + 2), q.value(first + 3),
            q.value(first + 4), q.value(first + 5), q.value(first + 6)};
}

namespace {
// Writes the due adjustments of one check; with ownUnit in a unit of work of its own.
Money TakeDue(clsConnection& connection, const QList<StandingAdjustment>& standing,
              const AdjustedCheck& check, const AdjustmentRun& run, AdjustmentQueries& queries,
              bool ownUnit) {
    // A check without pay takes no adjustments.
    if (check.taxableGross.IsZero() && check.nonTaxableGross.IsZero()) return Money();
    // Percent adjustments are taken of the whole gross, taxable and non-taxable together.
    const Money gross = check.taxableGross + check.nonTaxableGross;

    struct Line {
        QVariant adjustmentNumber;
        int type, code;
        Money amount, balance;
        QVariant oneTime;
    };
    QList<Line> due;
    for (const StandingAdjustment& s : standing) {
        if (!AdjustmentDue(s.frequency.toInt(), check.checkGroup, run.cycleWeek, run.biWeekly)) continue;
        const int type = s.type.toInt();
        Money balance = Money::FromStored(s.balance);
        if (AdjustmentType::IsDeclining(type)) {
            // The balance is shared by the employee's checks of the run and the pre-paid checks
            // waiting to be posted.
            Db::Statement& earlier = queries.takenThisRun;
            // Subtracting every line already written for this adjustment means a second check of
            // the run sees the balance the first one left. This check's own lines are written only
            // after all its amounts are set.
            Db::Run(earlier, {check.employee, s.number});
            while (Db::Next(earlier))
                balance -= earlier.Amount(0);
            earlier.finish();
            // Lines already written may exceed the stored balance, so the remainder is floored at
            // zero to keep AdjustmentAmount from returning a negative amount.
            if (balance < Money()) balance = Money();
        }
        // A due declining adjustment with nothing left still gets a line, with a zero amount.
        due.append({s.number, type, s.taxCode.toInt(),
                    AdjustmentAmount(type, Money::FromStored(s.amount), balance, gross), balance, s.oneTime});
    }
    if (due.isEmpty()) return Money();

    Money total;
    // With ownUnit false the lines and the net change join whatever unit of work the caller has
    // open.
    std::optional<UnitOfWork> work;
    if (ownUnit) work.emplace(connection);
    for (const Line& l : due) {
        Db::Run(queries.addLine,
                {check.employee, l.adjustmentNumber, l.type, l.code, l.amount.ToStored(),
                 l.balance.ToStored(), l.oneTime, check.company, check.department, check.checkGroup});
        total += l.amount;
    }
    // Net is lowered on one check row only, the first by rowid for the employee and group. With
    // separate company checks, that row must also match this check's company and department.
    if (!total.IsZero()) {
        if (run.separateCompanyChecks)
            Db::Run(queries.lowerNetSeparate,
                    {total.ToStored(), check.employee, check.checkGroup, check.company, check.department});
        else
            Db::Run(queries.lowerNet, {total.ToStored(), check.employee, check.checkGroup});
    }
    if (work) work->Commit();
    return total;
}
} // namespace

// Reads the employee's standing adjustments itself and commits this check's lines in a unit of
// work of its own.
Money CalcAdj(clsConnection& connection, const AdjustedCheck& check, const AdjustmentRun& run,
              AdjustmentQueries* queries) {
    TV_PROC("TolvarGlobal_CalcAdj");
    // A check without pay takes no adjustments.
    if (check.taxableGross.IsZero() && check.nonTaxableGross.IsZero()) return Money();
    std::unique_ptr<AdjustmentQueries> own;
    queries = Prepared(connection, queries, own);
    QList<StandingAdjustment> standing;
    Db::Statement& q = queries->standing;
    Db::Run(q, {check.employee});
    while (Db::Next(q))
        standing.append(ReadStanding(q));
    q.finish();
    return TakeDue(connection, standing, check, run, *queries, true);
}

// For callers that have already read the employee's standing adjustments and run the check inside
// their own unit of work. No commit is made here.
Money CalcAdj(clsConnection& connection, const QList<StandingAdjustment>& standing,
              const AdjustedCheck& check, const AdjustmentRun& run, AdjustmentQueries& queries) {
    TV_PROC("TolvarGlobal_CalcAdj");
    return TakeDue(connection, standing, check, run, queries, false);
}

// Sums the lines TakeDue wrote for one check. Lines coded AddTaxDeduct change the tax bases but
// are left out of deductionsAndPayments, which adds the signed amounts of the other three codes.
TaxBaseAdjustments GetTaxBaseAdj(clsConnection& connection, int employeeNumber, int companyNumber,
                                 int departmentNumber, int checkGroup, AdjustmentQueries* queries) {
    TV_PROC("TolvarGlobal_GetTaxBaseAdj");
    std::unique_ptr<AdjustmentQueries> own;
    queries = Prepared(connection, queries, own);
    Db::Statement& q = queries->checkLines;
    Db::Run(q, {employeeNumber, companyNumber, departmentNumber, checkGroup});
    TaxBaseAdjustments sums;
    while (Db::Next(q)) {
        const int code = q.Int(0);
        const Money amount = q.Amount(1);
        sums.fica += TaxBaseEffect(code, amount, TaxBase::Fica);
        sums.incomeTax += TaxBaseEffect(code, amount, TaxBase::IncomeTax);
        if (code == AdjustmentTaxCode::Taxable || code == AdjustmentTaxCode::NonTaxable ||
            code == AdjustmentTaxCode::PreTaxIncomeOnly)
            sums.deductionsAndPayments += amount;
    }
    q.finish();
    return sums;
}

YearToDateReader::YearToDateReader(clsConnection& connection)
    : walk_(connection, QStringLiteral("SELECT EmployeeNumber, ytdFICAOASDI, ytdFICAMed, ytdMedicareWages "
                                       "FROM PayToDate ORDER BY EmployeeNumber")),
      one_(connection, QStringLiteral("SELECT EmployeeNumber, ytdFICAOASDI, ytdFICAMed, ytdMedicareWages "
                                      "FROM PayToDate WHERE EmployeeNumber = ?")) {}

namespace {
void Add(YearToDateFica& figures, const Db::Statement& row) {
    figures.oasdi += row.Amount(1);
    figures.medicare += row.Amount(2);
    figures.medicareWages += row.Amount(3);
}
} // namespace

// The walk only moves forward. Asked for employees 3, 5, 5 and 2 in that order, it advances to 3,
// then to 5, returns 5's figures again without reading, and answers 2 with the single-employee
// query.
YearToDateFica YearToDateReader::For(int employeeNumber) {
    TV_PROC("TolvarGlobal_YearToDate");
    if (!started_) {
        Db::Run(walk_, {});
        more_ = Db::Next(walk_);
        started_ = true;
    }
    if (employeeNumber > walked_) {
        walked_ = employeeNumber;
        walkedFigures_ = {};
        // Rows of employees no one asked for are skipped. Every row of the wanted employee is then
        // added up, so several PayToDate rows for one employee give their sum.
        while (more_ && walk_.Int64(0) < walked_)
            more_ = Db::Next(walk_);
        for (; more_ && walk_.Int64(0) == walked_; more_ = Db::Next(walk_))
            Add(walkedFigures_, walk_);
    }
    if (employeeNumber == walked_) return walkedFigures_;
    YearToDateFica figures;
    Db::Run(one_, {employeeNumber});
    while (Db::Next(one_))
        Add(figures, one_);
    one_.finish();
    return figures;
}

} // namespace TolvarGlobal
