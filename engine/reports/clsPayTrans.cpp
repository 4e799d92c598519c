/*
 * Prints the run's transactions as a control-break report. Rows reads every prTrans line joined to
 * its employee in sorted order, and print_report walks them, adding each transaction into
 * employeeTotals_. A change of employee or check group prints the pending line through
 * EmployeeLine, which folds it into departmentTotals_. A change of company or department prints
 * that line and then DepartmentTotals, which folds into reportTotals_. lines_ tracks the printed
 * lines so that PageHeader starts a fresh page before room runs out, and the report totals close
 * the document on a page of their own.
 */
#include "engine/reports/clsPayTrans.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/reports/ReportText.h"

#include <QLocale>
#include <QSqlQuery>

namespace {
// With 8 columns per type, type 1 (R/T) starts at 32 and type 7 (N-TAX) at 80, which leaves RATE
// at column 88.
constexpr int HourColumn = 32; // pay type t is at HourColumn + 8 * (t - 1)
const QString Rule = QString(56, QLatin1Char('='));

using ReportText::RightIn;

int TypeColumn(int payType) {
    return HourColumn + 8 * (payType - 1);
}

QString LongDate(const QDate& d) {
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMMM dd, yyyy")) : QString();
}

QString HoursText(Hours hours) {
    return ReportText::Hours(hours, QStringLiteral("####.00"), 7);
}
} // namespace

std::shared_ptr<clsPayTrans> clsPayTrans::Create(clsConnection& connection, const ReportOutput& output) {
    TV_PROC("clsPayTrans_Class_Initialize");
    auto report = std::make_shared<clsPayTrans>(connection);
    Reports::SetUp(report->rpt_, QString::fromLatin1(Name), report, output, true);
    report->print_report();
    return report;
}

std::shared_ptr<ReportObject> RunPayrollTransactions(clsConnection& connection, const ReportOutput& output) {
    return clsPayTrans::Create(connection, output);
}

void clsPayTrans::Totals::Add(const Totals& o) {
    // Slot 0 of each array is never used, so only pay types 1-7 are added.
    for (std::size_t t = 1; t < hours.size(); ++t) {
        hours[t] += o.hours[t];
        extension[t] += o.extension[t];
    }
    total += o.total;
}

QList<clsPayTrans::Row> clsPayTrans::Rows(clsConnection& connection) {
    // Employees sharing an ID (blank IDs of new employees, say) are kept apart by their number.
    Db::Statement q(
        connection,
        QStringLiteral(
            "SELECT prTrans.EmployeeNumber, prTrans.CompanyNumber, prTrans.DepartmentNumber, "
            "prTrans.CheckGroup, prTrans.PayType, prTrans.RateCode, prTrans.Hours, prTrans.Amount, "
            "Employee.EmployeeID, Employee.FirstName, Employee.LastName "
            "FROM prTrans, Employee WHERE Employee.EmployeeNumber = prTrans.EmployeeNumber "
            "ORDER BY prTrans.CompanyNumber NULLS FIRST, prTrans.DepartmentNumber NULLS FIRST, "
            "Employee.EmployeeID NULLS FIRST, "
            "prTrans.EmployeeNumber, prTrans.CheckGroup NULLS FIRST, prTrans.PayType NULLS FIRST, "
            "prTrans.rowid"));
    Db::Run(q, {});
    QList<Row> rows;
    while (Db::Next(q)) {
        Row row;
        // A NULL number reads as 0, so transactions without a company, department or check group
        // sort first and group together under 0.
        row.employee = q.value("EmployeeNumber").toLongLong();
        row.company = q.value("CompanyNumber").toLongLong();
        row.department = q.value("DepartmentNumber").toLongLong();
        row.checkGroup = q.value("CheckGroup").toInt();
        row.payType = q.value("PayType").toInt();
        row.rateCode = q.value("RateCode").toString();
        row.hours = Hours::FromStored(q.value("Hours"));
        row.amount = Money::FromStored(q.value("Amount"));
        row.employeeId = Lathmere::noNulls(q.value("EmployeeID"));
        row.firstName = Lathmere::noNulls(q.value("FirstName"));
        row.lastName = Lathmere::noNulls(q.value("LastName"));
        rows << row;
    }
    return rows;
}

