#include "engine/reports/clsUnionEarnings.h"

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
constexpr int DeductionColumns = 4;
// Hours are carried as Money (four decimals) so totals add exactly; shown with two decimals.
Money HoursValue(const QVariant& v) {
    return Money::FromDouble(v.toDouble());
}
} // namespace

std::shared_ptr<clsUnionEarnings> clsUnionEarnings::Create(clsConnection& connection,
                                                           const ReportOutput& output) {
    TV_PROC("clsUnionEarnings_Class_Initialize");
    auto report = std::make_shared<clsUnionEarnings>();
    report->connection_ = &connection;
    Reports::SetUp(report->rpt_, QString::fromLatin1(Name), report, output);
    report->ReadDeductionColumns();
    report->print_report();
    return report;
}

std::shared_ptr<ReportObject> RunUnionEarnings(clsConnection& connection, const ReportOutput& output) {
    return clsUnionEarnings::Create(connection, output);
}

void clsUnionEarnings::ReadDeductionColumns() {
    deductions_.clear();
    QSqlQuery q = Db::Exec(connection_->cn(),
                           QStringLiteral("SELECT AdjustmentNumber, Description FROM AdjustmentNames "
                                          "WHERE [Union] <> 0 ORDER BY AdjustmentNumber"));
    while (Db::Next(q) && deductions_.size() < DeductionColumns)
        deductions_.append({q.value(0).toLongLong(), Lathmere::noNulls(q.value(1))});
}

void clsUnionEarnings::print_report() {
    TV_PROC("clsUnionEarnings_print_report");
    const QSqlDatabase db = connection_->cn();
    page_ = lines_ = 0;
    union_ = employee_ = 0;
    employeeTotals_ = unionTotals_ = Amounts{};
    periodEnding_ = Lathmere::ToDate(Db::Scalar(db, QStringLiteral("SELECT PeriodEndingDate FROM Control")));
    rpt_.FontName(QStringLiteral("Courier New"));
    QSqlQuery q = Db::Exec(
        db, QStringLiteral(
                "SELECT UnionEarnings.*, Employee.EmployeeID, Employee.FirstName, Employee.MiddleName, "
                "Employee.LastName, Employee.SocialSecurity FROM UnionEarnings, Employee "
                "WHERE Employee.EmployeeNumber = UnionEarnings.EmployeeNumber "
                "ORDER BY UnionNumber, EmployeeID, UnionEarnings.EmployeeNumber, CheckDate, CheckNumber"));
    while (Db::Next(q)) {
        const qint64 unionNumber = q.value(QStringLiteral("UnionNumber")).toLongLong();
        const qint64 employee = q.value(QStringLiteral("EmployeeNumber")).toLongLong();
        const QString id = Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
        const QString name = Lathmere::noNulls(q.value(QStringLiteral("FirstName"))) + QLatin1Char(' ') +
                             Lathmere::noNulls(q.value(QStringLiteral("MiddleName"))) + QLatin1Char(' ') +
                             Lathmere::noNulls(q.value(QStringLiteral("LastName")));
        const QString ssn = Lathmere::noNulls(q.value(QStringLiteral("SocialSecurity")));
        if (unionNumber != union_) {
            const bool hadUnion = union_ != 0;
            if (hadUnion) {
                EmployeeTotals();
                UnionTotals();
                rpt_.NewPage();
            }
            union_ = unionNumber;
            const QVariant found = Db::Scalar(
                db, QStringLiteral("SELECT Name FROM UnionName WHERE UnionNumber = ?"), {unionNumber});
            unionName_ = found.isValid() ? Lathmere::noNulls(found)
                                         : QStringLiteral("[%1] Not Found *").arg(unionNumber);
            ReportHeader();
            if (hadUnion) {
                employee_ = employee;
                EmployeeHeader(id, name, ssn);
            }
        }
        if (employee != employee_) {
            if (employee_ != 0) EmployeeTotals();
            employee_ = employee;
            EmployeeHeader(id, name, ssn);
        }
        if (lines_ > rpt_.PageSize() - 20) {
            rpt_.NewPage();
            ReportHeader();
        }
        Amounts check{};
        check[0] = HoursValue(q.value(QStringLiteral("HoursRegular")));
        check[1] = HoursValue(q.value(QStringLiteral("HoursOverTime")));
        check[2] = Money::FromStored(q.value(QStringLiteral("GrossRegular")));
        check[3] = Money::FromStored(q.value(QStringLiteral("GrossOverTime")));
        for (const PayColumns::PayColumn& pay : PayColumns::All) // the pay other than regular and overtime
            if (pay.payType != PayColumns::PayType::Regular && pay.payType != PayColumns::PayType::Overtime)
                check[4] += Money::FromStored(q.value(QLatin1String(pay.gross)));
        check[5] = check[2] + check[3] + check[4];
        for (int slot = 1; slot <= 9; ++slot) {
            const qint64 number = q.value(QStringLiteral("dedNumber%1").arg(slot)).toLongLong();
            for (qsizetype c = 0; c < deductions_.size(); ++c)
                if (number != 0 && deductions_[c].number == number)
                    check[6 + c] += Money::FromStored(q.value(QStringLiteral("dedAmount%1").arg(slot)));
        }
        rpt_.Send(QStringList{Tab(10),
                              ReportText::ShortDate(Lathmere::ToDate(q.value(QStringLiteral("CheckDate")))),
                              Tab(20)} +
                  AmountItems(check));
        for (int i = 0; i < 10; ++i)
            employeeTotals_[i] += check[i];
        ++lines_;
    }
    if (union_ != 0) {
        EmployeeTotals();
        UnionTotals();
    }
    rpt_.EndDoc();
}

