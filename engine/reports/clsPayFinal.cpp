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
QString Amount(const QVariant& stored, int width) {
    return Fit(Money::FromStored(stored), width);
}
QString HoursAmount(const QVariant& hours, int width) {
    return Fit(Money::FromDouble(hours.toDouble()), width);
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
            periodDate_ = Lathmere::ToDate(c.value(0));
            cycleStep = c.value(1).toInt();
            deductStateDisability_ = c.value(2).toInt() != 0;
        }
    }
    prePaid_ = forceForm_ && form_ == Form::PrePaid;
    final_ = forceForm_ ? form_ != Form::Initial : cycleStep >= 5;
    if (prePaid_) periodDate_ = QDate::currentDate();

    Db::Statement checks(
        connection_,
        QStringLiteral(
            "SELECT prChecks.EmployeeNumber, prChecks.CompanyNumber, prChecks.DepartmentNumber, "
            "prChecks.CheckGroup, prChecks.HoursRegular, prChecks.HoursOverTime, "
            "prChecks.GrossRegular, prChecks.GrossOverTime, prChecks.GrossTaxable, "
            "prChecks.GrossHoliday, prChecks.TaxFederal, prChecks.FICAMed, prChecks.FICAOASDI, "
            "prChecks.TaxState, prChecks.TaxLocal, prChecks.StateDisability, prChecks.CheckNumber, "
            "prChecks.CheckDate, prChecks.GrossSick, prChecks.GrossVacation, prChecks.Net, "
            "Employee.EmployeeID, Employee.LastName, Employee.FirstName "
            "FROM prChecks, Employee WHERE Employee.EmployeeNumber = prChecks.EmployeeNumber AND ") +
            (prePaid_ ? QStringLiteral("prChecks.CheckGroup = -1")
                      : QStringLiteral("prChecks.CheckGroup <> -1")) +
            QStringLiteral(
                " ORDER BY prChecks.CompanyNumber, prChecks.DepartmentNumber, Employee.EmployeeID, "
                "prChecks.EmployeeNumber, prChecks.CheckGroup"));
    Db::Run(checks, {});
    // The check's own adjustments. Before numbers are given: by the keys check printing uses
    // (employee, company, department, check group), so two checks of one check group never show
    // each other's adjustments. After: by check number as well; numbers run per company and a
    // pre-paid check carries a hand-written one, so the number alone can be another check's.
    // Pre-paid adjustments carry no company or department: their check group tells them.
    // Prepared once for the whole report; CheckLines runs it for each check.
    const QString adjustmentSql =
        final_ && prePaid_
            ? QStringLiteral("SELECT AdjustmentNumber, Amount FROM prAdjustments WHERE EmployeeNumber = ? "
                             "AND CheckNumber = ? AND CheckGroup = -1 ORDER BY AdjustmentNumber")
            : QStringLiteral("SELECT AdjustmentNumber, Amount FROM prAdjustments WHERE EmployeeNumber = ? "
                             "AND CompanyNumber = ? AND DepartmentNumber IS ? AND CheckGroup = ? ") +
                  (final_ ? QStringLiteral("AND CheckNumber = ? ") : QString()) +
                  QStringLiteral("ORDER BY AdjustmentNumber");
    adjustmentLines_.emplace(connection_, adjustmentSql);
    depositSum_.reset();
    depositTotal_ = Money();
    if (final_ && !prePaid_ &&
        Db::Scalar(db, QStringLiteral("SELECT 1 FROM prDeposits WHERE Prenote = 0 LIMIT 1")).isValid())
        depositSum_.emplace(
            connection_, QStringLiteral("SELECT sum(Amount) FROM prDeposits WHERE EmployeeNumber = ? AND "
                                        "CompanyNumber IS ? AND DepartmentNumber IS ? AND CheckGroup = ? AND "
                                        "CheckNumber IS ? AND Prenote = 0"));
    ReportHeader();
    while (Db::Next(checks)) {
        const qint64 company = checks.value(1).toLongLong();
        if (company != company_) {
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
            company_ = company;
        }
        if (lines_ > rpt_.PageSize() - 10) {
            pageskip();
            ReportHeader();
        }
        CheckLines(checks);
    }
    adjustmentLines_.reset();
    pageskip();
    CompanyTotal();
    depositSum_.reset();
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