void clsPayTrans::print_report() {
    TV_PROC("clsPayTrans_print_report");
    {
        // If Control has no row, both dates stay invalid and LongDate prints them as empty text.
        QSqlQuery c =
            Db::Exec(connection_.cn(), QStringLiteral("SELECT CheckDate, PeriodEndingDate FROM Control"));
        if (Db::Next(c)) {
            checkDate_ = Lathmere::ToDate(c.value(QStringLiteral("CheckDate")));
            periodDate_ = Lathmere::ToDate(c.value(QStringLiteral("PeriodEndingDate")));
        }
    }
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(10);

    page_ = 0;
    PageHeader();
    // 0 means no group has started yet, so the first row sets the company without printing a line
    // for it.
    company_ = department_ = employee_ = 0;
    checkGroup_ = 0;
    rate_ = Money();
    employeeTotals_ = departmentTotals_ = reportTotals_ = Totals{};

    for (const Row& row : Rows(connection_)) {
        if (row.company != company_) {
            if (company_ != 0) {
                EmployeeLine();
                DepartmentTotals();
                employee_ = 0;
            }
            company_ = row.company;
            department_ = row.department;
        }
        // After a company change department_ already matches the row, so the department flush runs
        // only once per break.
        if (row.department != department_) {
            EmployeeLine();
            DepartmentTotals();
            employee_ = 0;
            company_ = row.company;
            department_ = row.department;
        }
        // With a page size of 66, a new page starts once more than 52 lines are in use. The header
        // then resets lines_ to 9.
        if (lines_ > rpt_.PageSize() - 14) {
            rpt_.NewPage();
            PageHeader();
        }
        // A second check group for the same employee gets its own line, tagged with the group
        // number.
        if (row.employee != employee_ || row.checkGroup != checkGroup_) {
            // employee_ is 0 at the start and after a department flush, so no empty or repeated
            // line is printed.
            if (employee_ > 0) EmployeeLine();
            employee_ = row.employee;
            checkGroup_ = row.checkGroup;
            employeeId_ = row.employeeId;
            firstName_ = row.firstName;
            lastName_ = row.lastName;
        }
        // The rate the pay is figured at (an hourly overtime line's amount times its factor),
        // so RATE times the hours is the pay shown.
        rate_ = pr4PayCalc::RateUsed(row.rateCode, row.payType, row.amount);
        // The pay the calculation will give this transaction, so the list agrees with the checks.
        const Money extension = pr4PayCalc::Extension(row.rateCode, row.payType, row.amount, row.hours);
        employeeTotals_.total += extension;
        // Pay types outside 1-7 count toward the line total but have no column of their own.
        if (row.payType >= 1 && row.payType <= 7) {
            employeeTotals_.extension[std::size_t(row.payType)] += extension;
            employeeTotals_.hours[std::size_t(row.payType)] += row.hours;
        }
    }
    EmployeeLine();
    DepartmentTotals();

    // The grand totals go on a new page after two blank lines, and the header is printed again
    // above them.
    rpt_.NewPage();
    rpt_.Send();
    rpt_.Send();
    PageHeader();
    rpt_.Send({QStringLiteral("REPORT TOTALS"), clsReport::Tab(HourColumn), Rule});
    TotalLines(reportTotals_);
    rpt_.EndDoc();
}

