/*
 * Prints the union earnings report. Create binds the connection and engine, loads the union
 * deduction columns, then prints. Rows joins UnionEarnings with Employee in union, employee and
 * check order, adding to each row its union name (looked up once per number), hours, regular,
 * overtime and other gross, and the deductions matched to the loaded columns. print_report walks
 * the rows as control breaks. A new union closes the previous employee and union totals and starts
 * a page; a new employee closes the previous employee's totals and prints a heading line; every
 * row prints one check line. EmployeeTotals rolls employeeTotals_ into unionTotals_, and lines_,
 * reset to 7 by each page heading, decides page breaks.
 */
#include "engine/reports/clsUnionEarnings.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayColumns.h"
#include "engine/reports/ReportText.h"

#include <QHash>
#include <QSqlQuery>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
// Hours shown to the nearest hundredth (a tie to the even one), in a column of money's width.
QString HoursText(Hours hours) {
    return Lathmere::sformat(Money::HundredthsOf(hours), -11);
}
} // namespace

std::shared_ptr<clsUnionEarnings> clsUnionEarnings::Create(clsConnection& connection,
                                                           const ReportOutput& output) {
    TV_PROC("clsUnionEarnings_Class_Initialize");
    auto report = std::make_shared<clsUnionEarnings>();
    report->connection_ = &connection;
    Reports::SetUp(report->rpt_, QString::fromLatin1(Name), report, output);
    // Loaded before printing, because both Rows and ReportHeader read the deduction columns.
    report->deductions_ = Deductions(connection);
    report->print_report();
    return report;
}

std::shared_ptr<ReportObject> RunUnionEarnings(clsConnection& connection, const ReportOutput& output) {
    return clsUnionEarnings::Create(connection, output);
}

QList<clsUnionEarnings::Deduction> clsUnionEarnings::Deductions(clsConnection& connection) {
    QList<Deduction> deductions;
    // Union is an SQL keyword, so the column name goes through Db::Quote.
    QSqlQuery q =
        Db::Exec(connection.cn(), QStringLiteral("SELECT AdjustmentNumber, Description FROM AdjustmentNames "
                                                 "WHERE ") +
                                      Db::Quote(QStringLiteral("Union")) +
                                      QStringLiteral(" <> 0 ORDER BY AdjustmentNumber"));
    // At most DeductionColumns deductions are kept, in AdjustmentNumber order; any later union
    // deductions are not reported.
    while (Db::Next(q) && deductions.size() < DeductionColumns)
        deductions.append({q.value(QStringLiteral("AdjustmentNumber")).toLongLong(),
                           Lathmere::noNulls(q.value(QStringLiteral("Description")))});
    return deductions;
}

void clsUnionEarnings::Figures::Add(const Figures& o) {
    // Adds field by field, including each deduction column, so the totals keep the same layout as
    // a check line.
    regularHours += o.regularHours;
    overtimeHours += o.overtimeHours;
    regular += o.regular;
    overtime += o.overtime;
    other += o.other;
    gross += o.gross;
    for (std::size_t c = 0; c < deductions.size(); ++c)
        deductions[c] += o.deductions[c];
}

