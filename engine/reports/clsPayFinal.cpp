#include "engine/reports/clsPayFinal.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

namespace {
// Where each adjustment slot's amount starts on a check's second line, and its width.
constexpr std::array<int, 9> SlotColumn{0, 27, 35, 43, 51, 60, 69, 78, 86};
constexpr std::array<int, 9> SlotWidth{0, 8, 7, 8, 9, 9, 9, 8, 8};
// Where each slot's name stands in the legend, and how much of it.
constexpr std::array<int, 8> LegendColumn{0, 27, 36, 43, 51, 60, 69, 78};
constexpr std::array<int, 8> LegendWidth{0, 8, 6, 8, 9, 9, 8, 7};
// Lines of a company's totals block: heading 3, eight pay lines, taxable gross, five taxes,
// eight adjustment slots and net pay two each, the depository line one.
constexpr int TotalLines = 3 + 8 * 2 + 2 + 5 * 2 + 8 * 2 + 2 + 1;

// An amount right-aligned in width; one wider than its column is not dropped but pushed
// right, past the column's end.
QString Fit(Money amount, int width, bool blankZero = false) {
    const QString text = Lathmere::sformat(amount, blankZero ? width : -width);
    return text.isEmpty() ? amount.ToString() : text;
}
// Hours to the nearest hundredth (a tie to the even one), as an amount of two decimals; blank
// only for no hours at all when blankZero.
QString HoursAmount(Hours hours, int width, bool blankZero = false) {
    if (blankZero && hours.IsZero()) return QString(width, QLatin1Char(' '));
    return Fit(Money::HundredthsOf(hours), width);
}
QString RightIn(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}
// Writes text into buffer at the 1-based column, lengthening it when the text runs past its end.
void Place(QString& buffer, int column, const QString& text) {
    if (buffer.size() < column - 1 + text.size()) buffer.resize(column - 1 + text.size(), QLatin1Char(' '));
    for (qsizetype i = 0; i < text.size(); ++i)
        buffer[column - 1 + i] = text[i];
}
} // namespace

std::shared_ptr<clsPayFinal> clsPayFinal::Create(clsConnection& connection, const ReportOutput& output) {
    TV_PROC("clsPayFinal_Class_Initialize");
    auto report = std::make_shared<clsPayFinal>(connection);
    Reports::SetUp(report->rpt_, QString::fromLatin1(Name), report, output);
    report->print_report();
    return report;
}

std::shared_ptr<clsPayFinal> clsPayFinal::Create(clsConnection& connection, Form form,
                                                 const ReportOutput& output) {
    TV_PROC("clsPayFinal_Class_Initialize");
    auto report = std::make_shared<clsPayFinal>(connection);
    report->forceForm_ = true;
    report->form_ = form;
    Reports::SetUp(report->rpt_, QString::fromLatin1(Name), report, output);
    report->print_report();
    return report;
}

std::shared_ptr<ReportObject> RunPayrollFinal(clsConnection& connection, const ReportOutput& output) {
    return clsPayFinal::Create(connection, output);
}

std::shared_ptr<ReportObject> RunPrePaidRegister(clsConnection& connection, const ReportOutput& output) {
    return clsPayFinal::Create(connection, clsPayFinal::Form::PrePaid, output);
}

