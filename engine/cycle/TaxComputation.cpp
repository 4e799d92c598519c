/*
 * Computes the withholding of the run's computer checks and writes it back into each prChecks row.
 * ProcessTaxes streams the checks in rowid order with their employees' tax details and adds each
 * check's tax base adjustments. It passes TaxCheck what year-to-date figures and the employee's
 * earlier checks of this run have already taken against the yearly caps and the period's
 * disability maximum. TaxCheck applies the FICA, federal, state and local rules by taxable code,
 * with CalcTax looking up the bracket tables that LoadTaxTable reads once per tax code. All writes
 * go in one unit of work, committed after the last check.
 */
#include "engine/cycle/TaxComputation.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/AdjustmentCalculation.h"
#include "engine/database/PayFrequency.h"
#include "engine/masters/TaxTableMaintenance.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace pr4PayCalc {

namespace {
// At most this many rows of a bracket table take part in the lookup.
constexpr int MaxBracketRows = 49;

// amount x numerator / denominator, rounded to the cent.
Money ScaledToCents(Money amount, std::int64_t numerator, std::int64_t denominator) {
    // Example: maximum 100.00 scaled by 216/100 gives 216.00.
    return amount.MulDiv(numerator, denominator, Money::Round::ToCent);
}

// employee is still 0 when the failure comes before the first check is read, and then no employee
// is named.
QString TaxErrorText(int employee) {
    return employee == 0
               ? QStringLiteral("Payroll Tax Error")
               : QStringLiteral("Payroll Tax Error: the taxes of employee %1 could not be computed.")
                     .arg(employee);
}

// A null name part becomes "", so simplified() in the note drops the blank it would leave.
QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}
} // namespace

// Taxable code 1 and codes 3 and up take FICA; 0 and 2 do not. With the two tests below, code 2
// takes only state and local tax, 3 takes FICA and federal, and 4 takes all of them.
bool TakesFica(int taxableCode) {
    return taxableCode == 1 || taxableCode >= 3;
}
bool TakesFederal(int taxableCode) {
    return taxableCode == 3 || taxableCode == 4;
}
bool TakesStateAndLocal(int taxableCode) {
    return taxableCode == 2 || taxableCode == 4;
}

// Both the check's tax and the cap are rounded to the cent before they are compared. Example: rate
// 0.062 and maximum 100000.00 give a limit of 6200.00; with 6150.00 taken already, a base of
// 1000.00 gives 62.00, cut to 50.00. A zero maximum makes the limit zero, so nothing is withheld.
Money OasdiWithholding(Money wageBase, float rate, Money yearlyWageMaximum, Money yearToDate) {
    const Rate exact = Rate::FromSingle(rate);
    Money o = wageBase.Times(exact, Money::Round::ToCent);
    const Money limit = yearlyWageMaximum.Times(exact, Money::Round::ToCent);
    if (o + yearToDate > limit) o = limit - yearToDate;
    return o > Money() ? o : Money();
}

// Unlike OASDI, a zero yearly maximum means no cap at all, not a zero cap.
Money MedicareWithholding(Money wageBase, float rate, Money yearlyWageMaximum, Money yearToDate) {
    const Rate exact = Rate::FromSingle(rate);
    Money m = wageBase.Times(exact, Money::Round::ToCent);
    if (yearlyWageMaximum.IsZero()) return m > Money() ? m : Money(); // no cap
    const Money limit = yearlyWageMaximum.Times(exact, Money::Round::ToCent);
    if (m + yearToDate > limit) m = limit - yearToDate;
    return m > Money() ? m : Money();
}

// Only the wages above the threshold are taxed. Example: threshold 200000.00, 195000.00 earned
// before and 10000.00 now give a total of 205000.00, so 5000.00 is taxed, or 45.00 at 0.009. Wages
// earned before already past the threshold tax the whole check.
Money AdditionalMedicareWithholding(Money wages, float rate, Money threshold, Money yearToDateWages) {
    if (threshold.IsZero() || wages <= Money()) return Money();
    const Money total = yearToDateWages + wages;
    if (total <= threshold) return Money();
    const Money above = yearToDateWages >= threshold ? wages : total - threshold;
    return above.Times(Rate::FromSingle(rate), Money::Round::ToCent);
}

// A value that Rate::FromDecimal refuses does not stop the table from loading. The conversion is
// tried again in Get, so its error comes only when that rate is used: a zero disability rate is
// never used, and neither is a bracket row the lookup does not reach.
StoredRate::StoredRate(double value) : stored(value) {
    try {
        rate = Rate::FromDecimal(value);
    } catch (const TolvarError&) {
        valid = false;
    }
}

