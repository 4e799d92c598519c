#pragma once
// Printing the payroll checks, step 5 of the run: every computer check (CheckGroup other than
// -1) of a company gets the next number of the company's check sequence and one page of fixed
// text lines for the pre-printed check form (a stub of 16 lines, then the check itself). A check's
// number and date are stored, with Company.LastUsedCheck, only once its page was written and
// flushed to where the job goes (or, for a job that delivers its pages whole, once the job has
// ended): a full disk or a program stopped half-way never leaves numbers stored for pages that
// were never written. Numbers run from 1 to 999999, the six digits the form prints.
#include "engine/core/Hours.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/cycle/DepositSplit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

class clsConnection;
class Progress;
class ReportDevice;
class ReportSink;

namespace pr5PrintChecks {

inline const QString Caption = QStringLiteral("Print Payroll Checks");
inline const QString NoChecksText = QStringLiteral("There are no checks to print...");
inline const QString InvalidSuffix = QStringLiteral(" is invalid");

constexpr int StubLineCount = 16;
// The highest check number: the form prints six digits.
constexpr int LastCheckNumber = 999999;

// The Control values the checks print, read once.
struct Settings {
    QDate periodEndingDate;
    QDate checkDate;
    int cycleWeek = 0;
    std::optional<int> currentMonth;    // null when never set
    std::optional<int> currentYear;     // the year of currentMonth; null when never set
    bool deductStateDisability = false; // the control choice: state disability comes off net pay
};
Settings LoadSettings(clsConnection& connection);

// Whether the checks of this run leave the to-date figures out (they still belong to last year).
bool ToDateFiguresIgnored(const Settings& settings);

// One row of the company list: every company that has checks in the run.
struct CompanyRow {
    int companyNumber = 0;
    bool valid = false; // false when no Company row has the number: it cannot be printed
    QString name;
    int firstCheck = 0; // LastUsedCheck + 1, or 1 when LastUsedCheck is null
    // The name, or the number followed by " is invalid".
    QString Label() const;
};
QList<CompanyRow> LoadCompanies(clsConnection& connection);

// One line of the check stub.
struct AdviceLine {
    QString earningsLabel; // at most 8 characters
    Hours hours;
    Money currentEarnings;
    Money ytdEarnings;
    Money currentWithholding;
    Money ytdWithholding;
    QString adjustmentDescription; // at most 18 characters
    Money currentAdjustment;
    Money ytdAdjustment;
    // Every amount but the hours is 0: the line prints empty.
    bool IsBlank() const;
};
using AdviceLines = std::array<AdviceLine, StubLineCount>;

// An adjustment of the check (amount = this check's) or of the year to date (amount = ytdAmount).
struct AdjustmentEntry {
    int number = 0;
    QString description;
    Money amount;
};
// Fills the adjustment fields of the stub lines from line 1 with the two lists (each ascending
// by number) merged by number: a number in both shows the current description, the current
// amount and year to date + current. When more adjustments exist than the stub has lines, the
// last line reads "+N MORE" with the sums of the N adjustments it stands for.
void MergeAdjustments(AdviceLines& lines, const QList<AdjustmentEntry>& current,
                      const QList<AdjustmentEntry>& yearToDate);

// The figures of one earnings kind (1 REG ... 7 O-NTX) or withholding kind (1 federal ... 6 disability).
struct KindFigures {
    Hours hours;
    Money current;
    Money yearToDate;
};
// Earnings kinds with a current or year-to-date amount fill lines from line 1 in kind order;
// withholding kind k always fills line k.
void FillEarningsAndWithholding(AdviceLines& lines, const std::array<KindFigures, 7>& earnings,
                                const std::array<KindFigures, 6>& withholding);

// Everything one check page prints.
struct CheckPage {
    int companyNumber = 0;
    AdviceLines lines;
    QDate periodEndingDate;
    QDate checkDate;
    int checkNumber = 0;
    QString employeeId;
    QString employeeName;
    QString address1;
    QString address2;
    QString cityLine;
    QString socialSecurity;
    Money net;
    Money ytdNet; // the to-date net before this check
    int departmentNumber = 0;
    int dependents = 0;
    // State disability that is not taken off net pay: printed after the page totals, apart
    // from the withholding, so that earnings less withholding and adjustments is the net.
    // Both amounts 0: nothing is printed.
    Money disabilityNotDeducted;
    Money ytdDisabilityNotDeducted;
    // The check's direct deposits (DepositSplit): with any money deposited, the net line says
    // so (DepositNetLine) instead of standing as the amount payable.
    DepositSplit::Split deposits;
};
inline const QString NonNegotiableText = QStringLiteral("NON-NEGOTIABLE - DIRECT DEPOSIT");
// Line 26 of a check with money deposited: the amount still payable by the check at column 1
// (a check deposited whole reads NON-NEGOTIABLE - DIRECT DEPOSIT there), net pay and the year
// to date beside it, then each deposit: its account type, the account's last four digits and
// the amount.
QString DepositNetLine(const CheckPage& page);
inline const QString DisabilityNotDeductedLabel = QStringLiteral("SDI NOT DEDUCTED");
// The stub line as printed: fields at their columns, "" for a blank line.
QString StubLineText(const AdviceLine& line);
// The page's lines in order; with companyLine the three-digit company number comes first.
QStringList PageLines(const CheckPage& page, bool companyLine);
// Printers whose name holds "ruzavire" (any letter case) take the company line.
bool WantsCompanyLine(const QString& deviceName);

// A check whose page was sent with its number, as its number is stored.
struct NumberedCheck {
    qlonglong rowid = 0; // the prChecks row
    int employee = 0;
    int companyNumber = 0;
    QVariant company, department;
    int checkGroup = 0;
    int number = 0;
    QList<DepositSplit::Part> deposits;
};
// Stores the numbers and the check date of checks whose pages stand, in one unit: each check and
// its adjustments get their number, each company's LastUsedCheck the last number of its checks
// here. With companiesDone, those companies are finished: adjWork is emptied and the cycle step
// becomes 5.
void StoreNumbers(clsConnection& connection, const QDate& checkDate, const QList<NumberedCheck>& checks,
                  const QList<int>& companiesDone = {});

struct CompanyResult {
    int companyNumber = 0;
    int printed = 0;
    int firstNumber = 0; // the first number used, 0 when none
    int skipped = 0;     // checks whose employee does not exist
    int lastNumber = 0;  // the last number used, 0 when none
    QStringList notices; // what the clerk should know (a deposit cut to the net pay)
};
// Prints the company's computer checks from firstCheck on to sink (a page per check, a new page
// before every check after the sink's first), writes the numbers and dates back, empties
// adjWork and sets the cycle step to 5. pagesBefore counts the pages the sink already has.
// The numbers of a batch of pages are stored once the sink has flushed them; a sink that only
// delivers its pages whole at its end leaves them in waiting (when given), for the caller to
// store with StoreNumbers after the job has ended, the company then counting as finished.
// A failure raises TolvarError; the checks whose pages went out before it keep their numbers.
CompanyResult PrintCompany(clsConnection& connection, const Settings& settings, int companyNumber,
                           int firstCheck, ReportSink& sink, bool companyLine, int& pagesBefore,
                           Progress& progress, QList<NumberedCheck>* waiting = nullptr);

// PRINT: the chosen companies, in order, each from its first number, into one print job of
// device (so a PDF file or a text file holds every company). A company that fails is reported
// (critical, titled with the caption) and stops there; the next company still prints.
struct Choice {
    int companyNumber = 0;
    int firstCheck = 1;
    // The clerk agreed to number from below the company's last used number (ReuseQuestion).
    bool reuseNumbers = false;
};

// Why a company's checks cannot be numbered from first, or "" when they can: a first number
// outside 1 to 999999, or a run of the company's checks that would pass 999999.
QString NumberingProblem(clsConnection& connection, int companyNumber, qint64 first);
// The numbers used before that a run from first would give again: first to the company's
// LastUsedCheck; nullopt when first is above it.
struct UsedRange {
    int first = 0;
    int last = 0;
};
std::optional<UsedRange> UsedNumbers(clsConnection& connection, int companyNumber, int first);
// "Check numbers 706 to 1006 were used before. Number from 706 anyway?"
QString ReuseQuestion(const UsedRange& range);

struct PrintOutcome {
    QList<CompanyResult> companies; // one per choice that went through
    int failed = 0;
    // One failure for each company that stopped printing ("The checks of company 2 stopped
    // printing; ..."), titled with the caption, for the caller to show.
    QList<Message> failures;
};
// The run lock is held throughout. Nothing is printed, and TolvarError (Refused) raised with the
// reason, when the run is not at a step whose checks may be printed (3 to 6; with guardedStep,
// the step at which the caller's guard let the clerk print), a choice cannot be numbered
// (NumberingProblem), or a choice would give numbers used before without reuseNumbers.
PrintOutcome PrintChecks(clsConnection& connection, ReportDevice& device, const QList<Choice>& choices,
                         Progress& progress, std::optional<int> guardedStep = std::nullopt);

} // namespace pr5PrintChecks