clsPayFinal::Checks clsPayFinal::Rows(clsConnection& connection, bool final, bool prePaid) {
    Db::Statement c(
        connection,
        QStringLiteral(
            "SELECT prChecks.EmployeeNumber, prChecks.CompanyNumber, prChecks.DepartmentNumber, "
            "prChecks.CheckGroup, prChecks.HoursRegular, prChecks.HoursOverTime, "
            "prChecks.GrossRegular, prChecks.GrossOverTime, prChecks.GrossTaxable, "
            "prChecks.GrossHoliday, prChecks.TaxFederal, prChecks.FICAMed, prChecks.FICAOASDI, "
            "prChecks.TaxState, prChecks.TaxLocal, prChecks.StateDisability, prChecks.CheckNumber, "
            "prChecks.CheckDate, prChecks.GrossSick, prChecks.GrossVacation, prChecks.Net, "
            "Employee.EmployeeID, Employee.LastName, Employee.FirstName "
            "FROM prChecks, Employee WHERE Employee.EmployeeNumber = prChecks.EmployeeNumber AND ") +
            (prePaid ? QStringLiteral("prChecks.CheckGroup = -1")
                     : QStringLiteral("prChecks.CheckGroup <> -1")) +
            QStringLiteral(" ORDER BY prChecks.CompanyNumber NULLS FIRST, prChecks.DepartmentNumber NULLS "
                           "FIRST, Employee.EmployeeID NULLS FIRST, "
                           "prChecks.EmployeeNumber, prChecks.CheckGroup NULLS FIRST, prChecks.rowid"));
    Db::Run(c, {});
    // The check's own adjustments. Before numbers are given: by the keys check printing uses
    // (employee, company, department, check group), so two checks of one check group never show
    // each other's adjustments. After: by check number as well; numbers run per company and a
    // pre-paid check carries a hand-written one, so the number alone can be another check's.
    // Pre-paid adjustments carry no company or department: their check group tells them.
    // Prepared once for the whole register and run for each check.
    Db::Statement adjustments(
        connection,
        final && prePaid
            ? QStringLiteral("SELECT AdjustmentNumber, Amount FROM prAdjustments WHERE EmployeeNumber = ? "
                             "AND CheckNumber = ? AND CheckGroup = -1 ORDER BY AdjustmentNumber, rowid")
            : QStringLiteral(
                  "SELECT AdjustmentNumber, Amount FROM prAdjustments WHERE EmployeeNumber = ? "
                  "AND CompanyNumber = ? AND DepartmentNumber IS NOT DISTINCT FROM ? AND CheckGroup = ? ") +
                  (final ? QStringLiteral("AND CheckNumber = ? ") : QString()) +
                  QStringLiteral("ORDER BY AdjustmentNumber, rowid"));
    Checks checks;
    checks.withDeposits =
        final && !prePaid &&
        Db::Scalar(connection.cn(), QStringLiteral("SELECT 1 FROM prDeposits WHERE Prenote = 0 LIMIT 1"))
            .isValid();
    std::optional<Db::Statement> deposits;
    if (checks.withDeposits)
        deposits.emplace(
            connection,
            QStringLiteral("SELECT sum(Amount) AS Deposited FROM prDeposits WHERE EmployeeNumber = ? "
                           "AND CompanyNumber IS NOT DISTINCT FROM ? AND DepartmentNumber IS NOT DISTINCT "
                           "FROM ? AND CheckGroup = ? AND "
                           "CheckNumber IS NOT DISTINCT FROM ? AND Prenote = 0"));
    const auto amount = [&c](const char* column) { return Money::FromStored(c.value(column)); };
    while (Db::Next(c)) {
        Row row;
        row.employee = c.value("EmployeeNumber").toLongLong();
        row.company = c.value("CompanyNumber").toLongLong();
        row.checkGroup = c.value("CheckGroup").toInt();
        row.checkNumber = c.value("CheckNumber").toLongLong();
        row.checkDate = Lathmere::ToDate(c.value("CheckDate"));
        row.employeeId = c.value("EmployeeID").toString();
        row.lastName = c.value("LastName").toString();
        row.firstName = c.value("FirstName").toString();
        row.regularHours = Hours::FromStored(c.value("HoursRegular"));
        row.overtimeHours = Hours::FromStored(c.value("HoursOverTime"));
        row.regular = amount("GrossRegular");
        row.overtime = amount("GrossOverTime");
        row.otherTaxable = amount("GrossTaxable");
        row.holiday = amount("GrossHoliday");
        row.sick = amount("GrossSick");
        row.vacation = amount("GrossVacation");
        row.federal = amount("TaxFederal");
        row.fica = amount("FICAMed") + amount("FICAOASDI");
        row.state = amount("TaxState");
        row.local = amount("TaxLocal");
        row.disability = amount("StateDisability");
        row.net = amount("Net");
        // The keys are bound as stored, a missing department or check number as NULL.
        const QVariant employee = c.value("EmployeeNumber"), company = c.value("CompanyNumber"),
                       department = c.value("DepartmentNumber"), group = c.value("CheckGroup"),
                       number = c.value("CheckNumber");
        if (final && prePaid)
            Db::Run(adjustments, {employee, number});
        else if (final)
            Db::Run(adjustments, {employee, company, department, group, number});
        else
            Db::Run(adjustments, {employee, company, department, group});
        while (Db::Next(adjustments))
            row.adjustments.append({adjustments.value("AdjustmentNumber").toLongLong(),
                                    Money::FromStored(adjustments.value("Amount"))});
        adjustments.finish();
        if (deposits) {
            Db::Run(*deposits, {employee, company, department, group, number});
            if (Db::Next(*deposits)) row.deposited = Money::FromStored(deposits->value("Deposited"));
            deposits->finish();
        }
        checks.rows << row;
    }
    return checks;
}