Rate StoredRate::Get() const {
    return valid ? rate : Rate::FromDecimal(stored);
}

// A tax code without a control record gives a table with found false, on which CalcTax withholds
// nothing and leaves the disability as it was.
TaxTable LoadTaxTable(clsConnection& connection, const QString& taxCode) {
    TV_PROC("pr4PayCalc_LoadTaxTable");
    TaxTable t;
    const std::optional<TaxTableMaintenance::TaxControlRecord> control =
        TaxTableMaintenance::LoadTaxControl(connection, taxCode);
    if (!control) return t;
    t.found = true;
    t.separateTables = control->separateTables;
    t.disabilityRate = StoredRate(control->disabilityRate);
    t.disabilityMax = control->disabilityMax;
    t.disabilityBasis = control->disabilityBasis;
    // Per period, index 0 of the deduction is single and index 1 is married, as CalcTax selects
    // with its married flag.
    for (int p = 0; p < TaxTableMaintenance::PeriodCount; ++p) {
        t.exemption[p] = control->exemption[p];
        t.deduction[p][0] = control->deductionSingle[p];
        t.deduction[p][1] = control->deductionMarried[p];
    }
    // The maintenance's set k is period k / 2 + 1, single for even k: the same as brackets[k].
    const TaxTableMaintenance::BracketSets sets = TaxTableMaintenance::LoadBrackets(connection, taxCode);
    // Each row keeps its percentage as a StoredRate, so a bad percentage fails only when CalcTax
    // reaches that row.
    for (int k = 0; k < TaxTableMaintenance::BracketSetCount; ++k)
        for (const TaxTableMaintenance::TaxBracket& b : sets[k])
            t.brackets[k].append({b.lessThan, b.amount, StoredRate(b.percentage), b.amountOver});
    return t;
}

// Turns the stored maximum into the maximum of the tax period by the basis. Example: basis "M" and
// maximum 430.00 give 100.00 for period 1, and basis "W" and maximum 100.00 give 430.00 for period
// 4. Any other basis or period gives the maximum unrounded.
Money DisabilityPeriodMaximum(Money maximum, const QString& basis, int period) {
    if (basis == QLatin1String("W")) {
        switch (period) {
        case 1:
            return maximum.RoundCents();
        case 2:
            return ScaledToCents(maximum, 2, 1);
        case 3:
            return ScaledToCents(maximum, 216, 100);
        case 4:
            return ScaledToCents(maximum, 43, 10);
        }
    } else if (basis == QLatin1String("M")) {
        switch (period) {
        case 1:
            return ScaledToCents(maximum, 10, 43);
        case 2:
            return ScaledToCents(maximum, 100, 216);
        case 3:
            return ScaledToCents(maximum, 1, 2);
        case 4:
            return maximum.RoundCents();
        }
    }
    return maximum;
}

// disability goes in as what earlier checks of the period took and comes back as the period's
// total including this check. It stays untouched when the table was not found.
Money CalcTax(const TaxTable& table, Money wageBase, const QString& marriageStatus, int dependents,
              int payFrequency, Money& disability) {
    if (!table.found) return Money();
    // Married brackets and deductions only when the table keeps them apart.
    const int married = table.separateTables && marriageStatus.trimmed() != QLatin1String("S") ? 1 : 0;
    const int period = PayFrequency::TaxPeriod(payFrequency);

    // State disability: a share of the wage base, no more than the period's maximum, rounded
    // to the cent once (the share is not first kept to four decimals: 11.11495 is 11.11).
    Money v;
    // With a zero stored rate v stays zero, so disability comes back as 0. Example: 20.00 taken
    // before, a wage base of 1000.00 and a rate of 0.01 give a share of 30.00; a period maximum of
    // 25.00 cuts it to 25.00, and the caller records 5.00.
    if (table.disabilityRate.stored != 0) {
        // The share rounded once (11.11495 is 11.11), no more than the period's maximum.
        const Money share = disability.PlusTimes(wageBase, table.disabilityRate.Get(), Money::Round::ToCent);
        const Money x = DisabilityPeriodMaximum(table.disabilityMax, table.disabilityBasis, period);
        v = share > x ? x : share;
    }
    disability = v.RoundCents();

    // A pay frequency without a pay period has no deduction, exemption or brackets.
    if (period == 0) return Money();
    // Example: a wage base of 1000.00, a deduction of 100.00 and an exemption of 50.00 with 2
    // dependents leave 800.00 taxable.
    const Money taxable = wageBase - table.deduction[period - 1][married] -
                          table.exemption[period - 1] * std::int64_t(dependents);
    if (taxable <= Money()) return Money();
    // Example: period 2, married, uses set 3.
    const QList<TaxBracket>& brackets = table.brackets[2 * period - 2 + married];
    const int rows = std::min<int>(int(brackets.size()), MaxBracketRows);
    // The first row whose bound exceeds taxable decides, so taxable exactly at a bound falls into
    // the next row. The percentage is kept as percent. Example: a row below 1000.00 with amount
    // 20.00, 10 percent over 500.00 turns taxable 800.00 into 300.00 x 10 = 3000.0000, then
    // 30.0000, and the tax is 50.00.
    for (int i = 0; i < rows; ++i) {
        const TaxBracket& row = brackets[i];
        if (row.lessThan > taxable) {
            const Money q =
                (taxable - row.amountOver).Times(row.percentage.Get(), Money::Round::ToTenThousandth);
            const Money r = q.MulDiv(1, 100, Money::Round::ToTenThousandth); // q x 0.01, four decimals
            return (row.amount + r).RoundCents();
        }
    }
    return Money(); // above the last bracket
}

