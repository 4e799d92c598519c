#include "engine/cycle/TaxComputation.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/AdjustmentCalculation.h"
#include "engine/database/PayFrequency.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace pr4PayCalc {

namespace {
// At most this many rows of a bracket table take part in the lookup.
constexpr int MaxBracketRows = 49;

// amount x numerator / denominator, rounded to the cent.
Money ScaledToCents(Money amount, std::int64_t numerator, std::int64_t denominator) {
    return amount.MulDiv(numerator, denominator, Money::Round::ToCent);
}

QString TaxErrorText(int employee) {
    return employee == 0
               ? QStringLiteral("Payroll Tax Error")
               : QStringLiteral("Payroll Tax Error: the taxes of employee %1 could not be computed.")
                     .arg(employee);
}

QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}
} // namespace

bool TakesFica(int taxableCode) {
    return taxableCode == 1 || taxableCode >= 3;
}
bool TakesFederal(int taxableCode) {
    return taxableCode == 3 || taxableCode == 4;
}
bool TakesStateAndLocal(int taxableCode) {
    return taxableCode == 2 || taxableCode == 4;
}

Money OasdiWithholding(Money wageBase, float rate, Money yearlyWageMaximum, Money yearToDate) {
    const Rate exact = Rate::FromSingle(rate);
    Money o = wageBase.Times(exact, Money::Round::ToCent);
    const Money limit = yearlyWageMaximum.Times(exact, Money::Round::ToCent);
    if (o + yearToDate > limit) o = limit - yearToDate;
    return o > Money() ? o : Money();
}

Money MedicareWithholding(Money wageBase, float rate, Money yearlyWageMaximum, Money yearToDate) {
    const Rate exact = Rate::FromSingle(rate);
    Money m = wageBase.Times(exact, Money::Round::ToCent);
    if (yearlyWageMaximum.IsZero()) return m > Money() ? m : Money(); // no cap
    const Money limit = yearlyWageMaximum.Times(exact, Money::Round::ToCent);
    if (m + yearToDate > limit) m = limit - yearToDate;
    return m > Money() ? m : Money();
}

Money AdditionalMedicareWithholding(Money wages, float rate, Money threshold, Money yearToDateWages) {
    if (threshold.IsZero() || wages <= Money()) return Money();
    const Money total = yearToDateWages + wages;
    if (total <= threshold) return Money();
    const Money above = yearToDateWages >= threshold ? wages : total - threshold;
    return above.Times(Rate::FromSingle(rate), Money::Round::ToCent);
}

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

TaxTable LoadTaxTable(clsConnection& connection, const QString& taxCode) {
    TV_PROC("pr4PayCalc_LoadTaxTable");
    const QSqlDatabase db = connection.cn();
    const QString code = taxCode.trimmed();
    TaxTable t;
    QSqlQuery c = Db::Exec(
        db,
        QStringLiteral(
            "SELECT SeparateTables, DisabilityRate, DisabilityMax, DisabilityBasis, ExemptionWeekly, "
            "ExemptionBiWeekly, ExemptionSemiMonthly, ExemptionMonthly, DeductionSingleWeekly, "
            "DeductionSingleBiWeekly, DeductionSingleSemiMonthly, DeductionSingleMonthly, "
            "DeductionMarriedWeekly, DeductionMarriedBiWeekly, DeductionMarriedSemiMonthly, "
            "DeductionMarriedMonthly FROM TaxControl WHERE trim(TaxCode) = ? COLLATE NOCASE ORDER BY rowid "
            "LIMIT 1"),
        {code});
    if (!Db::Next(c)) return t;
    t.found = true;
    t.separateTables = c.value(0).toInt() != 0;
    t.disabilityRate = StoredRate(c.value(1).toDouble());
    t.disabilityMax = Money::FromStored(c.value(2));
    t.disabilityBasis = Trimmed(c.value(3));
    for (int p = 0; p < 4; ++p) {
        t.exemption[p] = Money::FromStored(c.value(4 + p));
        t.deduction[p][0] = Money::FromStored(c.value(8 + p));
        t.deduction[p][1] = Money::FromStored(c.value(12 + p));
    }
    QSqlQuery b =
        Db::Exec(db,
                 QStringLiteral("SELECT Period, MarriedSingle, LessThan, Amount, Percentage, AmountOver "
                                "FROM TaxTables WHERE trim(TaxCode) = ? COLLATE NOCASE "
                                "ORDER BY Period, MarriedSingle, AtLeast, rowid"),
                 {code});
    while (Db::Next(b)) {
        const int period = b.value(0).toInt();
        const QString kind = Trimmed(b.value(1));
        if (period < 1 || period > 4) continue;
        int index;
        if (kind == QLatin1String("S"))
            index = 2 * period - 2;
        else if (kind == QLatin1String("M"))
            index = 2 * period - 1;
        else
            continue;
        t.brackets[index].append({Money::FromStored(b.value(2)), Money::FromStored(b.value(3)),
                                  StoredRate(b.value(4).toDouble()), Money::FromStored(b.value(5))});
    }
    return t;
}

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