QStringList clsUnionEarnings::AmountItems(const Amounts& amounts) const {
    QString text;
    for (const Money& amount : amounts)
        text += Lathmere::sformat(amount, -11);
    return {text};
}

void clsUnionEarnings::EmployeeHeader(const QString& id, const QString& name, const QString& ssn) {
    // The name ends before the social security number at 27, with a blank between them.
    const QString number = id.left(4) + QLatin1Char(' ');
    rpt_.Send({number + Lathmere::LeftChars(name, 25 - int(number.size())), Tab(27), ssn});
    ++lines_;
}

void clsUnionEarnings::EmployeeTotals() {
    rpt_.Send(QStringList{Tab(6), QStringLiteral("Employee Total"), Tab(20)} + AmountItems(employeeTotals_));
    rpt_.Send();
    for (int i = 0; i < 10; ++i)
        unionTotals_[i] += employeeTotals_[i];
    employeeTotals_ = Amounts{};
    lines_ += 2;
}

void clsUnionEarnings::UnionTotals() {
    rpt_.Send(QStringList{unionName_.left(13) + QStringLiteral(" Total"), Tab(20)} +
              AmountItems(unionTotals_));
    unionTotals_ = Amounts{};
    lines_ += 2;
}

void clsUnionEarnings::ReportHeader() {
    ++page_;
    // The period the earnings run through: the Control period ending date. "page" stands
    // three columns to the right of where a title without the date had it, clear of the date.
    rpt_.Send(
        {Tab(30),
         QStringLiteral("U N I O N   R E P O R T     Through Period ") + ReportText::ShortDate(periodEnding_),
         Tab(83), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({QStringLiteral("UNION: ") + unionName_});
    rpt_.Send();
    rpt_.Send({QStringLiteral("Emp#  Emp Name"), Tab(28),
               QStringLiteral("Soc. Sec.#     |---------------- Earnings ----------------|------------ Union "
                              "Deductions ------------|")});
    rpt_.Send();
    QString columns = QStringLiteral("Reg.Hrs.     OT Hrs       Reg.       O.T.      Other      Gross");
    for (int c = 0; c < DeductionColumns; ++c)
        columns +=
            ReportText::RightIn(c < deductions_.size() ? deductions_[c].description.left(10) : QString(), 11);
    rpt_.Send({Tab(10), QStringLiteral("Period"), Tab(23), columns});
    rpt_.Send();
    lines_ = 7;
}
