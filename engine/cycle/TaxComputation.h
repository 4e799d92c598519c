#pragma once
// Phase 2 of the payroll calculation: the withholding and net pay of every check of the run.
// Every tax rule lives here: which taxes a taxable code takes, FICA with its yearly caps,
// the pay period of a pay frequency, the bracket tables with their deductions and
// exemptions, and state disability. Each check is taxed by itself, as if it were the
// employee's only pay in the period.
#include "engine/core/Money.h"
#include "engine/cycle/PayrollCalculation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Progress;
class clsConnection;

namespace pr4PayCalc {

// Employee.TaxableCode, read as a number: 0 no tax, 1 FICA only, 2 state/local only,
// 3 FICA and federal, 4 all taxes.
bool TakesFica(int taxableCode);
bool TakesFederal(int taxableCode);
bool TakesStateAndLocal(int taxableCode);

// OASDI withholding: wage base times the rate, rounded to the cent, no more than what is
// left of the yearly limit (yearly wage maximum times the rate, rounded) after the
// year-to-date withholding; never below 0.
Money OasdiWithholding(Money wageBase, float rate, Money yearlyWageMaximum, Money yearToDate);
// Medicare withholding: the same with the Medicare rate and maximum; a maximum of 0 means no
// cap (Medicare has none).
Money MedicareWithholding(Money wageBase, float rate, Money yearlyWageMaximum, Money yearToDate);
// Additional Medicare withholding: the rate times the part of the check's Medicare wages that
// lies above the yearly threshold once the year's earlier Medicare wages are counted, rounded
// to the cent; whatever the filing status. A threshold of 0 turns it off.
Money AdditionalMedicareWithholding(Money wages, float rate, Money threshold, Money yearToDateWages);

// One tax table: its TaxControl row and its brackets.
// A rate as stored and as worked with: converted once when its table is read. A stored value
// that is no rate (not finite, too large) is kept as it is and raises its error where it is
// used, as before, not when the table is read.
struct StoredRate {
    double stored = 0;
    Rate rate;
    bool valid = true;
    StoredRate() = default;
    StoredRate(double value); // NOLINT: a stored rate is taken as the double it is stored as
    // The rate; raises the conversion's error for a stored value that is no rate.
    Rate Get() const;
};
struct TaxBracket {
    Money lessThan;
    Money amount;
    StoredRate percentage;
    Money amountOver;
};
struct TaxTable {
    bool found = false; // a TaxControl row exists for the code
    bool separateTables = false;
    StoredRate disabilityRate;
    Money disabilityMax;
    QString disabilityBasis;       // "W" weekly or "M" monthly maximum
    Money exemption[4];            // per dependent, by period 1-4
    Money deduction[4][2];         // by period 1-4, single (0) and married (1)
    QList<TaxBracket> brackets[8]; // 2 x period - 1 single, 2 x period married, less one
};
// Reads the table of a tax code (blanks around the code ignored); found is false when the
// code has no TaxControl row.
TaxTable LoadTaxTable(clsConnection& connection, const QString& taxCode);

// The state disability maximum of a pay period: a weekly maximum ("W") times 1, 2, 2.16 or
// 4.3, a monthly one ("M") divided by 4.3, 2.16, 2 or 1, for weekly, bi-weekly,
// semi-monthly and monthly pay, rounded to the cent; any other basis or period: as stored.
Money DisabilityPeriodMaximum(Money maximum, const QString& basis, int period);

// The tax on a wage base by one table. disability is read and written: on return the state
// disability amount of the table (0 when the table has no disability rate); unchanged when
// the table does not exist, which also gives no tax.
Money CalcTax(const TaxTable& table, Money wageBase, const QString& marriageStatus, int dependents,
              int payFrequency, Money& disability);

// The tax tables a check is taxed by, by code (trimmed); a code not in it has no table.
using TaxTables = QHash<QString, TaxTable>;

// One check as the tax computation sees it: its pay, its adjustments' effect on the two wage
// bases, its net before tax and its employee's tax particulars.
struct CheckTaxInput {
    Money taxableGross;
    Money ficaAdjustment;      // added to the FICA (OASDI and Medicare) wage base
    Money incomeTaxAdjustment; // added to the federal, state and local wage base
    Money net;                 // the net pay before the taxes
    int taxableCode = 0;       // Employee.TaxableCode (TakesFica and the others)
    int payFrequency = 0;
    QString marriage; // "S" single, anything else married
    struct Withholding {
        QString taxCode;
        int dependents = 0;
        Money additional; // withheld on top of the table's tax
    } federal, state, local;
};
// What the employee's pay has already taken against the shared limits: the year to date
// (empty when the run starts a new year) with the run's earlier checks for the yearly caps, and
// the run's earlier checks for the state disability maximum of the pay period.
struct TakenBefore {
    Money oasdi, medicare, medicareWages;
    Money disability;
};
// A check's withholding, its Medicare wages and the net pay they leave.
struct CheckTaxes {
    Money oasdi, medicare, medicareWages, federal, state, disability, local;
    Money net;
    bool noTaxPeriod = false; // income tax is due but the pay frequency has no tax period
};
// The taxes of one check: the whole per-check rule, reading nothing but its arguments.
CheckTaxes TaxCheck(const CheckTaxInput& check, const Settings& settings, const TakenBefore& before,
                    const TaxTables& tables);

// Phase 2: taxes every check of the run (pre-paid ones excepted) in the order they were
// calculated. The yearly OASDI and Medicare caps, the Additional Medicare threshold and the
// state disability maximum of the pay period are shared by an employee's checks of the run:
// each check takes what the earlier ones left. Each check keeps its Medicare wages. Income tax stays per
// check. On a failure the whole phase is undone, false is returned and failure holds "Payroll Tax Error" with
// the error, for the caller to show. Checks the clerk should look at (no tax period for a taxed employee's
// pay frequency, a negative net) are added to warnings when given.
bool ProcessTaxes(clsConnection& connection, const Settings& settings, Progress& progress, Notes* warnings,
                  std::optional<Message>& failure);

} // namespace pr4PayCalc
