/*
 * Writes the check history report. Run binds the connection and sets up the engine, then
 * print_report reads every matching check through Rows and walks them in order. It writes a detail
 * line per check unless TotalsOnly is set, and closes employee and department groups as their keys
 * change. employeeTotals_ gathers each check and is folded into departmentTotals_ by
 * EmployeeTotals; DepartmentTotals prints and clears those. ReportHeader numbers pages and resets
 * the line count that drives page breaks, and the static Rows needs only a connection and the
 * ranges, as HasChecks shows.
 */
#include "engine/reports/clsCheckHistory.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayColumns.h"
#include "engine/reports/ReportText.h"

#include <QSqlQuery>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
// Fixed-width prefix of detail lines and of department-mode summary lines, so the columns after it
// line up; the trailing blank separates it from what follows.
QString CompanyDepartment(qint64 company, qint64 department) {
    return ReportText::Digits(company, 3) + QLatin1Char('/') + ReportText::Digits(department, 3) +
           QLatin1Char(' ');
}
// An unset date prints as nothing, so the header's From/To text is simply left blank for it.
QString LongDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}
} // namespace

// Sums field by field; EmployeeTotals uses it to fold an employee's sums into the department's.
void clsCheckHistory::Totals::Add(const Totals& o) {
    gross += o.gross;
    net += o.net;
    taxes += o.taxes;
    adjustments += o.adjustments;
    regularHours += o.regularHours;
    otherHours += o.otherHours;
}

// connection_ must be set before print_report, which reads through it via Rows(); shared_from_this
// requires the object to be owned by a shared_ptr, as RunCheckHistory does with make_shared.
void clsCheckHistory::Run(clsConnection& connection, const ReportOutput& output) {
    connection_ = &connection;
    TV_PROC("clsCheckHistory_CheckHistory");
    Reports::SetUp(rpt_, QString::fromLatin1(Name), shared_from_this(), output);
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(12);
    print_report();
}

// Builds, fills and runs a report in one call; the returned pointer keeps the report and its
// engine alive for the caller.
std::shared_ptr<clsCheckHistory> RunCheckHistory(clsConnection& connection, const QString& fromId,
                                                 const QString& toId, const QDate& from, const QDate& to,
                                                 bool byDepartment, bool totalsOnly,
                                                 const ReportOutput& output) {
    auto report = std::make_shared<clsCheckHistory>();
    report->StartEmployee = fromId;
    report->EndEmployee = toId;
    report->StartDate = from;
    report->EndDate = to;
    report->ByDepartment = byDepartment;
    report->TotalsOnly = totalsOnly;
    report->Run(connection, output);
    return report;
}

// An empty lower bound is below every trimmed ID; the upper bound of eighteen 'Z's lies above IDs
// of digits and capital letters up to that length, since IDs compare as text.
std::shared_ptr<ReportObject> RunCheckHistoryThisYear(clsConnection& connection, const ReportOutput& output) {
    const int year = QDate::currentDate().year();
    return RunCheckHistory(connection, QString(), QString(18, QLatin1Char('Z')), QDate(year, 1, 1),
                           QDate(year, 12, 31), false, false, output);
}