QList<clsUnionEarnings::Row> clsUnionEarnings::Rows(clsConnection& connection,
                                                    const QList<Deduction>& columns) {
    const QSqlDatabase db = connection.cn();
    QSqlQuery q = Db::Exec(
        db, QStringLiteral(
                "SELECT UnionEarnings.*, Employee.EmployeeID, Employee.FirstName, Employee.MiddleName, "
                "Employee.LastName, Employee.SocialSecurity FROM UnionEarnings, Employee "
                "WHERE Employee.EmployeeNumber = UnionEarnings.EmployeeNumber "
                "ORDER BY UnionNumber, EmployeeID NULLS FIRST, UnionEarnings.EmployeeNumber, CheckDate NULLS "
                "FIRST, CheckNumber NULLS FIRST, UnionEarnings.rowid"));
    // Reads from whatever row q stands on, so it is valid only inside the loop.
    const auto amount = [&q](const QString& column) { return Money::FromStored(q.value(column)); };
    QList<Row> rows;
    QHash<qint64, QString> unionNames;
    while (Db::Next(q)) {
        Row row;
        row.unionNumber = q.value(QStringLiteral("UnionNumber")).toLongLong();
        // Each union number is looked up once; when Scalar gives an invalid value, union 12 is
        // shown as "[12] Not Found *".
        auto found = unionNames.constFind(row.unionNumber);
        if (found == unionNames.constEnd()) {
            const QVariant name = Db::Scalar(
                db, QStringLiteral("SELECT Name FROM UnionName WHERE UnionNumber = ?"), {row.unionNumber});
            found = unionNames.insert(
                row.unionNumber, name.isValid() ? Lathmere::noNulls(name)
                                                : QStringLiteral("[%1] Not Found *").arg(row.unionNumber));
        }
        row.unionName = *found;
        row.employee = q.value(QStringLiteral("EmployeeNumber")).toLongLong();
        row.id = Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
        row.name = Lathmere::noNulls(q.value(QStringLiteral("FirstName"))) + QLatin1Char(' ') +
                   Lathmere::noNulls(q.value(QStringLiteral("MiddleName"))) + QLatin1Char(' ') +
                   Lathmere::noNulls(q.value(QStringLiteral("LastName")));
        row.socialSecurity = Lathmere::noNulls(q.value(QStringLiteral("SocialSecurity")));
        row.checkDate = Lathmere::ToDate(q.value(QStringLiteral("CheckDate")));
        Figures& f = row.figures;
        f.regularHours = Hours::FromStored(q.value(QStringLiteral("HoursRegular")));
        f.overtimeHours = Hours::FromStored(q.value(QStringLiteral("HoursOverTime")));
        f.regular = amount(QStringLiteral("GrossRegular"));
        f.overtime = amount(QStringLiteral("GrossOverTime"));
        for (const PayColumns::PayColumn& pay : PayColumns::All) // the pay other than regular and overtime
            if (pay.payType != PayColumns::PayType::Regular && pay.payType != PayColumns::PayType::Overtime)
                f.other += amount(QLatin1String(pay.gross));
        // Gross is the sum of the three parts, not a stored column.
        f.gross = f.regular + f.overtime + f.other;
        // Each of the nine slots adds its amount to every column with a matching number; slot
        // number 0 never matches, and two slots with the same number add together.
        for (int slot = 1; slot <= 9; ++slot) {
            const qint64 number = q.value(QStringLiteral("dedNumber%1").arg(slot)).toLongLong();
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (number != 0 && columns[c].number == number)
                    f.deductions[std::size_t(c)] += amount(QStringLiteral("dedAmount%1").arg(slot));
        }
        rows << row;
    }
    return rows;
}

void clsUnionEarnings::print_report() {
    TV_PROC("clsUnionEarnings_print_report");
    page_ = lines_ = 0;
    // Both levels of totals are cleared, so a second run starts from zero.
    employeeTotals_ = unionTotals_ = Figures{};
    periodEnding_ = Lathmere::ToDate(
        Db::Scalar(connection_->cn(), QStringLiteral("SELECT PeriodEndingDate FROM Control")));
    rpt_.FontName(QStringLiteral("Courier New"));
    // 0 stands for no union or employee seen yet.
    qint64 unionNumber = 0, employee = 0;
    QString unionName;
    for (const Row& row : Rows(*connection_, deductions_)) {
        if (row.unionNumber != unionNumber) {
            // On the first union, the employee check below prints the heading, because employee is
            // still 0.
            const bool hadUnion = unionNumber != 0;
            if (hadUnion) {
                EmployeeTotals();
                UnionTotals(unionName);
                rpt_.NewPage();
            }
            unionNumber = row.unionNumber;
            unionName = row.unionName;
            ReportHeader(unionName);
            // On a later union the employee is set and given a heading here, so the check below
            // neither totals an employee already closed nor skips the heading when the same
            // employee continues in the new union.
            if (hadUnion) {
                employee = row.employee;
                EmployeeHeader(row);
            }
        }
        if (row.employee != employee) {
            if (employee != 0) EmployeeTotals();
            employee = row.employee;
            EmployeeHeader(row);
        }
        // At PageSize 66 the break comes once lines_ exceeds 46; the employee heading is not
        // repeated on the new page.
        if (lines_ > rpt_.PageSize() - 20) {
            rpt_.NewPage();
            ReportHeader(unionName);
        }
        // AmountItems is a single item, so all amounts start at column 20.
        rpt_.Send(QStringList{Tab(10), ReportText::ShortDate(row.checkDate), Tab(20)} +
                  AmountItems(row.figures));
        employeeTotals_.Add(row.figures);
        ++lines_;
    }
    // With no rows, only EndDoc runs and nothing is printed.
    if (unionNumber != 0) {
        EmployeeTotals();
        UnionTotals(unionName);
    }
    rpt_.EndDoc();
}