void clsPayFinal::CheckLines(const Db::Statement& c) {
    const qint64 employee = c.value(0).toLongLong();
    const QString id = Lathmere::rtpad(c.value(21).toString().left(4), 4);
    const QString name =
        (c.value(22).toString().trimmed() + QStringLiteral(", ") + c.value(23).toString()).left(20);
    const Money fica = Money::FromStored(c.value(11)) + Money::FromStored(c.value(12));
    const QString last = final_ ? NumberText::FormatPattern(c.value(16).toDouble(), QStringLiteral("#######"))
                                : NumberText::FormatPattern(c.value(3).toDouble(), QStringLiteral("######0"));
    rpt_.Send({clsReport::Tab(1),   id + QLatin1Char(' ') + name,
               clsReport::Tab(27),  HoursAmount(c.value(4), 8),
               clsReport::Tab(36),  HoursAmount(c.value(5), 6),
               clsReport::Tab(42),  Amount(c.value(6), 9),
               clsReport::Tab(51),  Amount(c.value(7), 9),
               clsReport::Tab(60),  Amount(c.value(8), 9),
               clsReport::Tab(69),  Amount(c.value(9), 9),
               clsReport::Tab(78),  Amount(c.value(10), 8),
               clsReport::Tab(86),  Fit(fica, 8),
               clsReport::Tab(94),  Amount(c.value(13), 8),
               clsReport::Tab(102), Amount(c.value(14), 8),
               clsReport::Tab(110), Amount(c.value(15), 8),
               clsReport::Tab(120), RightIn(last, 7)});

    // The check's own adjustments (the query print_report prepared).
    Db::Statement& adj = *adjustmentLines_;
    if (final_ && prePaid_)
        Db::Run(adj, {employee, c.value(16)});
    else if (final_)
        Db::Run(adj, {employee, c.value(1), c.value(2), c.value(3), c.value(16)});
    else
        Db::Run(adj, {employee, c.value(1), c.value(2), c.value(3)});
    QString buffer(95, QLatin1Char(' '));
    while (Db::Next(adj)) {
        const qint64 number = adj.value(0).toLongLong();
        const Money amount = Money::FromStored(adj.value(1));
        int slot = 0;
        for (int s = 1; s <= Slots && slot == 0; ++s) {
            if (owner_[s] == 0) owner_[s] = number;
            if (owner_[s] == number) slot = s;
        }
        if (slot > 0) {
            Place(buffer, SlotColumn[slot], Fit(amount, SlotWidth[slot]));
            totals_[12 + slot] += amount;
        } else {
            owner_[Slots] = -1;
            totals_[12 + Slots] += amount;
        }
    }
    adj.finish();
    const QDate date = Lathmere::ToDate(c.value(17));
    QStringList second;
    if (date.isValid()) second << clsReport::Tab(18) << date.toString(QStringLiteral("MM/dd/yy"));
    // The adjustment part from column 27 on, its right end trimmed.
    QString part = buffer.mid(26);
    while (!part.isEmpty() && part.back() == QLatin1Char(' '))
        part.chop(1);
    second << clsReport::Tab(27) << part;
    second << clsReport::Tab(102) << Amount(c.value(18), 8) << clsReport::Tab(110) << Amount(c.value(19), 8)
           << clsReport::Tab(118) << Amount(c.value(20), 9);
    rpt_.Send(second);
    // The third line: blank, or what the check deposited into the employee's accounts.
    Money deposited;
    if (depositSum_) {
        Db::Run(*depositSum_, {employee, c.value(1), c.value(2), c.value(3), c.value(16)});
        if (Db::Next(*depositSum_)) deposited = Money::FromStored(depositSum_->value(0));
        depositSum_->finish();
    }
    if (deposited.IsZero())
        rpt_.Send();
    else
        rpt_.Send(
            {clsReport::Tab(102), QStringLiteral("DIRECT DEPOSIT"), clsReport::Tab(118), Fit(deposited, 9)});
    depositTotal_ += deposited;
    lines_ += 3;

    totals_[1] += Money::FromDouble(c.value(4).toDouble());
    totals_[2] += Money::FromDouble(c.value(5).toDouble());
    totals_[3] += Money::FromStored(c.value(6));
    totals_[4] += Money::FromStored(c.value(7));
    totals_[5] += Money::FromStored(c.value(8));
    totals_[6] += Money::FromStored(c.value(9));
    totals_[7] += Money::FromStored(c.value(10));
    totals_[8] += fica;
    totals_[9] += Money::FromStored(c.value(13));
    totals_[10] += Money::FromStored(c.value(14));
    totals_[11] += Money::FromStored(c.value(15));
    totals_[12] += Money::FromStored(c.value(20));
    totals_[21] += Money::FromStored(c.value(18));
    totals_[22] += Money::FromStored(c.value(19));
}