void clsPayFinal::print_report() {
    TV_PROC("clsPayFinal_print_report");
    page_ = 0;
    lines_ = 0;
    company_ = 0;
    totals_ = {};
    owner_ = {};
    slotDescription_ = {};
    rpt_.FontName(QStringLiteral("Courier New"));

    const QSqlDatabase db = connection_.cn();
    int cycleStep = 0;
    {
        QSqlQuery c = Db::Exec(
            db, QStringLiteral("SELECT PeriodEndingDate, CycleStep, DeductStateDisability FROM Control"));
        if (Db::Next(c)) {
            periodDate_ = Lathmere::ToDate(c.value(QStringLiteral("PeriodEndingDate")));
            cycleStep = c.value(QStringLiteral("CycleStep")).toInt();
            deductStateDisability_ = c.value(QStringLiteral("DeductStateDisability")).toInt() != 0;
        }
    }
    prePaid_ = forceForm_ && form_ == Form::PrePaid;
    final_ = forceForm_ ? form_ != Form::Initial : cycleStep >= 5;
    if (prePaid_) periodDate_ = QDate::currentDate();
    adjustmentNames_.clear();
    {
        QSqlQuery n =
            Db::Exec(db, QStringLiteral("SELECT AdjustmentNumber, Description FROM AdjustmentNames"));
        while (Db::Next(n))
            adjustmentNames_.insert(n.value(QStringLiteral("AdjustmentNumber")).toLongLong(),
                                    n.value(QStringLiteral("Description")).toString());
    }
    const Checks checks = Rows(connection_, final_, prePaid_);
    withDeposits_ = checks.withDeposits;

    ReportHeader();
    for (const Row& check : checks.rows) {
        if (check.company != company_) {
            if (company_ != 0) {
                pageskip();
                CompanyTotal();
                // The next company's heading follows its totals on the sheet only when the
                // heading and a few checks still fit below them.
                if (lines_ + 15 > rpt_.PageSize()) {
                    rpt_.NewPage();
                    lines_ = 0;
                }
                ReportHeader();
            }
            company_ = check.company;
        }
        if (lines_ > rpt_.PageSize() - 10) {
            pageskip();
            ReportHeader();
        }
        CheckLines(check);
    }
    pageskip();
    CompanyTotal();
    rpt_.EndDoc();
}

void clsPayFinal::ReportHeader() {
    ++page_;
    const QString title = prePaid_ ? QStringLiteral("PRE_PAID ")
                          : final_ ? QStringLiteral("FINAL ")
                                   : QStringLiteral("PRE-");
    rpt_.Send({clsReport::Tab(38),
               title + QStringLiteral("PAYROLL REGISTER FOR PERIOD ENDING ") +
                   (periodDate_.isValid() ? periodDate_.toString(QStringLiteral("M/d/yyyy")) : QString()),
               clsReport::Tab(95), QStringLiteral("PAGE") + QString::number(page_)});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send(
        {QStringLiteral("EMP# EMPLOYEE NAME"), clsReport::Tab(30),
         QStringLiteral(
             "R/HRS  O/HRS   R/EARN   O/EARN  A/TXBLE  HOLIDAY FED/TAX    FICA   STATE    CITY     SDI   ") +
             (final_ ? QStringLiteral("CHECK#") : QStringLiteral("CHK GRP"))});
    rpt_.Send({clsReport::Tab(28),
               QStringLiteral("=============================== ADJUSTMENTS ============================== "
                              "SCK-PAY VAC-PAY      NET")});
    rpt_.Send();
    lines_ += 5;
}