// A tax code with no table gets the empty static table, so it withholds nothing but the employee's
// additional amount.
CheckTaxes TaxCheck(const CheckTaxInput& check, const Settings& settings, const TakenBefore& before,
                    const TaxTables& tables) {
    static const TaxTable none;
    auto table = [&tables](const QString& code) -> const TaxTable& {
        const auto it = tables.constFind(code.trimmed());
        return it == tables.constEnd() ? none : *it;
    };
    // FICA and income tax start from the same taxable gross, but each takes its own adjustment.
    const Money ficaBase = check.taxableGross + check.ficaAdjustment;
    const Money wageBase = check.taxableGross + check.incomeTaxAdjustment;
    CheckTaxes t;
    if (TakesFica(check.taxableCode)) {
        t.oasdi = OasdiWithholding(ficaBase, settings.ficaPct, settings.ficaOasdiMax, before.oasdi);
        t.medicare = MedicareWithholding(ficaBase, settings.medPct, settings.ficaMedMax, before.medicare) +
                     AdditionalMedicareWithholding(ficaBase, settings.addlMedicarePct,
                                                   settings.addlMedicareThreshold, before.medicareWages);
        t.medicareWages = ficaBase;
    }
    if (TakesFederal(check.taxableCode)) {
        // The disability computed with the federal and local tables is discarded; only the state
        // table's counts.
        Money scratch;
        t.federal = CalcTax(table(check.federal.taxCode), wageBase, check.marriage, check.federal.dependents,
                            check.payFrequency, scratch) +
                    check.federal.additional;
    }
    if (TakesStateAndLocal(check.taxableCode)) {
        // The period's disability maximum counts what the earlier checks took.
        Money periodDisability = before.disability;
        t.state = CalcTax(table(check.state.taxCode), wageBase, check.marriage, check.state.dependents,
                          check.payFrequency, periodDisability) +
                  check.state.additional;
        // CalcTax returns the period's running total, so the difference is this check's part, and
        // a total below what was taken already records nothing.
        t.disability = periodDisability - before.disability;
        if (t.disability < Money()) t.disability = Money();
        Money scratch;
        t.local = CalcTax(table(check.local.taxCode), wageBase, check.marriage, check.local.dependents,
                          check.payFrequency, scratch) +
                  check.local.additional;
    }
    // State disability is recorded on the check; it comes off net pay only where the control
    // table says employees pay it.
    t.net = check.net - t.oasdi - t.medicare - t.federal - t.state - t.local;
    if (settings.deductStateDisability) t.net -= t.disability;
    // Flagged only when income tax applies; a FICA-only check without a tax period is not
    // reported.
    t.noTaxPeriod = (TakesFederal(check.taxableCode) || TakesStateAndLocal(check.taxableCode)) &&
                    PayFrequency::TaxPeriod(check.payFrequency) == 0;
    return t;
}

