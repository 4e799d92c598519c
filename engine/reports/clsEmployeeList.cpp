#include "engine/reports/clsEmployeeList.h"

#include "NumberText.h"
#include "engine/app/PickLists.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/reports/ReportText.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
QString Text(const QSqlQuery& q, const char* column) {
    return Lathmere::noNulls(q.value(QString::fromLatin1(column)));
}
// A number as "  0", "00 " and the like: blanks before, digits, blanks after.
QString Number(const QVariant& value, int lead, int digits, int trail) {
    return QString(lead, QLatin1Char(' ')) + ReportText::Digits(value.toLongLong(), digits) +
           QString(trail, QLatin1Char(' '));
}
// The taxable code as a digit after two blanks; a code that is no number is shown as it is.
QString Taxable(const QString& code) {
    bool number = false;
    const int value = code.toInt(&number);
    return QStringLiteral("  ") + (number ? QString::number(value) : code);
}
} // namespace

void clsEmployeeList::print_report() {
    TV_PROC("clsEmployeeList_print_report");
    const QSqlDatabase db = connection_->cn();
    page_ = 0;
    ReportHeader();
    QSqlQuery q = Db::Exec(db, QStringLiteral("SELECT * FROM Employee ORDER BY EmployeeID, EmployeeNumber"));
    while (Db::Next(q)) {
        QStringList payLines;
        QSqlQuery rates =
            Db::Exec(db,
                     QStringLiteral("SELECT CompanyNumber, DepartmentNumber, PayType, RateCode, "
                                    "Hours, Amount FROM PayRates WHERE EmployeeNumber = ? "
                                    "ORDER BY rowid"),
                     {q.value(QStringLiteral("EmployeeNumber"))});
        while (Db::Next(rates))
            payLines << Number(rates.value(0), 0, 2, 3) + Number(rates.value(1), 0, 3, 2) +
                            Number(rates.value(2), 0, 1, 2) +
                            Lathmere::lpad(Lathmere::noNulls(rates.value(3)), 1) +
                            Lathmere::lpad(NumberText::FormatPattern(rates.value(4).toDouble(),
                                                                     QStringLiteral("####.000")),
                                           8) +
                            Lathmere::lpad(NumberText::FormatPattern(rates.value(5).toDouble(),
                                                                     QStringLiteral("######.000")),
                                           11);
        if (lines_ > rpt_.PageSize() - 20) {
            Footnote();
            rpt_.NewPage();
            ReportHeader();
        }
        const bool terminated = q.value(QStringLiteral("PayFrequency")).toInt() == 0;
        rpt_.Send({(terminated ? QStringLiteral("*") : QStringLiteral(" ")) + Text(q, "EmployeeID").left(4),
                   Tab(6), TolvarGlobal::ParseName(q.record()).left(30), Tab(37),
                   Text(q, "Address1").left(25), Tab(63), Text(q, "City").left(15), Tab(79), Text(q, "State"),
                   Tab(82), Text(q, "Zip").left(5), Tab(88), Text(q, "HomePhone"), Tab(103),
                   Text(q, "SocialSecurity")});
        const QVariant unionCode = q.value(QStringLiteral("UnionCode"));
        auto code = [&](const char* column) {
            const QString text = Text(q, column);
            return Lathmere::rtpad(text.isEmpty() ? QStringLiteral(" ") : text, 4);
        };
        const QString second =
            QStringLiteral("  ") + Text(q, "MarriageStatus") +
            Number(q.value(QStringLiteral("PayFrequency")), 2, 1, 0) + Taxable(Text(q, "TaxableCode")) +
            (unionCode.isNull() ? QString() : Number(unionCode, 1, 3, 2)) + code("StateTaxCode") +
            code("LocalTaxCode") + Number(q.value(QStringLiteral("FederalDependents")), 0, 2, 1) +
            Number(q.value(QStringLiteral("StateDependents")), 0, 2, 1) +
            Number(q.value(QStringLiteral("LocalDependents")), 0, 2, 1) +
            Lathmere::sformat(Money::FromStored(q.value(QStringLiteral("AdditionalFederalTax"))), -7) +
            Lathmere::sformat(Money::FromStored(q.value(QStringLiteral("AdditionalStateTax"))), -8) +
            Lathmere::sformat(Money::FromStored(q.value(QStringLiteral("AdditionalLocalTax"))), -8);
        if (payLines.isEmpty()) {
            rpt_.Send({second});
            ++lines_;
        }
        for (qsizetype i = 0; i < payLines.size(); ++i) {
            rpt_.Send(i == 0 ? QStringList{second, Tab(57), payLines[i]} : QStringList{Tab(57), payLines[i]});
            ++lines_;
        }
        rpt_.Send();
        ++lines_;
    }
    Footnote();
    rpt_.EndDoc();
}

void clsEmployeeList::Footnote() {
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({QStringLiteral("* = inactive")});
}

void clsEmployeeList::ReportHeader() {
    ++page_;
    rpt_.Send(
        {Tab(45), QStringLiteral("EMPLOYEE MASTER LIST"), Tab(90), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({Tab(50), ReportText::MediumDate(today)});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send(
        {QStringLiteral("EMP# EMPLOYEE NAME                  STREET ADDRESS            CITY            ST "
                        "ZIP   TELPHONE       S.S.#")});
    rpt_.Send({QStringLiteral(
        "  M  F  T  UN  SX  LX  FD SD LD FED-ADD  ST-ADD LOC-ADD CM   DPT  T  X   HOURS       RATE")});
    rpt_.Send();
    lines_ = 12;
}