// The date range is applied in SQL, but the employee ID range is applied in the loop after
// trimming, so every check within the dates is read before IDs are tested.
QList<clsCheckHistory::Row> clsCheckHistory::Rows(clsConnection& connection, const QString& fromId,
                                                  const QString& toId, const QDate& from, const QDate& to,
                                                  bool byDepartment) {
    // The dates are bound as values; employees sharing an ID are kept apart by their number.
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral("SELECT CheckHistory.*, Employee.EmployeeID, Employee.FirstName, Employee.LastName "
                       "FROM CheckHistory, Employee WHERE CheckDate BETWEEN ? AND ? "
                       "AND CheckHistory.EmployeeNumber = Employee.EmployeeNumber ORDER BY ") +
            (byDepartment ? QStringLiteral("CheckHistory.DepartmentNumber NULLS FIRST, ") : QString()) +
            QStringLiteral(
                "Employee.EmployeeID NULLS FIRST, CheckHistory.EmployeeNumber, CheckDate NULLS FIRST, "
                "CheckNumber NULLS FIRST, CheckHistory.rowid"),
        {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    // Trimmed bounds compare as text: with bounds "1".."5", ID "45" passes because its first
    // character is below '5', while "6" does not.
    const QString first = fromId.trimmed(), last = toId.trimmed();
    // Reads a money column of the current row of q; it captures q, so it only serves inside the
    // loop below.
    const auto amount = [&q](const char* column) {
        return Money::FromStored(q.value(QLatin1String(column)));
    };
    QList<Row> rows;
    while (Db::Next(q)) {
        Row row;
        row.employeeId = Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
        // Rows outside the ID range are dropped here, so the rows kept stay in the query's order.
        if (row.employeeId < first || row.employeeId > last) continue;
        row.employee = q.value(QStringLiteral("EmployeeNumber")).toLongLong();
        row.company = q.value(QStringLiteral("CompanyNumber")).toLongLong();
        row.department = q.value(QStringLiteral("DepartmentNumber")).toLongLong();
        row.firstName = Lathmere::noNulls(q.value(QStringLiteral("FirstName")));
        row.lastName = Lathmere::noNulls(q.value(QStringLiteral("LastName")));
        row.checkDate = Lathmere::ToDate(q.value(QStringLiteral("CheckDate")));
        row.checkNumber = q.value(QStringLiteral("CheckNumber")).toLongLong();
        Totals& check = row.figures;
        // Each pay column's gross is rounded to cents before it is added, so sub-cent parts do not
        // add up: 10.004 and 5.004 give 15.00, where rounding the sum once would give 15.01.
        for (const PayColumns::PayColumn& pay : PayColumns::All)
            check.gross += amount(pay.gross).RoundCents();
        // The hours other than regular, added in the table's order.
        for (int i : PayColumns::CheckTableOrder)
            if (PayColumns::All[i].payType != PayColumns::PayType::Regular)
                check.otherHours += Hours::FromStored(q.value(QLatin1String(PayColumns::All[i].hours)));
        // Taxes are the six withholding columns listed; net and adjustments are read as stored,
        // not derived from gross and taxes.
        for (const char* column :
             {"TaxFederal", "TaxState", "TaxLocal", "FICAOASDI", "FICAMed", "StateDisability"})
            check.taxes += amount(column);
        check.net = amount("Net");
        check.regularHours = Hours::FromStored(q.value(QStringLiteral("HoursRegular")));
        check.adjustments = amount("Adjustments");
        rows << row;
    }
    return rows;
}

// Passes the instance's ranges to the static Rows; needs connection_, set by Run or HasChecks.
QList<clsCheckHistory::Row> clsCheckHistory::Rows() const {
    return Rows(*connection_, StartEmployee, EndEmployee, StartDate, EndDate, ByDepartment);
}

// Sets connection_ as a side effect, so print_report can later run on the same connection; it runs
// the whole query to get its answer.
bool clsCheckHistory::HasChecks(clsConnection& connection) {
    connection_ = &connection;
    return !Rows().isEmpty();
}

// State is reset first, so a second print starts at page 1 with empty totals; department_ starts
// at -1 so the first row always counts as a department change, even for department 0.
void clsCheckHistory::print_report() {
    TV_PROC("clsCheckHistory_print_report");
    page_ = lines_ = 0;
    employee_ = company_ = 0;
    department_ = -1;
    employeeTotals_ = departmentTotals_ = Totals();
    const QList<Row> rows = Rows();
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(12);
    // In summary mode one header heads the whole report and each employee gives one totals line;
    // in detail mode a header is written for each employee below.
    if (TotalsOnly) ReportHeader();
    for (const Row& row : rows) {
        if (ByDepartment && row.department != department_) {
            // -1 means no department is open yet. Order matters: EmployeeTotals folds the last
            // employee into departmentTotals_ before DepartmentTotals prints it.
            if (department_ != -1) {
                EmployeeTotals();
                DepartmentTotals();
                // A new department's detail starts on a page of its own, under its employee's
                // heading; a summary goes on under a repeated heading.
                if (TotalsOnly) {
                    ReportHeader();
                } else {
                    rpt_.NewPage();
                    page_ = 0;
                }
            }
            company_ = row.company;
            department_ = row.department;
            // Reset so the test below opens a new employee even when the same employee number
            // continues into this department, without printing that employee's totals a second
            // time.
            employee_ = 0;
        }
        if (row.employee != employee_) {
            // An employee_ of 0 marks no open employee (at the start, or just closed by a
            // department change), so no totals are printed for it.
            if (employee_ != 0) {
                EmployeeTotals();
                if (!TotalsOnly) {
                    rpt_.NewPage();
                    page_ = 0;
                }
            }
            employee_ = row.employee;
            company_ = row.company;
            department_ = row.department;
            employeeId_ = row.employeeId;
            employeeName_ = row.lastName + QStringLiteral(", ") + row.firstName;
            if (!TotalsOnly) ReportHeader();
        }
        // Breaks when fewer than ten lines remain: with a page size of 60 the break comes once
        // lines_ reaches 51, and ReportHeader then sets lines_ back to 9.
        if (lines_ > rpt_.PageSize() - 10) {
            rpt_.NewPage();
            ReportHeader();
        }
        const Totals& check = row.figures;
        if (!TotalsOnly) {
            rpt_.Send({CompanyDepartment(row.company, row.department) + ReportText::ShortDate(row.checkDate) +
                       QLatin1Char(' ') + ReportText::RightIn(QString::number(row.checkNumber), 6) +
                       Lathmere::sformat(check.gross, -12) + QLatin1Char(' ') +
                       Lathmere::sformat(check.net, -12) + QLatin1Char(' ') +
                       ReportText::Hours(check.regularHours, QStringLiteral("####.00"), 7) +
                       QLatin1Char(' ') + ReportText::Hours(check.otherHours, QStringLiteral("####.00"), 7) +
                       QLatin1Char(' ') + Lathmere::sformat(check.taxes, -12) + QLatin1Char(' ') +
                       Lathmere::sformat(check.adjustments, 12)});
            ++lines_;
        }
        // Each check is added even in summary mode, where no detail line is printed.
        employeeTotals_.Add(check);
    }
    // After the last row the open employee, and in department mode its department, are closed;
    // with no rows employee_ is still 0, so no totals are written.
    if (employee_ != 0) {
        EmployeeTotals();
        if (ByDepartment) DepartmentTotals();
    }
    rpt_.EndDoc();
}

// One string with the six totals in fixed widths; callers put their label and a tab before it.
// Hours get eight places here against seven on detail lines, leaving room for larger sums.
QStringList clsCheckHistory::TotalItems(const Totals& t) const {
    return {Lathmere::sformat(t.gross, -12) + Lathmere::sformat(t.net, -13) +
            ReportText::Hours(t.regularHours, QStringLiteral("#####.00"), 8) +
            ReportText::Hours(t.otherHours, QStringLiteral("#####.00"), 8) + Lathmere::sformat(t.taxes, -13) +
            Lathmere::sformat(t.adjustments, -13)};
}

void clsCheckHistory::EmployeeTotals() {
    QStringList items;
    // The summary label keeps the same width with or without departments: eight blanks stand in
    // for the company/department prefix.
    if (TotalsOnly)
        items << (ByDepartment ? CompanyDepartment(company_, department_) : QString(8, QLatin1Char(' '))) +
                     employeeName_.left(25)
              << Tab(34);
    else
        items << QStringLiteral("    TOTALS=>") << Tab(24);
    rpt_.Send(items + TotalItems(employeeTotals_));
    ++lines_;
    // The employee's sums pass into the department's and are cleared, ready for the next employee.
    departmentTotals_.Add(employeeTotals_);
    employeeTotals_ = Totals();
}

// Writes four lines (a blank, the totals, two blanks) and counts them; department_ still holds the
// closing department because print_report calls this before taking the new row's department.
void clsCheckHistory::DepartmentTotals() {
    rpt_.Send();
    rpt_.Send(
        QStringList{QStringLiteral("Dpt ") + ReportText::Digits(department_, 3) + QStringLiteral(" TOTALS=>"),
                    Tab(TotalsOnly ? 34 : 24)} +
        TotalItems(departmentTotals_));
    rpt_.Send();
    rpt_.Send();
    lines_ += 4;
    departmentTotals_ = Totals();
}

void clsCheckHistory::ReportHeader() {
    ++page_;
    rpt_.Send({QStringLiteral("CHECK HISTORY  -  page %1").arg(page_)});
    QStringList what;
    if (ByDepartment) what << QStringLiteral("By Department");
    if (TotalsOnly)
        what << QStringLiteral("Summary");
    else
        what << QStringLiteral("for ") + employeeId_ + QStringLiteral(": ") + employeeName_;
    rpt_.Send({what.join(QStringLiteral("  ")) + QStringLiteral("          From ") + LongDate(StartDate) +
               QStringLiteral(" To ") + LongDate(EndDate)});
    rpt_.Send();
    rpt_.Send({TotalsOnly
                   ? QStringLiteral("CMP/DPT NAME                            GROSS          NET   R-HRS   "
                                    "O-HRS        TAXES      DED/ADD")
                   : QStringLiteral("CMP/DPT   DATE   CHECK#       GROSS          NET   R-HRS   O-HRS        "
                                    "TAXES      DED/ADD")});
    // Set to a fixed 9 rather than counted from the four lines written; the page-break test in
    // print_report starts each page from this figure.
    lines_ = 9;
}