// Returns false with failure set, and leaves the phase uncommitted, on the first error; progress
// is finished on every path. Warnings get the notes only on success.
bool ProcessTaxes(clsConnection& connection, const Settings& settings, Progress& progress, Notes* warnings,
                  std::optional<Message>& failure) {
    TV_PROC("pr4PayCalc_ProcessTaxes");
    const QSqlDatabase db = connection.cn();
    int employee = 0;
    try {
        // The checks with their employees' tax particulars, in one pass that taxes each check as it
        // is read (the run's checks are never all held at once).
        struct CheckRow {
            qlonglong rowid;
            int employee, company, department, group;
            CheckTaxInput tax;
        };
        // The LEFT JOIN keeps checks whose employee is missing, so read can report them by the
        // null e.EmployeeNumber at index 6. The gross columns start at index 22.
        Db::Statement q(
            connection,
            QStringLiteral(
                "SELECT c.rowid, c.EmployeeNumber, c.CompanyNumber, c.DepartmentNumber, c.CheckGroup, "
                "c.Net, e.EmployeeNumber, e.MarriageStatus, e.PayFrequency, "
                "e.TaxableCode, e.FederalTaxCode, e.StateTaxCode, e.LocalTaxCode, e.FederalDependents, "
                "e.StateDependents, e.LocalDependents, e.AdditionalFederalTax, e.AdditionalStateTax, "
                "e.AdditionalLocalTax, e.EmployeeID, e.FirstName, e.LastName, %1 FROM prChecks c "
                "LEFT JOIN Employee e ON e.EmployeeNumber = c.EmployeeNumber "
                "WHERE c.CheckGroup <> -1 ORDER BY c.rowid")
                .arg(PayColumns::GrossColumns(QStringLiteral("c.")).join(QStringLiteral(", "))));
        // Sets the outer employee before anything can fail, so a failure names the check being
        // read.
        auto read = [&q, &employee] {
            CheckRow c;
            c.rowid = q.Int64(0);
            c.employee = employee = q.Int(1);
            c.company = q.Int(2);
            c.department = q.Int(3);
            c.group = q.Int(4);
            c.tax.net = q.Amount(5);
            if (q.IsNull(6))
                throw TolvarError(ErrorNumber::NoCurrentRecord,
                                  QStringLiteral("Employee %1 of a check does not exist.").arg(c.employee));
            c.tax.marriage = q.Text(7).trimmed();
            c.tax.payFrequency = q.Int(8);
            c.tax.taxableCode = int(NumberText::Val(q.Text(9).trimmed()));
            c.tax.federal = {q.Text(10).trimmed(), q.Int(13), q.Amount(16)};
            c.tax.state = {q.Text(11).trimmed(), q.Int(14), q.Amount(17)};
            c.tax.local = {q.Text(12).trimmed(), q.Int(15), q.Amount(18)};
            PayColumns::CheckAmounts pay;
            for (int k = 0; k < PayColumns::Count; ++k)
                pay.gross[k] = q.Amount(22 + k);
            c.tax.taxableGross = pay.TaxableGross();
            return c;
        };
        // The total is counted with a separate query before the checks are read.
        progress.Start(
            QStringLiteral("Phase 2 of 2..."),
            Db::Scalar(db, QStringLiteral("SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")).toInt());

        Db::Statement writeCheck(
            connection, QStringLiteral("UPDATE prChecks SET FICAOASDI = ?, FICAMed = ?, TaxFederal = ?, "
                                       "TaxState = ?, StateDisability = ?, TaxLocal = ?, Net = ?, "
                                       "MedicareWages = ? WHERE rowid = ?"));
        TolvarGlobal::AdjustmentQueries adjustments(connection);
        // The tax tables do not change during the phase; each is read once, when a check first
        // needs it.
        TaxTables tables;
        // A missing table is stored too, with found false, so a missing tax code is looked up only
        // once.
        auto need = [&](const QString& code) {
            const QString key = code.trimmed();
            if (!tables.contains(key)) tables.insert(key, LoadTaxTable(connection, key));
        };
        // A run whose to-date figures are still last year's starts the yearly caps afresh.
        const bool newYear = YearToDateIsLastYears(settings);
        // What an employee's earlier checks of this run took against the shared limits.
        struct Taken {
            Money oasdi, medicare, disability, medicareWages;
        };
        // Phase 1 writes an employee's checks together, so only the current employee's are held;
        // an employee met again after others (checks written otherwise) has them read back from
        // the checks taxed already.
        Taken taken;
        int current = 0, highest = 0;
        bool any = false;
        Db::Statement takenBefore(
            connection,
            QStringLiteral("SELECT FICAOASDI, FICAMed, MedicareWages, StateDisability FROM prChecks "
                           "WHERE EmployeeNumber = ? AND CheckGroup <> -1 AND rowid < ?"));
        Notes notes;

        UnitOfWork phase(connection);
        {
            // The year-to-date withholding, read in step with the checks (phase 1 writes them by
            // employee).
            TolvarGlobal::YearToDateReader yearToDate(connection);

            int done = 0;
            Db::Run(q, {});
            while (Db::Next(q)) {
                const CheckRow check = read();
                // Taken amounts are reset at every change of employee. An employee number at or
                // below the highest seen may have had checks before; these are summed from the
                // rows of this run already written. Example: the order 5, 5, 7, 5 reads back the
                // two earlier checks of 5.
                if (!any || check.employee != current) {
                    taken = Taken{};
                    if (any && check.employee <= highest) {
                        Db::Run(takenBefore, {check.employee, check.rowid});
                        while (Db::Next(takenBefore)) {
                            taken.oasdi += takenBefore.Amount(0);
                            taken.medicare += takenBefore.Amount(1);
                            taken.medicareWages += takenBefore.Amount(2);
                            taken.disability += takenBefore.Amount(3);
                        }
                        // Releases the query's result before the statement is run again for the
                        // next employee.
                        takenBefore.finish();
                    }
                    current = check.employee;
                    highest = any ? std::max(highest, current) : current;
                    any = true;
                }
                Taken& before = taken;
                const TolvarGlobal::YearToDateFica ytd =
                    newYear ? TolvarGlobal::YearToDateFica{} : yearToDate.For(check.employee);
                CheckTaxInput input = check.tax;
                const TolvarGlobal::TaxBaseAdjustments adjusted = TolvarGlobal::GetTaxBaseAdj(
                    connection, check.employee, check.company, check.department, check.group, &adjustments);
                input.ficaAdjustment = adjusted.fica;
                input.incomeTaxAdjustment = adjusted.incomeTax;
                if (TakesFederal(input.taxableCode)) need(input.federal.taxCode);
                if (TakesStateAndLocal(input.taxableCode)) {
                    need(input.state.taxCode);
                    need(input.local.taxCode);
                }
                // The yearly caps count what the to-date figures and this run's earlier checks
                // took; the disability maximum is per period, so it counts only this run's earlier
                // checks.
                const CheckTaxes t = TaxCheck(input, settings,
                                              {ytd.oasdi + before.oasdi, ytd.medicare + before.medicare,
                                               ytd.medicareWages + before.medicareWages, before.disability},
                                              tables);
                Db::Run(writeCheck, {t.oasdi.ToStored(), t.medicare.ToStored(), t.federal.ToStored(),
                                     t.state.ToStored(), t.disability.ToStored(), t.local.ToStored(),
                                     t.net.ToStored(), t.medicareWages.ToStored(), check.rowid});
                // Added after the write, so the employee's next check in a row sees this one's
                // withholding.
                before.oasdi += t.oasdi;
                before.medicareWages += t.medicareWages;
                before.medicare += t.medicare;
                before.disability += t.disability;

                // The employee is named only in a note, read from the check's row then.
                auto checkName = [&check, &q] {
                    const QString who =
                        QStringLiteral("%1 %2 %3")
                            .arg(Trimmed(q.value(19)), Trimmed(q.value(20)), Trimmed(q.value(21)))
                            .simplified();
                    return QStringLiteral("Employee %1, check group %2").arg(who).arg(check.group);
                };
                if (t.noTaxPeriod)
                    notes.Add(checkName() + QStringLiteral(": pay frequency %1 has no tax period; no income "
                                                           "tax was withheld.")
                                                .arg(input.payFrequency));
                if (t.net < Money())
                    notes.Add(
                        checkName() +
                        QStringLiteral(": net pay %1; the deductions exceed the pay.").arg(t.net.ToString()));
                progress.Step(++done);
            }
            // Committed only after every check is written; an exception thrown before this leaves
            // the whole phase uncommitted.
            phase.Commit();
        }
        progress.Finish();
        if (warnings) warnings->Add(notes);
        return true;
    } catch (const TolvarError& error) {
        progress.Finish();
        failure = FailureMessage(TaxErrorText(employee), error);
        return false;
    } catch (const std::exception& other) {
        progress.Finish();
        // Non-Tolvar exceptions are reported as a database error with their own text.
        failure = FailureMessage(TaxErrorText(employee), TolvarError(ErrorNumber::DatabaseError,
                                                                     QString::fromLocal8Bit(other.what())));
        return false;
    }
}

} // namespace pr4PayCalc