void clsPayTrans::PageHeader() {
    ++page_;
    rpt_.Send({clsReport::Tab(5), QStringLiteral("PAYROLL TRANSACTION REPORT     -     page ") +
                                      NumberText::FormatPattern(page_, QStringLiteral("###"))});
    rpt_.Send({clsReport::Tab(5), QStringLiteral("Printed: ") + LongDate(QDate::currentDate())});
    rpt_.Send({clsReport::Tab(5), QStringLiteral("For Period Ending: ") + LongDate(periodDate_) +
                                      QStringLiteral(" -  For Check Date:    ") + LongDate(checkDate_)});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({clsReport::Tab(1), QStringLiteral("EMP# NAME"), clsReport::Tab(32), QStringLiteral("CMP/DPT"),
               clsReport::Tab(58), QStringLiteral("HOURS")});
    rpt_.Send({clsReport::Tab(HourColumn), Rule});
    rpt_.Send({clsReport::Tab(HourColumn),
               QStringLiteral(" R/T     O/T     VAC     SICK    HOL     M-TAX   N-TAX     RATE")});
    rpt_.Send();
    // The header prints nine lines: three title lines, two blank lines, the column heads, the
    // rule, the type heads and a blank line.
    lines_ = 9;
}

void clsPayTrans::EmployeeLine() {
    QStringList items;
    if (employee_ > 0) {
        // The name is cut to 20 characters, and the ID to 3 characters padded to 4, so the name
        // starts at a fixed place.
        const QString name = (lastName_ + QStringLiteral(", ") + firstName_).left(20);
        items << clsReport::Tab(1) << Lathmere::rtpad(employeeId_.left(3), 4) + name << clsReport::Tab(25)
              << NumberText::FormatPattern(double(company_), QStringLiteral("00")) + QLatin1Char('/') +
                     NumberText::FormatPattern(double(department_), QStringLiteral("000"));
        // The key ties this line to its employee in the editing viewer. A line with no employee
        // gets no key.
        rpt_.SetLineKey(employee_);
    }
    for (int t = 1; t <= 7; ++t) {
        const Hours hours = employeeTotals_.hours[std::size_t(t)];
        items << clsReport::Tab(TypeColumn(t))
              << (hours.IsZero() ? QStringLiteral("____.__|") : HoursText(hours) + QLatin1Char('|'));
    }
    items << clsReport::Tab(88)
          << RightIn(NumberText::FormatPattern(rate_.ToDouble(), QStringLiteral("#####.000")), 9)
          << Lathmere::sformat(employeeTotals_.total, 11) + QLatin1Char(' ') +
                 (checkGroup_ > 0 ? QString::number(checkGroup_) : QString());
    rpt_.Send(items);
    rpt_.Send();
    lines_ += 2;
    // The employee's hours and pay move into the department before the totals are cleared for the
    // next line.
    departmentTotals_.Add(employeeTotals_);
    employeeTotals_ = Totals{};
}

void clsPayTrans::DepartmentTotals() {
    rpt_.Send({clsReport::Tab(HourColumn), Rule});
    TotalLines(departmentTotals_);
    reportTotals_.Add(departmentTotals_);
    rpt_.Send();
    // This counts the rule, the two total lines and the blank line toward the page break.
    lines_ += 5;
    departmentTotals_ = Totals{};
}

// The "TOTAL HOURS" and "TOTAL EXTENSION" lines of totals.
void clsPayTrans::TotalLines(const Totals& totals) {
    QStringList h{QStringLiteral("TOTAL HOURS")};
    for (int t = 1; t <= 7; ++t)
        h << clsReport::Tab(TypeColumn(t)) << HoursText(totals.hours[std::size_t(t)]);
    rpt_.Send(h);
    QStringList e{
        QStringLiteral("TOTAL EXTENSION"), clsReport::Tab(28),
        RightIn(NumberText::FormatPattern(totals.extension[1].ToDouble(), QStringLiteral("########.00")),
                11)};
    for (int t = 2; t <= 7; ++t)
        e << clsReport::Tab(TypeColumn(t))
          << RightIn(NumberText::FormatPattern(totals.extension[std::size_t(t)].ToDouble(),
                                               QStringLiteral("####.00")),
                     7);
    // The overall total follows the N-TAX column after ten spaces, which places it under the
    // amount column of the employee lines.
    e << QString(10, QLatin1Char(' ')) + Lathmere::sformat(totals.total, 11);
    rpt_.Send(e);
}