QString clsPayFinal::Description(qint64 adjustmentNumber, bool* found) const {
    const QVariant d =
        Db::Scalar(connection_.cn(),
                   QStringLiteral("SELECT Description FROM AdjustmentNames WHERE AdjustmentNumber = ?"),
                   {adjustmentNumber});
    if (found) *found = d.isValid();
    return d.isValid() ? d.toString() : QString();
}

void clsPayFinal::pageskip() {
    for (int s = 1; s <= Slots; ++s) {
        if (owner_[s] <= 0) continue;
        bool found = false;
        const QString d = Description(owner_[s], &found);
        if (found) slotDescription_[s] = d;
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
    return Description(owner_[slot]).trimmed();
}

void clsPayFinal::CompanyTotal() {
    const auto line = [this](const QString& label, Money amount) {
        rpt_.Send({clsReport::Tab(1), label, clsReport::Tab(20), Fit(amount, 13, true)});
    };
    // The block stands on one sheet and counts on it: a new page when it does not fit below
    // what the sheet holds already.
    // A run with deposits adds two lines of two: deposited and paid by check.
    const int totalLines = TotalLines + (depositSum_ ? 4 : 0);
    if (lines_ > 0 && lines_ + totalLines > rpt_.PageSize()) {
        rpt_.NewPage();
        lines_ = 0;
    }
    lines_ += totalLines;
    rpt_.Send({QStringLiteral("TOTALS for Company ") + QString::number(company_)});
    rpt_.Send({QString(32, QLatin1Char('-'))});
    rpt_.Send();
    const std::array<std::pair<const char*, int>, 8> first{{{"REGULAR HOURS", 1},
                                                            {"OVERTIME HOURS", 2},
                                                            {"REGULAR EARNINGS", 3},
                                                            {"OVERTIME EARNINGS", 4},
                                                            {"VACATION PAY", 22},
                                                            {"SICK PAY", 21},
                                                            {"OTHER TAXABLE", 5},
                                                            {"HOLIDAY PAY", 6}}};
    for (const auto& [label, index] : first) {
        line(QString::fromLatin1(label), totals_[index]);
        rpt_.Send();
    }
    line(QStringLiteral("TAXABLE GROSS"),
         totals_[3] + totals_[4] + totals_[5] + totals_[6] + totals_[21] + totals_[22]);
    rpt_.Send();
    const std::array<std::pair<const char*, int>, 5> taxes{
        {{"FEDERAL W/H", 7}, {"STATE W/H", 9}, {"CITY W/H", 10}, {"FICA", 8}, {"S.D.I.", 11}}};
    for (const auto& [label, index] : taxes) {
        // State disability not taken off net pay stands after the net pay, apart from the
        // withholding, so that the lines above the net pay add up to it.
        if (index == 11 && !deductStateDisability_) continue;
        line(QString::fromLatin1(label), totals_[index]);
        rpt_.Send();
    }
    for (int s = 1; s <= Slots; ++s) {
        line(QStringLiteral("ADJ-") + SlotDescription(s), totals_[12 + s]);
        rpt_.Send();
    }
    line(QStringLiteral("NET PAY"), totals_[12]);
    rpt_.Send();
    if (depositSum_) {
        line(QStringLiteral("DIRECT DEPOSIT"), depositTotal_);
        rpt_.Send();
        line(QStringLiteral("PAID BY CHECK"), totals_[12] - depositTotal_);
        rpt_.Send();
        depositTotal_ = Money();
    }
    if (!deductStateDisability_) {
        line(QStringLiteral("S.D.I. NOT DEDUCTED"), totals_[11]);
        rpt_.Send();
    }
    line(QStringLiteral("FEDERAL DEPOSITORY"), totals_[7] + totals_[8] * std::int64_t(2));
    totals_ = {};
}