void clsPayFinal::CheckLines(const Row& c) {
    const QString id = Lathmere::rtpad(c.employeeId.left(4), 4);
    const QString name = (c.lastName.trimmed() + QStringLiteral(", ") + c.firstName).left(20);
    const QString last = final_ ? NumberText::FormatPattern(double(c.checkNumber), QStringLiteral("#######"))
                                : NumberText::FormatPattern(double(c.checkGroup), QStringLiteral("######0"));
    rpt_.Send({clsReport::Tab(1),   id + QLatin1Char(' ') + name,
               clsReport::Tab(27),  HoursAmount(c.regularHours, 8),
               clsReport::Tab(36),  HoursAmount(c.overtimeHours, 6),
               clsReport::Tab(42),  Fit(c.regular, 9),
               clsReport::Tab(51),  Fit(c.overtime, 9),
               clsReport::Tab(60),  Fit(c.otherTaxable, 9),
               clsReport::Tab(69),  Fit(c.holiday, 9),
               clsReport::Tab(78),  Fit(c.federal, 8),
               clsReport::Tab(86),  Fit(c.fica, 8),
               clsReport::Tab(94),  Fit(c.state, 8),
               clsReport::Tab(102), Fit(c.local, 8),
               clsReport::Tab(110), Fit(c.disability, 8),
               clsReport::Tab(120), RightIn(last, 7)});

    // The adjustments, each in the slot its adjustment number has on this register (the first
    // eight numbers met take a slot each; the rest share the last).
    QString buffer(95, QLatin1Char(' '));
    for (const auto& [number, amount] : c.adjustments) {
        int slot = 0;
        for (int s = 1; s <= Slots && slot == 0; ++s) {
            if (owner_[s] == 0) owner_[s] = number;
            if (owner_[s] == number) slot = s;
        }
        if (slot > 0) {
            Place(buffer, SlotColumn[slot], Fit(amount, SlotWidth[slot]));
            totals_.adjustments[std::size_t(slot)] += amount;
        } else {
            owner_[Slots] = -1;
            totals_.adjustments[Slots] += amount;
        }
    }
    QStringList second;
    if (c.checkDate.isValid())
        second << clsReport::Tab(18) << c.checkDate.toString(QStringLiteral("MM/dd/yy"));
    // The adjustment part from column 27 on, its right end trimmed.
    QString part = buffer.mid(26);
    while (!part.isEmpty() && part.back() == QLatin1Char(' '))
        part.chop(1);
    second << clsReport::Tab(27) << part;
    second << clsReport::Tab(102) << Fit(c.sick, 8) << clsReport::Tab(110) << Fit(c.vacation, 8)
           << clsReport::Tab(118) << Fit(c.net, 9);
    rpt_.Send(second);
    // The third line: blank, or what the check deposited into the employee's accounts.
    if (c.deposited.IsZero())
        rpt_.Send();
    else
        rpt_.Send({clsReport::Tab(102), QStringLiteral("DIRECT DEPOSIT"), clsReport::Tab(118),
                   Fit(c.deposited, 9)});
    lines_ += 3;

    Totals& t = totals_;
    t.regularHours += c.regularHours;
    t.overtimeHours += c.overtimeHours;
    t.regular += c.regular;
    t.overtime += c.overtime;
    t.otherTaxable += c.otherTaxable;
    t.holiday += c.holiday;
    t.federal += c.federal;
    t.fica += c.fica;
    t.state += c.state;
    t.local += c.local;
    t.disability += c.disability;
    t.net += c.net;
    t.sick += c.sick;
    t.vacation += c.vacation;
    t.deposited += c.deposited;
}