Money CalcTax(const TaxTable& table, Money wageBase, const QString& marriageStatus, int dependents,
              int payFrequency, Money& disability) {
    if (!table.found) return Money();
    // Married brackets and deductions only when the table keeps them apart.
    const int married = table.separateTables && marriageStatus.trimmed() != QLatin1String("S") ? 1 : 0;
    const int period = PayFrequency::TaxPeriod(payFrequency);

    // State disability: a share of the wage base, no more than the period's maximum, rounded
    // to the cent once (the share is not first kept to four decimals: 11.11495 is 11.11).
    Money v;
    if (table.disabilityRate.stored != 0) {
        // The share rounded once (11.11495 is 11.11), no more than the period's maximum.
        const Money share = disability.PlusTimes(wageBase, table.disabilityRate.Get(), Money::Round::ToCent);
        const Money x = DisabilityPeriodMaximum(table.disabilityMax, table.disabilityBasis, period);
        v = share > x ? x : share;
    }
    disability = v.RoundCents();

    // A pay frequency without a pay period has no deduction, exemption or brackets.
    if (period == 0) return Money();
    const Money taxable = wageBase - table.deduction[period - 1][married] -
                          table.exemption[period - 1] * std::int64_t(dependents);
    if (taxable <= Money()) return Money();
    const QList<TaxBracket>& brackets = table.brackets[2 * period - 2 + married];
    const int rows = std::min<int>(int(brackets.size()), MaxBracketRows);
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

Money CalcTax(clsConnection& connection, Money wageBase, const QString& taxCode,
              const QString& marriageStatus, int dependents, int payFrequency, Money& disability) {
    TV_PROC("pr4PayCalc_CalcTax");
    return CalcTax(LoadTaxTable(connection, taxCode), wageBase, marriageStatus, dependents, payFrequency,
                   disability);
}

bool ProcessTaxes(clsConnection& connection, const Settings& settings, Progress& progress,
                  QStringList* warnings, std::optional<Message>& failure) {
    TV_PROC("pr4PayCalc_ProcessTaxes");
    const QSqlDatabase db = connection.cn();
    int employee = 0;
    try {
        // The checks with their employees' tax particulars, in one pass that taxes each check as it
        // is read (the run's checks are never all held at once).
        struct CheckRow {
            qlonglong rowid;
            int employee, company, department, group;
            Money taxableGross, net;
            QString marriage, federalCode, stateCode, localCode;
            QVariant id, firstName, lastName; // named only in a note
            int payFrequency, taxableCode, federalDependents, stateDependents, localDependents;
            Money additionalFederal, additionalState, additionalLocal;
        };
        Db::Statement q(
            connection,
            QStringLiteral(
                "SELECT c.rowid, c.EmployeeNumber, c.CompanyNumber, c.DepartmentNumber, c.CheckGroup, "
                "c.GrossRegular + c.GrossOverTime + c.GrossHoliday + c.GrossVacation + c.GrossSick + "
                "c.GrossTaxable, c.Net, e.EmployeeNumber, e.MarriageStatus, e.PayFrequency, "
                "e.TaxableCode, e.FederalTaxCode, e.StateTaxCode, e.LocalTaxCode, e.FederalDependents, "
                "e.StateDependents, e.LocalDependents, e.AdditionalFederalTax, e.AdditionalStateTax, "
                "e.AdditionalLocalTax, e.EmployeeID, e.FirstName, e.LastName FROM prChecks c "
                "LEFT JOIN Employee e ON e.EmployeeNumber = c.EmployeeNumber "
                "WHERE c.CheckGroup <> -1 ORDER BY c.rowid"));
        auto read = [&q, &employee] {
            CheckRow c;
            c.rowid = q.Int64(0);
            c.employee = employee = q.Int(1);
            c.company = q.Int(2);
            c.department = q.Int(3);
            c.group = q.Int(4);
            c.taxableGross = q.Amount(5);
            c.net = q.Amount(6);
            if (q.IsNull(7))
                throw TolvarError(ErrorNumber::NoCurrentRecord,
                                  QStringLiteral("Employee %1 of a check does not exist.").arg(c.employee));
            c.marriage = q.Text(8).trimmed();
            c.payFrequency = q.Int(9);
            c.taxableCode = int(NumberText::Val(q.Text(10).trimmed()));
            c.federalCode = q.Text(11).trimmed();
            c.stateCode = q.Text(12).trimmed();
            c.localCode = q.Text(13).trimmed();
            c.federalDependents = q.Int(14);
            c.stateDependents = q.Int(15);
            c.localDependents = q.Int(16);
            c.additionalFederal = q.Amount(17);
            c.additionalState = q.Amount(18);
            c.additionalLocal = q.Amount(19);
            c.id = q.value(20);
            c.firstName = q.value(21);
            c.lastName = q.value(22);
            return c;
        };
        progress.Start(
            QStringLiteral("Phase 2 of 2..."),
            Db::Scalar(db, QStringLiteral("SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")).toInt());

        Db::Statement writeCheck(
            connection, QStringLiteral("UPDATE prChecks SET FICAOASDI = ?, FICAMed = ?, TaxFederal = ?, "
                                       "TaxState = ?, StateDisability = ?, TaxLocal = ?, Net = ?, "
                                       "MedicareWages = ? WHERE rowid = ?"));
        TolvarGlobal::AdjustmentQueries adjustments(connection);
        // The tax tables do not change during the phase; each is read once.
        QHash<QString, TaxTable> tables;
        auto table = [&](const QString& code) -> const TaxTable& {
            const QString key = code.trimmed();
            auto it = tables.find(key);
            if (it == tables.end()) it = tables.insert(key, LoadTaxTable(connection, key));
            return *it;
        };
        // A run whose to-date figures are still last year's starts the yearly caps afresh.
        const bool newYear = YearToDateIsLastYears(settings);
        // What an employee's earlier checks of this run took against the shared limits.
        struct Taken {
            Money oasdi, medicare, disability, medicareWages;
        };
        QHash<int, Taken> taken;
        QStringList notes;

        UnitOfWork phase(connection);
        {
            // The year-to-date withholding, read in one pass by employee number in step with the
            // checks (phase 1 writes them by employee); a check out of that order reads its own.
            Db::Statement yearToDate(connection,
                                     QStringLiteral("SELECT EmployeeNumber, ytdFICAOASDI, ytdFICAMed, "
                                                    "ytdMedicareWages FROM PayToDate ORDER BY "
                                                    "EmployeeNumber"));
            bool moreYearToDate = false;
            if (!newYear) {
                Db::Run(yearToDate, {});
                moreYearToDate = Db::Next(yearToDate);
            }
            int walked = 0;
            Money walkedOasdi, walkedMedicare, walkedMedicareWages;

            int done = 0;
            Db::Run(q, {});
            while (Db::Next(q)) {
                const CheckRow check = read();
                const QString& marriage = check.marriage;
                const int payFrequency = check.payFrequency;
                const int taxableCode = check.taxableCode;

                Taken& before = taken[check.employee];
                Money ytdOasdi, ytdMedicare, ytdMedicareWages;
                if (!newYear) {
                    if (check.employee > walked) {
                        walked = check.employee;
                        walkedOasdi = walkedMedicare = walkedMedicareWages = Money();
                        while (moreYearToDate && yearToDate.Int64(0) < walked)
                            moreYearToDate = Db::Next(yearToDate);
                        for (; moreYearToDate && yearToDate.Int64(0) == walked;
                             moreYearToDate = Db::Next(yearToDate)) {
                            walkedOasdi += yearToDate.Amount(1);
                            walkedMedicare += yearToDate.Amount(2);
                            walkedMedicareWages += yearToDate.Amount(3);
                        }
                    }
                    if (check.employee == walked) {
                        ytdOasdi = walkedOasdi;
                        ytdMedicare = walkedMedicare;
                        ytdMedicareWages = walkedMedicareWages;
                    } else {
                        TolvarGlobal::GetYTD(connection, check.employee, ytdOasdi, ytdMedicare, &adjustments,
                                             &ytdMedicareWages);
                    }
                }
                ytdOasdi += before.oasdi;
                ytdMedicare += before.medicare;
                ytdMedicareWages += before.medicareWages;
                const TolvarGlobal::TaxBaseAdjustments adjusted = TolvarGlobal::GetTaxBaseAdj(
                    connection, check.employee, check.company, check.department, check.group, &adjustments);
                const Money ficaBase = check.taxableGross + adjusted.fica;
                const Money wageBase = check.taxableGross + adjusted.incomeTax;

                Money oasdi, medicare, medicareWages, federal, state, disability, local;
                if (TakesFica(taxableCode)) {
                    oasdi = OasdiWithholding(ficaBase, settings.ficaPct, settings.ficaOasdiMax, ytdOasdi);
                    medicare =
                        MedicareWithholding(ficaBase, settings.medPct, settings.ficaMedMax, ytdMedicare) +
                        AdditionalMedicareWithholding(ficaBase, settings.addlMedicarePct,
                                                      settings.addlMedicareThreshold, ytdMedicareWages);
                    medicareWages = ficaBase;
                }
                if (TakesFederal(taxableCode)) {
                    Money scratch;
                    federal = CalcTax(table(check.federalCode), wageBase, marriage, check.federalDependents,
                                      payFrequency, scratch) +
                              check.additionalFederal;
                }
                if (TakesStateAndLocal(taxableCode)) {
                    // The period's disability maximum counts what the earlier checks took.
                    Money periodDisability = before.disability;
                    state = CalcTax(table(check.stateCode), wageBase, marriage, check.stateDependents,
                                    payFrequency, periodDisability) +
                            check.additionalState;
                    disability = periodDisability - before.disability;
                    if (disability < Money()) disability = Money();
                    Money scratch;
                    local = CalcTax(table(check.localCode), wageBase, marriage, check.localDependents,
                                    payFrequency, scratch) +
                            check.additionalLocal;
                }
                // State disability is recorded on the check; it comes off net pay only where the
                // control table says employees pay it.
                Money net = check.net - oasdi - medicare - federal - state - local;
                if (settings.deductStateDisability) net -= disability;
                Db::Run(writeCheck, {oasdi.ToStored(), medicare.ToStored(), federal.ToStored(),
                                     state.ToStored(), disability.ToStored(), local.ToStored(),
                                     net.ToStored(), medicareWages.ToStored(), check.rowid});
                before.oasdi += oasdi;
                before.medicareWages += medicareWages;
                before.medicare += medicare;
                before.disability += disability;

                auto checkName = [&check] {
                    const QString who =
                        QStringLiteral("%1 %2 %3")
                            .arg(Trimmed(check.id), Trimmed(check.firstName), Trimmed(check.lastName))
                            .simplified();
                    return QStringLiteral("Employee %1, check group %2").arg(who).arg(check.group);
                };
                if ((TakesFederal(taxableCode) || TakesStateAndLocal(taxableCode)) &&
                    PayFrequency::TaxPeriod(payFrequency) == 0)
                    notes << checkName() + QStringLiteral(": pay frequency %1 has no tax period; no income "
                                                          "tax was withheld.")
                                               .arg(payFrequency);
                if (net < Money())
                    notes << checkName() + QStringLiteral(": net pay %1; the deductions exceed the pay.")
                                               .arg(net.ToString());
                progress.Step(++done);
            }
            phase.Commit();
        }
        progress.Finish();
        if (warnings) *warnings << notes;
        return true;
    } catch (const TolvarError& error) {
        progress.Finish();
        failure = FailureMessage(TaxErrorText(employee), error);
        return false;
    } catch (const std::exception& other) {
        progress.Finish();
        failure = FailureMessage(TaxErrorText(employee), TolvarError(ErrorNumber::DatabaseError,
                                                                     QString::fromLocal8Bit(other.what())));
        return false;
    }
}

} // namespace pr4PayCalc