QStringList clsUnionEarnings::AmountItems(const Figures& f) const {
    QString text = HoursText(f.regularHours) + HoursText(f.overtimeHours);
    for (const Money& amount : {f.regular, f.overtime, f.other, f.gross})
        text += Lathmere::sformat(amount, -11);
    // One amount per element of f.deductions, whatever number of deduction columns was loaded.
    for (const Money& amount : f.deductions)
        text += Lathmere::sformat(amount, -11);
    return {text};
}

void clsUnionEarnings::EmployeeHeader(const Row& row) {
    // The name ends before the social security number at 27, with a blank between them.
    const QString number = row.id.left(4) + QLatin1Char(' ');
    // The ID is cut to four characters plus a blank, and the name fills the rest of 25: ID "12"
    // gives "12 " and leaves 22 characters for the name.
    rpt_.Send({number + Lathmere::LeftChars(row.name, 25 - int(number.size())), Tab(27), row.socialSecurity});
    ++lines_;
}

void clsUnionEarnings::EmployeeTotals() {
    rpt_.Send(QStringList{Tab(6), QStringLiteral("Employee Total"), Tab(20)} + AmountItems(employeeTotals_));
    rpt_.Send();
    // Employee figures roll into the union totals before they are cleared, so union totals are
    // sums of employee totals.
    unionTotals_.Add(employeeTotals_);
    employeeTotals_ = Figures{};
    lines_ += 2;
}

void clsUnionEarnings::UnionTotals(const QString& unionName) {
    // The union name is cut to 13 characters so that "name Total" ends before column 20.
    rpt_.Send(QStringList{unionName.left(13) + QStringLiteral(" Total"), Tab(20)} +
              AmountItems(unionTotals_));
    // Cleared so the next union starts at zero.
    unionTotals_ = Figures{};
    lines_ += 2;
}

void clsUnionEarnings::ReportHeader(const QString& unionName) {
    ++page_;
    // The period the earnings run through: the Control period ending date. "page" stands
    // three columns to the right of where a title without the date had it, clear of the date.
    rpt_.Send(
        {Tab(30),
         QStringLiteral("U N I O N   R E P O R T     Through Period ") + ReportText::ShortDate(periodEnding_),
         Tab(83), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({QStringLiteral("UNION: ") + unionName});
    rpt_.Send();
    rpt_.Send({QStringLiteral("Emp#  Emp Name"), Tab(28),
               QStringLiteral("Soc. Sec.#     |---------------- Earnings ----------------|------------ Union "
                              "Deductions ------------|")});
    rpt_.Send();
    QString columns = QStringLiteral("Reg.Hrs.     OT Hrs       Reg.       O.T.      Other      Gross");
    // Every deduction column gets an 11-wide slot, blank where fewer deductions were loaded, so
    // the slot count stays the same.
    for (int c = 0; c < DeductionColumns; ++c)
        columns +=
            ReportText::RightIn(c < deductions_.size() ? deductions_[c].description.left(10) : QString(), 11);
    rpt_.Send({Tab(10), QStringLiteral("Period"), Tab(23), columns});
    rpt_.Send();
    // Matches the seven lines the heading sends.
    lines_ = 7;
}
