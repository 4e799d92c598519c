/*
 * Prints the employee master list. Rows reads every employee with one query and then, for each
 * one, that employee's standing pay lines with a second query. print_report writes the rows page
 * by page through Employee, with ReportHeader starting each page and Footnote ending it.
 * ReportHeader sets lines_ and Employee adds to it, which is the count the page-break test in
 * print_report reads.
 */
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
QString Number(qint64 value, int lead, int digits, int trail) {
    return QString(lead, QLatin1Char(' ')) + ReportText::Digits(value, digits) +
           QString(trail, QLatin1Char(' '));
}
// The taxable code as a digit after two blanks; a code that is no number is shown as it is.
QString Taxable(const QString& code) {
    // A code that reads as a number loses leading zeros: "03" prints as "  3", while "X" prints as
    // "  X".
    bool number = false;
    const int value = code.toInt(&number);
    return QStringLiteral("  ") + (number ? QString::number(value) : code);
}
} // namespace

// Runs one PayRates query per employee, bound by EmployeeNumber, so pay lines attach by employee
// number rather than by ID; an employee with no rates gets an empty pay list.
QList<clsEmployeeList::Row> clsEmployeeList::Rows(clsConnection& connection) {
    const QSqlDatabase db = connection.cn();
    QSqlQuery q = Db::Exec(
        db, QStringLiteral("SELECT * FROM Employee ORDER BY EmployeeID NULLS FIRST, EmployeeNumber"));
    QList<Row> rows;
    while (Db::Next(q)) {
        Row row;
        row.id = Text(q, "EmployeeID");
        row.name = TolvarGlobal::ParseName(q.record());
        row.address1 = Text(q, "Address1");
        row.city = Text(q, "City");
        row.state = Text(q, "State");
        row.zip = Text(q, "Zip");
        row.homePhone = Text(q, "HomePhone");
        row.socialSecurity = Text(q, "SocialSecurity");
        row.payFrequency = q.value(QStringLiteral("PayFrequency")).toInt();
        row.marriageStatus = Text(q, "MarriageStatus");
        row.taxableCode = Text(q, "TaxableCode");
        row.stateTaxCode = Text(q, "StateTaxCode");
        row.localTaxCode = Text(q, "LocalTaxCode");
        // A NULL union code leaves the optional unset, and Employee then writes no union field, so
        // the rest of that line moves left.
        const QVariant unionCode = q.value(QStringLiteral("UnionCode"));
        if (!unionCode.isNull()) row.unionCode = unionCode.toLongLong();
        row.federalDependents = q.value(QStringLiteral("FederalDependents")).toLongLong();
        row.stateDependents = q.value(QStringLiteral("StateDependents")).toLongLong();
        row.localDependents = q.value(QStringLiteral("LocalDependents")).toLongLong();
        row.additionalFederal = Money::FromStored(q.value(QStringLiteral("AdditionalFederalTax")));
        row.additionalState = Money::FromStored(q.value(QStringLiteral("AdditionalStateTax")));
        row.additionalLocal = Money::FromStored(q.value(QStringLiteral("AdditionalLocalTax")));
        QSqlQuery rates =
            Db::Exec(db,
                     QStringLiteral("SELECT CompanyNumber, DepartmentNumber, PayType, RateCode, "
                                    "Hours, Amount FROM PayRates WHERE EmployeeNumber = ? "
                                    "ORDER BY rowid"),
                     {q.value(QStringLiteral("EmployeeNumber"))});
        while (Db::Next(rates))
            row.pay << PayLine{rates.value(QStringLiteral("CompanyNumber")).toLongLong(),
                               rates.value(QStringLiteral("DepartmentNumber")).toLongLong(),
                               rates.value(QStringLiteral("PayType")).toInt(),
                               Lathmere::noNulls(rates.value(QStringLiteral("RateCode"))),
                               rates.value(QStringLiteral("Hours")).toDouble(),
                               rates.value(QStringLiteral("Amount")).toDouble()};
        rows << row;
    }
    return rows;
}

// page_ restarts at 0 while lines_ is set by ReportHeader, so a reprint numbers pages from 1.
void clsEmployeeList::print_report() {
    TV_PROC("clsEmployeeList_print_report");
    const QList<Row> rows = Rows(*connection_);
    page_ = 0;
    ReportHeader();
    for (const Row& row : rows) {
        // An employee starts on this page only while more than 20 lines are left: with a page size
        // of 60, the break comes before the employee once lines_ passes 40. Footnote goes first,
        // so every page ends with the legend.
        if (lines_ > rpt_.PageSize() - 20) {
            Footnote();
            rpt_.NewPage();
            ReportHeader();
        }
        Employee(row);
    }
    Footnote();
    rpt_.EndDoc();
}

// The employee's lines: identity and address, then the tax settings beside the first pay line
// and each further pay line below it, then a blank line.
void clsEmployeeList::Employee(const Row& row) {
    // The leading star marks pay frequency 0; IDs are cut to four characters, so longer IDs print
    // truncated.
    rpt_.Send({(row.payFrequency == 0 ? QStringLiteral("*") : QStringLiteral(" ")) + row.id.left(4), Tab(6),
               row.name.left(30), Tab(37), row.address1.left(25), Tab(63), row.city.left(15), Tab(79),
               row.state, Tab(82), row.zip.left(5), Tab(88), row.homePhone, Tab(103), row.socialSecurity});
    // An empty state or local code is padded from one blank, so its four-character column is still
    // filled.
    const auto code = [](const QString& text) {
        return Lathmere::rtpad(text.isEmpty() ? QStringLiteral(" ") : text, 4);
    };
    const QString second =
        QStringLiteral("  ") + row.marriageStatus + Number(row.payFrequency, 2, 1, 0) +
        Taxable(row.taxableCode) + (row.unionCode ? Number(*row.unionCode, 1, 3, 2) : QString()) +
        code(row.stateTaxCode) + code(row.localTaxCode) + Number(row.federalDependents, 0, 2, 1) +
        Number(row.stateDependents, 0, 2, 1) + Number(row.localDependents, 0, 2, 1) +
        Lathmere::sformat(row.additionalFederal, -7) + Lathmere::sformat(row.additionalState, -8) +
        Lathmere::sformat(row.additionalLocal, -8);
    QStringList payLines;
    for (const PayLine& pay : row.pay)
        payLines << Number(pay.company, 0, 2, 3) + Number(pay.department, 0, 3, 2) +
                        Number(pay.payType, 0, 1, 2) + Lathmere::lpad(pay.rateCode, 1) +
                        Lathmere::lpad(NumberText::FormatPattern(pay.hours, QStringLiteral("####.000")), 8) +
                        Lathmere::lpad(NumberText::FormatPattern(pay.amount, QStringLiteral("######.000")),
                                       11);
    // With no pay lines the tax line goes out alone; otherwise it shares a line with the first pay
    // line, which starts at column 57.
    if (payLines.isEmpty()) {
        rpt_.Send({second});
        ++lines_;
    }
    for (qsizetype i = 0; i < payLines.size(); ++i) {
        rpt_.Send(i == 0 ? QStringList{second, Tab(57), payLines[i]} : QStringList{Tab(57), payLines[i]});
        ++lines_;
    }
    // The blank line between employees is counted too, so the page test sees it.
    rpt_.Send();
    ++lines_;
}

// Its three lines are not added to lines_; the 20-line margin in print_report is what leaves room
// for them.
void clsEmployeeList::Footnote() {
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({QStringLiteral("* = inactive")});
}

// Writes seven lines but sets lines_ to 12 rather than adding to it, so each page's count starts
// from the header whatever the previous page held.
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
