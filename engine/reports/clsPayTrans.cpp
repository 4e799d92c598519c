#include "engine/reports/clsPayTrans.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/PayrollCalculation.h"

#include <QLocale>
#include <QSqlQuery>

namespace {
constexpr int HourColumn = 32; // pay type t is at HourColumn + 8 * (t - 1)
const QString Rule = QString(56, QLatin1Char('='));

int TypeColumn(int payType) {
    return HourColumn + 8 * (payType - 1);
}

// text right-aligned in width; a longer text is kept whole rather than lost.
QString RightIn(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString LongDate(const QDate& d) {
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMMM dd, yyyy")) : QString();
}

QString HoursText(double hours) {
    return RightIn(NumberText::FormatPattern(hours, QStringLiteral("####.00")), 7);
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

void clsPayTrans::print_report() {
    TV_PROC("clsPayTrans_print_report");
    const QSqlDatabase db = connection_.cn();
    {
        QSqlQuery c = Db::Exec(db, QStringLiteral("SELECT CheckDate, PeriodEndingDate FROM Control"));
        if (Db::Next(c)) {
            checkDate_ = Lathmere::ToDate(c.value(0));
            periodDate_ = Lathmere::ToDate(c.value(1));
        }
    }
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(10);

    page_ = 0;
    PageHeader();
    company_ = department_ = employee_ = 0;
    checkGroup_ = 0;
    rate_ = Money();
    empHours_ = deptHours_ = rptHours_ = Hours{};
    empExt_ = deptExt_ = rptExt_ = Amounts{};

    // Employees sharing an ID (blank IDs of new employees, say) are kept apart by their number.
    Db::Statement q(
        connection_,
        QStringLiteral(
            "SELECT prTrans.EmployeeNumber, prTrans.CompanyNumber, prTrans.DepartmentNumber, "
            "prTrans.CheckGroup, prTrans.PayType, prTrans.RateCode, prTrans.Hours, prTrans.Amount, "
            "Employee.EmployeeID, Employee.FirstName, Employee.LastName "
            "FROM prTrans, Employee WHERE Employee.EmployeeNumber = prTrans.EmployeeNumber "
            "ORDER BY prTrans.CompanyNumber, prTrans.DepartmentNumber, Employee.EmployeeID, "
            "prTrans.EmployeeNumber, prTrans.CheckGroup, prTrans.PayType"));
    Db::Run(q, {});
    while (Db::Next(q)) {
        const qint64 employee = q.value(0).toLongLong();
        const qint64 company = q.value(1).toLongLong();
        const qint64 department = q.value(2).toLongLong();
        const int checkGroup = q.value(3).toInt();
        const int payType = q.value(4).toInt();
        if (company != company_) {
            if (company_ != 0) {
                EmployeeLine();
                DepartmentTotals();
                employee_ = 0;
            }
            company_ = company;
            department_ = department;
        }
        if (department != department_) {
            EmployeeLine();
            DepartmentTotals();
            employee_ = 0;
            company_ = company;
            department_ = department;
        }
        if (lines_ > rpt_.PageSize() - 14) {
            rpt_.NewPage();
            PageHeader();
        }
        if (employee != employee_ || checkGroup != checkGroup_) {
            if (employee_ > 0) EmployeeLine();
            employee_ = employee;
            checkGroup_ = checkGroup;
            employeeId_ = Lathmere::noNulls(q.value(8));
            firstName_ = Lathmere::noNulls(q.value(9));
            lastName_ = Lathmere::noNulls(q.value(10));
        }
        const Money amount = Money::FromStored(q.value(7));
        // The rate the pay is figured at (an hourly overtime line's amount times its factor),
        // so RATE times the hours is the pay shown.
        rate_ = pr4PayCalc::RateUsed(q.value(5).toString(), payType, amount);
        const double hours = q.value(6).toDouble();
        // The pay the calculation will give this transaction, so the list agrees with the checks.
        const Money extension =
            pr4PayCalc::Extension(q.value(5).toString(), payType, amount, ::Hours::FromStored(hours));
        empExt_[8] += extension;
        if (payType >= 1 && payType <= 7) {
            empExt_[payType] += extension;
            empHours_[payType] += hours;
        }
    }
    EmployeeLine();
    DepartmentTotals();

    rpt_.NewPage();
    rpt_.Send();
    rpt_.Send();
    PageHeader();
    rpt_.Send({QStringLiteral("REPORT TOTALS"), clsReport::Tab(HourColumn), Rule});
    TotalLines(rptHours_, rptExt_, nullptr, nullptr);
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
    lines_ = 9;
}

void clsPayTrans::EmployeeLine() {
    QStringList items;
    if (employee_ > 0) {
        const QString name = (lastName_ + QStringLiteral(", ") + firstName_).left(20);
        items << clsReport::Tab(1) << Lathmere::rtpad(employeeId_.left(3), 4) + name << clsReport::Tab(25)
              << NumberText::FormatPattern(double(company_), QStringLiteral("00")) + QLatin1Char('/') +
                     NumberText::FormatPattern(double(department_), QStringLiteral("000"));
        rpt_.SetLineKey(employee_);
    }
    for (int t = 1; t <= 7; ++t) {
        items << clsReport::Tab(TypeColumn(t))
              << (empHours_[t] == 0 ? QStringLiteral("____.__|")
                                    : HoursText(empHours_[t]) + QLatin1Char('|'));
    }
    items << clsReport::Tab(88)
          << RightIn(NumberText::FormatPattern(rate_.ToDouble(), QStringLiteral("#####.000")), 9)
          << Lathmere::sformat(empExt_[8], 11) + QLatin1Char(' ') +
                 (checkGroup_ > 0 ? QString::number(checkGroup_) : QString());
    rpt_.Send(items);
    rpt_.Send();
    lines_ += 2;
    for (int t = 1; t <= 8; ++t) {
        deptHours_[t] += empHours_[t];
        deptExt_[t] += empExt_[t];
    }
    empHours_ = Hours{};
    empExt_ = Amounts{};
}

void clsPayTrans::DepartmentTotals() {
    rpt_.Send({clsReport::Tab(HourColumn), Rule});
    TotalLines(deptHours_, deptExt_, &rptHours_, &rptExt_);
    rpt_.Send();
    lines_ += 5;
    deptHours_ = Hours{};
    deptExt_ = Amounts{};
}

// The "TOTAL HOURS" and "TOTAL EXTENSION" lines of hours and ext, each figure added to the
// next level's when there is one.
void clsPayTrans::TotalLines(Hours& hours, Amounts& ext, Hours* addHours, Amounts* addExt) {
    QStringList h{QStringLiteral("TOTAL HOURS")};
    for (int t = 1; t <= 7; ++t) {
        h << clsReport::Tab(TypeColumn(t)) << HoursText(hours[t]);
        if (addHours) (*addHours)[t] += hours[t];
    }
    rpt_.Send(h);
    QStringList e{QStringLiteral("TOTAL EXTENSION"), clsReport::Tab(28),
                  RightIn(NumberText::FormatPattern(ext[1].ToDouble(), QStringLiteral("########.00")), 11)};
    for (int t = 2; t <= 7; ++t)
        e << clsReport::Tab(TypeColumn(t))
          << RightIn(NumberText::FormatPattern(ext[t].ToDouble(), QStringLiteral("####.00")), 7);
    e << QString(10, QLatin1Char(' ')) + Lathmere::sformat(ext[8], 11);
    rpt_.Send(e);
    if (addExt)
        for (int t = 1; t <= 8; ++t)
            (*addExt)[t] += ext[t];
}