void clsPayFinal::pageskip() {
    for (int s = 1; s <= Slots; ++s) {
        if (owner_[s] <= 0) continue;
        const auto found = adjustmentNames_.constFind(owner_[s]);
        if (found != adjustmentNames_.constEnd()) slotDescription_[s] = *found;
    }
    rpt_.Send();
    QStringList legend;
    for (int s = 1; s <= 7; ++s)
        legend << clsReport::Tab(LegendColumn[s])
               << Lathmere::lpad(slotDescription_[s].left(LegendWidth[s]).trimmed(), LegendWidth[s]);
    legend << clsReport::Tab(86) << slotDescription_[Slots];
    rpt_.Send(legend);
    rpt_.NewPage();
    lines_ = 0;
}

QString clsPayFinal::SlotDescription(int slot) const {
    if (owner_[slot] <= 0) return QStringLiteral("OTHER");
    return adjustmentNames_.value(owner_[slot]).trimmed();
}

void clsPayFinal::CompanyTotal() {
    const auto line = [this](const QString& label, Money amount) {
        rpt_.Send({clsReport::Tab(1), label, clsReport::Tab(20), Fit(amount, 13, true)});
        rpt_.Send();
    };
    // The block stands on one sheet and counts on it: a new page when it does not fit below
    // what the sheet holds already.
    // A run with deposits adds two lines of two: deposited and paid by check.
    const int totalLines = TotalLines + (withDeposits_ ? 4 : 0);
    if (lines_ > 0 && lines_ + totalLines > rpt_.PageSize()) {
        rpt_.NewPage();
        lines_ = 0;
    }
    lines_ += totalLines;
    const Totals& t = totals_;
    rpt_.Send({QStringLiteral("TOTALS for Company ") + QString::number(company_)});
    rpt_.Send({QString(32, QLatin1Char('-'))});
    rpt_.Send();
    const auto hoursLine = [this](const QString& label, Hours hours) {
        rpt_.Send({clsReport::Tab(1), label, clsReport::Tab(20), HoursAmount(hours, 13, true)});
        rpt_.Send();
    };
    hoursLine(QStringLiteral("REGULAR HOURS"), t.regularHours);
    hoursLine(QStringLiteral("OVERTIME HOURS"), t.overtimeHours);
    line(QStringLiteral("REGULAR EARNINGS"), t.regular);
    line(QStringLiteral("OVERTIME EARNINGS"), t.overtime);
    line(QStringLiteral("VACATION PAY"), t.vacation);
    line(QStringLiteral("SICK PAY"), t.sick);
    line(QStringLiteral("OTHER TAXABLE"), t.otherTaxable);
    line(QStringLiteral("HOLIDAY PAY"), t.holiday);
    line(QStringLiteral("TAXABLE GROSS"),
         t.regular + t.overtime + t.otherTaxable + t.holiday + t.sick + t.vacation);
    line(QStringLiteral("FEDERAL W/H"), t.federal);
    line(QStringLiteral("STATE W/H"), t.state);
    line(QStringLiteral("CITY W/H"), t.local);
    line(QStringLiteral("FICA"), t.fica);
    // State disability not taken off net pay stands after the net pay, apart from the
    // withholding, so that the lines above the net pay add up to it.
    if (deductStateDisability_) line(QStringLiteral("S.D.I."), t.disability);
    for (int s = 1; s <= Slots; ++s)
        line(QStringLiteral("ADJ-") + SlotDescription(s), t.adjustments[std::size_t(s)]);
    line(QStringLiteral("NET PAY"), t.net);
    if (withDeposits_) {
        line(QStringLiteral("DIRECT DEPOSIT"), t.deposited);
        line(QStringLiteral("PAID BY CHECK"), t.net - t.deposited);
    }
    if (!deductStateDisability_) line(QStringLiteral("S.D.I. NOT DEDUCTED"), t.disability);
    rpt_.Send({clsReport::Tab(1), QStringLiteral("FEDERAL DEPOSITORY"), clsReport::Tab(20),
               Fit(t.federal + t.fica * std::int64_t(2), 13, true)});
    totals_ = {};
}
