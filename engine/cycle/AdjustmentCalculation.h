#pragma once
// The adjustments of a check: which standing adjustments (Adjustments) are due on a check,
// what each takes, and the sums the tax computation needs. Adjustments are deductions: a
// positive amount lowers net pay, a negative one raises it.
#include "engine/core/Money.h"
#include "engine/core/clsConnection.h"

#include <QList>
#include <QVariant>
#include <memory>

namespace TolvarGlobal {

// Adjustment types (Adjustments.AdjustmentType, prAdjustments.Type).
namespace AdjustmentType {
constexpr int FixedDollar = 1;
constexpr int FixedPercent = 2;
constexpr int DecliningDollar = 3;
constexpr int DecliningPercent = 4;
// A declining adjustment takes no more than its balance, which the update lowers by what it took.
constexpr bool IsDeclining(int type) {
    return type == DecliningDollar || type == DecliningPercent;
}
} // namespace AdjustmentType

// Tax codes of an adjustment (Adjustments.TaxCode, prAdjustments.Code).
namespace AdjustmentTaxCode {
constexpr int Taxable = 1;
constexpr int NonTaxable = 2;
constexpr int AddTaxDeduct = 3;
// A pre-tax deduction for income tax only (a 401(k) deferral): it lowers the federal, state
// and local wage base; OASDI and Medicare are still due on it.
constexpr int PreTaxIncomeOnly = 4;
} // namespace AdjustmentTaxCode

// The two wage bases of a check: OASDI and Medicare, and federal, state and local income tax.
enum class TaxBase { Fica, IncomeTax };

// Whether an adjustment of this frequency is due on a check of checkGroup in a run of
// cycleWeek. 1-4: that week; 5: weeks 1 and 3; 6: weeks 2 and 4; 7 and 8: bi-weekly runs
// (biWeekly set) in weeks 1-2 and 3-5; all of these on check group 0 only. 9: every check.
bool AdjustmentDue(int frequency, int checkGroup, int cycleWeek, bool biWeekly);
// What one standing adjustment takes on a check with this gross pay: the amount itself, or
// for the percent types that per cent of gross rounded to the cent; the declining types
// never more than the balance, and nothing when the balance is 0.
Money AdjustmentAmount(int type, Money amount, Money balance, Money gross);
// How a check adjustment changes a taxable wage base: code 1 adds money paid out
// (a negative amount), code 2 takes a deduction off (a positive amount) and adds a negative
// one, code 3 adds the amount, code 4 works like code 2 on the income-tax base and leaves the
// FICA base alone; other codes nothing.
Money TaxBaseEffect(int code, Money amount, TaxBase base);

// The prepared statements of the three routines below, for callers that run them once per
// check (the payroll calculation). Bound to one connection; do not keep it past a phase.
class AdjustmentQueries {
  public:
    explicit AdjustmentQueries(clsConnection& connection);
    Db::Statement standing; // an employee's standing adjustments
    Db::Statement addLine;  // one prAdjustments row
    Db::Statement lowerNet; // Net of a check minus the adjustments
    Db::Statement lowerNetSeparate;
    Db::Statement checkLines;   // the adjustments of one check
    Db::Statement takenThisRun; // what the run's earlier checks and waiting pre-paid checks took of one
                                // standing adjustment
};

// One check whose standing adjustments are taken: its keys and its gross pay.
struct AdjustedCheck {
    int employee = 0, company = 0, department = 0, checkGroup = 0;
    Money taxableGross, nonTaxableGross;
};
// What of the run decides which adjustments are due and which check they lower.
struct AdjustmentRun {
    int cycleWeek = 0;
    bool biWeekly = false;              // the run pays the bi-weekly employees
    bool separateCompanyChecks = false; // a check per company and department
};

// Writes one prAdjustments row per standing adjustment due on the check and takes their total
// off the check's Net (the check found by employee and group, and by company and department
// when checks are separated by company). A check without gross pay takes nothing. A declining
// adjustment takes no more than its balance less what the employee's earlier checks of the run
// and the pre-paid checks waiting to be posted took of it, and records that balance. Returns
// the total taken.
Money CalcAdj(clsConnection& connection, const AdjustedCheck& check, const AdjustmentRun& run,
              AdjustmentQueries* queries = nullptr);

// One standing adjustment as stored, for a caller that reads every employee's standing
// adjustments in one pass (the values are taken apart only when the adjustment is due).
struct StandingAdjustment {
    QVariant number, type, frequency, taxCode, amount, balance, oneTime;
};
// The standing adjustment in the current row of q, whose columns from first on are
// AdjustmentNumber, AdjustmentType, Frequency, TaxCode, Amount, Balance and OneTime.
StandingAdjustment ReadStanding(const Db::Statement& q, int first = 0);

// CalcAdj with the employee's standing adjustments (in table order) already read, for the
// payroll calculation: its own unit of work holds the lines, so none is opened here.
Money CalcAdj(clsConnection& connection, const QList<StandingAdjustment>& standing,
              const AdjustedCheck& check, const AdjustmentRun& run, AdjustmentQueries& queries);

// What the check's adjustments add to each wage base (TaxBaseEffect), and the total of its
// deductions and payments that are not add/tax/deduct (codes 1, 2 and 4), read in one pass.
struct TaxBaseAdjustments {
    Money fica, incomeTax;
    Money deductionsAndPayments;
};
TaxBaseAdjustments GetTaxBaseAdj(clsConnection& connection, int employeeNumber, int companyNumber,
                                 int departmentNumber, int checkGroup, AdjustmentQueries* queries = nullptr);

// The OASDI and Medicare withholding already taken this year and the year's Medicare wages,
// over all the employee's PayToDate rows.
struct YearToDateFica {
    Money oasdi, medicare, medicareWages;
};
// The one reader of those figures. Employees asked for in rising number order (the order the
// calculation writes its checks in) are read in one pass over PayToDate; an employee asked for
// out of that order is read by itself.
class YearToDateReader {
  public:
    explicit YearToDateReader(clsConnection& connection);
    YearToDateFica For(int employeeNumber);

  private:
    Db::Statement walk_, one_;
    bool started_ = false, more_ = false;
    int walked_ = 0;
    YearToDateFica walkedFigures_;
};

} // namespace TolvarGlobal
