#include "engine/cycle/CheckPrinting.h"

#include "engine/app/DatabaseMaintenance.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/ReportSink.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/CycleControl.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/cycle/RunLock.h"
#include "engine/database/CheckRow.h"
#include "engine/database/ControlRow.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace pr5PrintChecks {

namespace {
const char* const EarningsLabels[7] = {"REG", "O/T", "VAC", "SICK", "HOL", "OTHER", "O-NTX"};

// Checks whose pages go out together before their numbers are stored (a flush and a commit per
// check would make the disk's flushes, not the work, decide how long a run takes: a flush costs
// about 50 ms on a plain disk).
constexpr qsizetype NumberBatch = 1000;

QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}

QString DateText(const QDate& date) {
    if (!date.isValid()) return QString();
    // Every page shows the run's same two dates: the last two asked for are kept.
    struct Kept {
        QDate date;
        QString text;
    };
    static thread_local Kept kept[2];
    for (const Kept& k : kept)
        if (k.date == date) return k.text;
    kept[1] = std::move(kept[0]);
    kept[0] = {date, QString()};
    // Written straight for the years of four digits: two dates on every page.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1000 || year > 9999) return kept[0].text = date.toString(QStringLiteral("MM/dd/yyyy"));
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
    return kept[0].text = QString::fromLatin1(text, 10);
}

QString Digits(int value, int width) {
    if (value < 0 || width > 20) return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%0*d", width, value);
    return QString::fromLatin1(text, n);
}

// Continues line at character column (counted from 1); a line already past it gets one blank.
void At(QString& line, int column, const QString& text) {
    if (line.size() < column - 1)
        line.resize(column - 1, QLatin1Char(' '));
    else if (line.size() > column - 1)
        line += QLatin1Char(' ');
    line += text;
}

// One computer check of the company, as read before printing starts.
struct CheckRow {
    qlonglong rowid = 0;
    int employee = 0;
    QVariant company, department;
    int checkGroup = 0;
    std::array<KindFigures, 7> earnings; // current hours and gross
    std::array<Money, 6> withholding;
    Money net;
};

// What an employee's checks of one company printed so far in this run add to the year to date.
struct RunSoFar {
    std::array<Money, 7> earnings;
    std::array<Money, 6> withholding;
    Money net;
    QList<AdjustmentEntry> adjustments; // ascending by number
};

// Adds entry to list (ascending by number, one entry per number).
void AddTo(QList<AdjustmentEntry>& list, const AdjustmentEntry& entry) {
    qsizetype i = 0;
    while (i < list.size() && list[i].number < entry.number)
        ++i;
    if (i < list.size() && list[i].number == entry.number)
        list[i].amount += entry.amount;
    else
        list.insert(i, entry);
}

QList<AdjustmentEntry> Entries(Db::Statement& q) {
    QList<AdjustmentEntry> list;
    while (Db::Next(q))
        list.append({q.Int(0), q.Text(1).trimmed().left(18), q.Amount(2)});
    return list;
}
} // namespace

Settings LoadSettings(clsConnection& connection) {
    TV_PROC("pr5PrintChecks_LoadSettings");
    Settings s;
    const std::optional<ControlRow> c = LoadControlRow(connection);
    if (!c) return s;
    s.periodEndingDate = c->periodEndingDate;
    s.checkDate = c->checkDate;
    s.cycleWeek = c->cycleWeek;
    s.currentMonth = c->currentMonth;
    s.currentYear = c->currentYear;
    s.deductStateDisability = c->deductStateDisability;
    return s;
}

bool ToDateFiguresIgnored(const Settings& settings) {
    // The calculation's own rule, so stubs and checks agree.
    return pr4PayCalc::YearToDateIsLastYears(
        pr4PayCalc::DecidingDate(settings.checkDate, settings.periodEndingDate), settings.cycleWeek,
        settings.currentMonth, settings.currentYear);
}

QString CompanyRow::Label() const {
    return valid ? name : QString::number(companyNumber) + InvalidSuffix;
}

QList<CompanyRow> LoadCompanies(clsConnection& connection) {
    TV_PROC("pr5PrintChecks_LoadCompanies");
    const QSqlDatabase db = connection.cn();
    QSqlQuery numbers = Db::Exec(
        db, QStringLiteral("SELECT DISTINCT CompanyNumber FROM prChecks ORDER BY CompanyNumber NULLS FIRST"));
    QSqlQuery company = Db::Prepare(
        db, QStringLiteral(
                "SELECT Name, LastUsedCheck FROM Company WHERE CompanyNumber = ? ORDER BY rowid LIMIT 1"));
    QList<CompanyRow> rows;
    while (Db::Next(numbers)) {
        CompanyRow row;
        row.companyNumber = numbers.value(0).toInt();
        Db::Run(company, {row.companyNumber});
        if (Db::Next(company)) {
            row.valid = true;
            row.name = Trimmed(company.value(0));
            // A stored number beyond the form's six digits (or below 1) is offered as it follows,
            // within reach of an int, and refused when printed (NumberingProblem).
            const qint64 next = company.value(1).isNull() ? 1 : company.value(1).toLongLong() + 1;
            row.firstCheck = int(qBound<qint64>(1, next, qint64(LastCheckNumber) + 1));
        }
        rows << row;
    }
    if (numbers.lastError().isValid()) Db::Raise(numbers);
    return rows;
}

bool AdviceLine::IsBlank() const {
    return currentEarnings.IsZero() && ytdEarnings.IsZero() && currentWithholding.IsZero() &&
           ytdWithholding.IsZero() && currentAdjustment.IsZero() && ytdAdjustment.IsZero();
}

void MergeAdjustments(AdviceLines& lines, const QList<AdjustmentEntry>& current,
                      const QList<AdjustmentEntry>& yearToDate) {
    struct Merged {
        QString description;
        Money current, ytd;
    };
    QList<Merged> merged;
    qsizetype c = 0, y = 0;
    while (c < current.size() || y < yearToDate.size()) {
        if (y >= yearToDate.size() || (c < current.size() && current[c].number < yearToDate[y].number)) {
            merged.append({current[c].description, current[c].amount, current[c].amount});
            ++c;
        } else if (c >= current.size() || yearToDate[y].number < current[c].number) {
            merged.append({yearToDate[y].description, Money(), yearToDate[y].amount});
            ++y;
        } else {
            merged.append(
                {current[c].description, current[c].amount, yearToDate[y].amount + current[c].amount});
            ++c;
            ++y;
        }
    }
    // The last line stands for every adjustment that has no line of its own.
    if (merged.size() > StubLineCount) {
        Merged more;
        const qsizetype hidden = merged.size() - (StubLineCount - 1);
        more.description = QStringLiteral("+%1 MORE").arg(hidden);
        for (qsizetype i = StubLineCount - 1; i < merged.size(); ++i) {
            more.current += merged[i].current;
            more.ytd += merged[i].ytd;
        }
        merged.resize(StubLineCount - 1);
        merged.append(more);
    }
    for (qsizetype i = 0; i < merged.size(); ++i) {
        lines[i].adjustmentDescription = merged[i].description;
        lines[i].currentAdjustment = merged[i].current;
        lines[i].ytdAdjustment = merged[i].ytd;
    }
}

void FillEarningsAndWithholding(AdviceLines& lines, const std::array<KindFigures, 7>& earnings,
                                const std::array<KindFigures, 6>& withholding) {
    int next = 0;
    for (int k = 0; k < 7; ++k) {
        const KindFigures& e = earnings[k];
        if (e.current.IsZero() && e.yearToDate.IsZero()) continue;
        AdviceLine& line = lines[next++];
        line.earningsLabel = QString::fromLatin1(EarningsLabels[k]);
        line.hours = e.hours;
        line.currentEarnings = e.current;
        line.ytdEarnings = e.yearToDate;
    }
    for (int k = 0; k < 6; ++k) {
        lines[k].currentWithholding = withholding[k].current;
        lines[k].ytdWithholding = withholding[k].yearToDate;
    }
}

namespace {
// Up to width characters of text from field on (the rest of the field keeps its blanks).
void WriteLeft(QChar* field, const QString& text, qsizetype width) {
    std::copy_n(text.constData(), std::min(width, text.size()), field);
}
} // namespace

QString StubLineText(const AdviceLine& line) {
    if (line.IsBlank()) return QString();
    // Each field starts at its own column (counted from 0 here) and fits there, so the line is
    // built in place; it ends after the last field, or before it when that amount does not fit.
    constexpr int Width = 119, LastField = 109;
    QString text(Width, QLatin1Char(' '));
    QChar* const d = text.data();
    WriteLeft(d, line.earningsLabel, 8);
    // Hours to the nearest hundredth (a tie to the even one), blank only when none at all.
    if (!line.hours.IsZero()) Lathmere::WriteFormatted(d + 18, Money::HundredthsOf(line.hours), -5);
    Lathmere::WriteFormatted(d + 25, line.currentEarnings, 10);
    Lathmere::WriteFormatted(d + 38, line.ytdEarnings, 10);
    Lathmere::WriteFormatted(d + 57, line.currentWithholding, 10);
    Lathmere::WriteFormatted(d + 71, line.ytdWithholding, 10);
    WriteLeft(d + 82, line.adjustmentDescription, 11);
    Lathmere::WriteFormatted(d + 97, line.currentAdjustment, 10);
    if (!Lathmere::WriteFormatted(d + LastField, line.ytdAdjustment, 10)) text.truncate(LastField);
    return text;
}

QStringList PageLines(const CheckPage& page, bool companyLine) {
    QStringList out;
    if (companyLine) out << Digits(page.companyNumber, 3);
    Hours hours;
    std::array<Money, 7> totals;
    for (const AdviceLine& line : page.lines) {
        out << StubLineText(line);
        hours += line.hours;
        totals[1] += line.currentEarnings;
        totals[2] += line.ytdEarnings;
        totals[3] += line.currentWithholding;
        totals[4] += line.ytdWithholding;
        totals[5] += line.currentAdjustment;
        totals[6] += line.ytdAdjustment;
    }
    out << DateText(page.periodEndingDate) << DateText(page.checkDate) << Digits(page.checkNumber, 6)
        << page.employeeId << page.employeeName << page.address1 << page.address2 << page.cityLine
        << page.socialSecurity;
    QString net;
    if (page.deposits.deposited.IsZero()) {
        At(net, 1, page.net.ToString());
        At(net, 13, (page.net + page.ytdNet).ToString());
    } else {
        net = DepositNetLine(page);
    }
    out << net;
    out << Digits(page.departmentNumber, 4) + QLatin1Char(' ') + Digits(page.dependents, 2);
    totals[0] = Money::HundredthsOf(hours);
    // Each total and a blank, right-aligned in 11 (a longer one whole), written in one buffer.
    char buffer[7 * (Money::TextCapacity + 11)];
    char* at = buffer;
    for (const Money& total : totals) {
        char text[Money::TextCapacity];
        const char* const end = text + Money::TextCapacity;
        const char* const start = total.WriteText(text + Money::TextCapacity);
        for (qsizetype k = (end - start) + 1; k < 11; ++k)
            *at++ = ' ';
        at = std::copy(start, end, at);
        *at++ = ' ';
    }
    QString totalLine = QString::fromLatin1(buffer, at - buffer);
    if (!page.disabilityNotDeducted.IsZero() || !page.ytdDisabilityNotDeducted.IsZero()) {
        At(totalLine, 79, DisabilityNotDeductedLabel);
        At(totalLine, 96, Lathmere::sformat(page.disabilityNotDeducted, 10));
        At(totalLine, 107, Lathmere::sformat(page.ytdDisabilityNotDeducted, 10));
    }
    out << totalLine;
    return out;
}

QString DepositNetLine(const CheckPage& page) {
    const Money payable = page.net - page.deposits.deposited;
    QString line;
    if (payable.IsZero()) {
        At(line, 1, NonNegotiableText);
        At(line, 34, QStringLiteral("NET+YTD ") + (page.net + page.ytdNet).ToString());
    } else {
        At(line, 1, payable.ToString());
        At(line, 13, (page.net + page.ytdNet).ToString());
    }
    QString deposits = QStringLiteral("DEPOSITED");
    for (const DepositSplit::Part& p : page.deposits.parts)
        if (!p.prenote)
            deposits += QStringLiteral(" %1 %2 %3")
                            .arg(p.type, DirectDeposit::MaskedAccount(p.account), p.amount.ToString());
    At(line, payable.IsZero() ? 56 : 26, deposits);
    return line;
}

bool WantsCompanyLine(const QString& deviceName) {
    return deviceName.toLower().contains(QLatin1String("ruzavire"));
}

void StoreNumbers(clsConnection& connection, const QDate& checkDate, const QList<NumberedCheck>& checks,
                  const QList<int>& companiesDone) {
    TV_PROC("pr5PrintChecks_StoreNumbers");
    if (checks.isEmpty() && companiesDone.isEmpty()) return;
    Db::Statement numberAdjustments(
        connection, QStringLiteral("UPDATE prAdjustments SET CheckNumber = ? WHERE EmployeeNumber = ? AND "
                                   "CompanyNumber IS NOT DISTINCT FROM ? AND DepartmentNumber IS NOT "
                                   "DISTINCT FROM ? AND CheckGroup = ?"));
    Db::Statement numberCheck(
        connection, QStringLiteral("UPDATE prChecks SET CheckDate = ?, CheckNumber = ? WHERE rowid = ?"));
    Db::Statement lastUsed(connection,
                           QStringLiteral("UPDATE Company SET LastUsedCheck = ? WHERE CompanyNumber = ?"));
    const QVariant date = checkDate.isValid() ? QVariant(checkDate.toString(Qt::ISODate)) : QVariant();
    UnitOfWork unit(connection);
    // The split goes with the number: a check printed again replaces what it stored before.
    std::optional<DepositSplit::Store> deposits;
    if (std::any_of(checks.begin(), checks.end(),
                    [](const NumberedCheck& c) { return !c.deposits.isEmpty(); }) ||
        (!checks.isEmpty() && DepositSplit::RunHasDeposits(connection)))
        deposits.emplace(connection);
    QList<QPair<int, int>> lastOfCompany; // in the order the companies were printed
    for (const NumberedCheck& c : checks) {
        Db::Run(numberAdjustments, {c.number, c.employee, c.company, c.department, c.checkGroup});
        Db::Run(numberCheck, {date, c.number, c.rowid});
        if (deposits)
            deposits->Replace(c.employee, c.company, c.department, c.checkGroup, c.number, date, c.deposits);
        if (lastOfCompany.isEmpty() || lastOfCompany.last().first != c.companyNumber)
            lastOfCompany.append({c.companyNumber, c.number});
        else
            lastOfCompany.last().second = c.number;
    }
    for (const auto& [company, last] : lastOfCompany)
        Db::Run(lastUsed, {last, company});
    if (!companiesDone.isEmpty()) {
        Db::Exec(connection.cn(), QStringLiteral("DELETE FROM adjWork"));
        CycleControl::SetCycleStep(connection, CycleControl::Step::ChecksPrinted);
    }
    unit.Commit();
}

CompanyResult PrintCompany(clsConnection& connection, const Settings& settings, int companyNumber,
                           int firstCheck, ReportSink& sink, bool companyLine, int& pagesBefore,
                           Progress& progress, QList<NumberedCheck>* waiting) {
    TV_PROC("pr5PrintChecks_Process_Checks");
    if (const QString problem = NumberingProblem(connection, companyNumber, firstCheck); !problem.isEmpty())
        throw TolvarError(ErrorNumber::Refused, problem);
    auto prepare = [&connection](const QString& sql) { return Db::Statement(connection, sql); };

    // The company's checks in the order they print: only their row ids (8 bytes a check), read
    // whole before any number is stored, so that no read stays open across the commits of the
    // numbers (in WAL a write by another program in between would keep them from being stored).
    // Each check is then read by its row id as it prints; the run's checks are never all held.
    QList<qlonglong> order;
    {
        Db::Statement ids(connection,
                          QStringLiteral("SELECT rowid FROM prChecks WHERE CompanyNumber = ? AND "
                                         "CheckGroup <> -1 ORDER BY DepartmentNumber NULLS FIRST, "
                                         "EmployeeNumber, rowid"));
        Db::Run(ids, {companyNumber});
        while (Db::Next(ids))
            order << ids.Int64(0);
    }
    Db::Statement q(connection,
                    QStringLiteral("SELECT %1 FROM prChecks WHERE rowid = ?").arg(::CheckRow::Columns()));
    auto read = [&q] {
        const ::CheckRow row = ::CheckRow::Read(q);
        CheckRow c;
        c.rowid = row.rowid;
        c.employee = row.employee;
        c.company = row.company;
        c.department = row.department;
        c.checkGroup = row.checkGroup;
        for (int k = 0; k < PayColumns::Count; ++k) {
            c.earnings[k].hours = Hours::FromStored(row.hours[k]);
            c.earnings[k].current = row.pay.gross[k];
        }
        c.withholding = {row.federal, row.state, row.local, row.medicare, row.oasdi, row.disability};
        c.net = row.net;
        return c;
    };
    // The employees with more than one check of the company, whose later checks add the earlier
    // ones to the year to date; only theirs are kept.
    QSet<int> severalChecks;
    {
        QSqlQuery several = Db::Exec(
            connection.cn(),
            QStringLiteral("SELECT EmployeeNumber FROM prChecks WHERE CompanyNumber = ? AND CheckGroup <> -1 "
                           "GROUP BY EmployeeNumber HAVING count(*) > 1"),
            {companyNumber});
        while (Db::Next(several))
            severalChecks.insert(several.value(0).toInt());
    }

    Db::Statement employee = prepare(QStringLiteral(
        "SELECT EmployeeID, FirstName, MiddleName, LastName, Address1, Address2, City, State, Zip, "
        "SocialSecurity, FederalDependents FROM Employee WHERE EmployeeNumber = ? ORDER BY rowid LIMIT 1"));
    Db::Statement toDate = prepare(
        QStringLiteral(
            "SELECT %1, ytdTaxFederal, ytdTaxState, ytdTaxLocal, ytdFICAMed, ytdFICAOASDI, "
            "ytdStateDisability, ytdNet FROM PayToDate WHERE EmployeeNumber = ? AND CompanyNumber = ? "
            "ORDER BY rowid LIMIT 1")
            .arg(PayColumns::GrossColumns(QStringLiteral("ytd")).join(QStringLiteral(", "))));
    // An adjustment whose name was removed still belongs to the check (and gets its number).
    Db::Statement currentAdjustments = prepare(QStringLiteral(
        "SELECT a.AdjustmentNumber, n.Description, a.Amount FROM prAdjustments a "
        "LEFT JOIN AdjustmentNames n ON n.AdjustmentNumber = a.AdjustmentNumber "
        "WHERE a.EmployeeNumber = ? AND a.CompanyNumber IS NOT DISTINCT FROM ? AND a.DepartmentNumber "
        "IS NOT DISTINCT FROM ? AND a.CheckGroup = ? "
        "ORDER BY a.AdjustmentNumber, a.rowid"));
    Db::Statement ytdAdjustments =
        prepare(QStringLiteral("SELECT t.AdjustmentNumber, n.Description, t.ytdAmount FROM AdjToDate t "
                               "LEFT JOIN AdjustmentNames n ON n.AdjustmentNumber = t.AdjustmentNumber "
                               "WHERE t.EmployeeNumber = ? ORDER BY t.AdjustmentNumber, t.rowid"));

    const bool ignoreToDate = ToDateFiguresIgnored(settings);
    ReportFont font;
    font.size = 8;
    sink.SetFont(font);
    sink.SetPageLines(StubLineCount + 13);

    progress.Start(QStringLiteral("Printing the checks of company %1").arg(companyNumber), int(order.size()));
    CompanyResult result;
    result.companyNumber = companyNumber;
    int number = firstCheck;
    int done = 0;
    QHash<int, RunSoFar> runSoFar; // by employee, of those with several checks
    DepositSplit::Accounts accounts(connection);

    bool deferred = false;
    // A batch of checks goes out page by page, then their numbers are stored once the pages stand.
    struct Pending {
        CheckRow check;
        CheckPage page;
    };
    QList<Pending> batch;
    auto flush = [&] {
        QList<Pending> ready; // taken first, so a failure here never sends a page twice
        ready.swap(batch);
        if (ready.isEmpty()) return;
        QList<NumberedCheck> numbered;
        for (const Pending& p : ready) {
            if (pagesBefore++ > 0) sink.NewPage();
            for (const QString& line : PageLines(p.page, companyLine))
                sink.AddLine(line, p.check.employee);
            const CheckRow& c = p.check;
            numbered.append({c.rowid, c.employee, companyNumber, c.company, c.department, c.checkGroup,
                             p.page.checkNumber, p.page.deposits.parts});
        }
        if (!sink.Flush() && waiting) {
            *waiting += numbered;
            deferred = true;
        } else {
            StoreNumbers(connection, settings.checkDate, numbered);
        }
        for (const Pending& p : ready) {
            if (result.printed == 0) result.firstNumber = p.page.checkNumber;
            result.lastNumber = p.page.checkNumber;
            ++result.printed;
        }
    };
    try {
        for (const qlonglong id : order) {
            Db::Run(q, {id});
            if (!Db::Next(q)) continue; // gone meanwhile (the run lock keeps other steps out)
            const CheckRow check = read();
            q.finish();
            progress.Step(done++);
            Db::Run(employee, {check.employee});
            if (!Db::Next(employee)) {
                ++result.skipped; // no employee: nothing printed, no number used
                continue;
            }
            CheckPage page;
            page.companyNumber = companyNumber;
            page.periodEndingDate = settings.periodEndingDate;
            page.checkDate = settings.checkDate;
            page.checkNumber = number;
            auto trimmed = [&employee](int column) { return employee.Text(column).trimmed(); };
            page.employeeId = trimmed(0);
            page.employeeName =
                (trimmed(1) + QLatin1Char(' ') + trimmed(2)).trimmed() + QLatin1Char(' ') + trimmed(3);
            page.address1 = employee.Text(4);
            page.address2 = employee.Text(5);
            page.cityLine = trimmed(6) + QStringLiteral(", ") + trimmed(7) + QLatin1Char(' ') + trimmed(8);
            page.socialSecurity = trimmed(9);
            page.departmentNumber = check.department.toInt();
            page.dependents = employee.Int(10);
            page.net = check.net;
            employee.finish();
            page.deposits = DepositSplit::SplitNet(check.net, accounts.Of(check.employee));
            if (page.deposits.cut)
                result.notices << QStringLiteral(
                                      "Employee %1 (%2), check %3: the fixed deposit amounts are more "
                                      "than the net pay of %4; %5 is deposited.")
                                      .arg(check.employee)
                                      .arg(page.employeeName, Digits(page.checkNumber, 6),
                                           check.net.ToString(), page.deposits.deposited.ToString());

            // Year to date: the to-date figures of the check's own company (unless they belong to
            // last year), the employee's checks of this company printed before this one in the
            // run, and this check. The adjustment figures are kept per employee, not per company:
            // their to-date part is the employee's, their part of this run this company's.
            RunSoFar single; // an employee's only check of the company: nothing comes after it
            RunSoFar& before = severalChecks.contains(check.employee) ? runSoFar[check.employee] : single;
            std::array<KindFigures, 7> earnings = check.earnings;
            std::array<KindFigures, 6> withholding;
            for (int k = 0; k < 7; ++k)
                earnings[k].yearToDate = before.earnings[k] + check.earnings[k].current;
            for (int k = 0; k < 6; ++k) {
                withholding[k].current = check.withholding[k];
                withholding[k].yearToDate = before.withholding[k] + check.withholding[k];
            }
            page.ytdNet = before.net;
            QList<AdjustmentEntry> ytdList;
            if (!ignoreToDate) {
                Db::Run(toDate, {check.employee, check.company});
                if (Db::Next(toDate)) {
                    for (int k = 0; k < 7; ++k)
                        earnings[k].yearToDate += toDate.Amount(k);
                    for (int k = 0; k < 6; ++k)
                        withholding[k].yearToDate += toDate.Amount(7 + k);
                    page.ytdNet += toDate.Amount(13);
                }
                toDate.finish();
                Db::Run(ytdAdjustments, {check.employee});
                ytdList = Entries(ytdAdjustments);
            }
            for (const AdjustmentEntry& earlier : before.adjustments)
                AddTo(ytdList, earlier);
            if (!settings.deductStateDisability) {
                // Not taken off net pay, so not part of the withholding either.
                page.disabilityNotDeducted = withholding[5].current;
                page.ytdDisabilityNotDeducted = withholding[5].yearToDate;
                withholding[5] = KindFigures();
            }
            FillEarningsAndWithholding(page.lines, earnings, withholding);
            Db::Run(currentAdjustments, {check.employee, check.company, check.department, check.checkGroup});
            const QList<AdjustmentEntry> currentList = Entries(currentAdjustments);
            MergeAdjustments(page.lines, currentList, ytdList);

            for (int k = 0; k < 7; ++k)
                before.earnings[k] += check.earnings[k].current;
            for (int k = 0; k < 6; ++k)
                before.withholding[k] += check.withholding[k];
            before.net += check.net;
            for (const AdjustmentEntry& entry : currentList)
                AddTo(before.adjustments, entry);

            batch.append({check, page});
            ++number;
            if (batch.size() == NumberBatch) flush();
        }
    } catch (const TolvarError&) {
        flush(); // the checks made ready before the failure are still printed
        throw;
    }
    flush();
    progress.Step(done);
    // A company whose numbers wait for the end of the job is finished when they are stored.
    if (!deferred) StoreNumbers(connection, settings.checkDate, {}, {companyNumber});
    progress.Finish();
    return result;
}

QString NumberingProblem(clsConnection& connection, int companyNumber, qint64 first) {
    if (first < 1 || first > LastCheckNumber)
        return QStringLiteral("The first check number of company %1 must be from 1 to %2: %3")
            .arg(companyNumber)
            .arg(LastCheckNumber)
            .arg(first);
    const qint64 count =
        Db::Scalar(
            connection.cn(),
            QStringLiteral("SELECT count(*) FROM prChecks c WHERE c.CompanyNumber = ? AND c.CheckGroup <> -1 "
                           "AND EXISTS (SELECT 1 FROM Employee e WHERE e.EmployeeNumber = c.EmployeeNumber)"),
            {companyNumber})
            .toLongLong();
    if (first + count - 1 > LastCheckNumber)
        return QStringLiteral("The %1 checks of company %2 numbered from %3 would run to %4, past %5, the "
                              "highest number the check form prints. Start from %6 at the most.")
            .arg(count)
            .arg(companyNumber)
            .arg(first)
            .arg(first + count - 1)
            .arg(LastCheckNumber)
            .arg(LastCheckNumber - count + 1);
    return QString();
}

std::optional<UsedRange> UsedNumbers(clsConnection& connection, int companyNumber, int first) {
    const QVariant last = Db::Scalar(
        connection.cn(),
        QStringLiteral("SELECT LastUsedCheck FROM Company WHERE CompanyNumber = ? ORDER BY rowid LIMIT 1"),
        {companyNumber});
    if (last.isNull() || first > last.toLongLong()) return std::nullopt;
    return UsedRange{first, int(qMin<qint64>(last.toLongLong(), LastCheckNumber))};
}

QString ReuseQuestion(const UsedRange& range) {
    return QStringLiteral("Check numbers %1 to %2 were used before. Number from %1 anyway?")
        .arg(range.first)
        .arg(range.last);
}

PrintOutcome PrintChecks(clsConnection& connection, ReportDevice& device, const QList<Choice>& choices,
                         Progress& progress, std::optional<int> guardedStep) {
    TV_PROC("pr5PrintChecks_Cmd_Click");
    DatabaseMaintenance::RefuseDamaged(connection); // no check numbers stored into a damaged file
    const RunLock lock(connection, Caption);
    // Under the lock the step cannot move: checks are printed only at the step the clerk was
    // asked about, never before the calculation or after the update.
    const int step = CycleControl::ReadCycleState(connection).step;
    if (guardedStep ? step != *guardedStep
                    : step < CycleControl::Step::Calculated || step > CycleControl::Step::FinalRegisterShown)
        throw TolvarError(
            ErrorNumber::Refused,
            QStringLiteral("Another program has changed the payroll cycle (now at step %1) since the "
                           "checks were asked for. Nothing was printed.")
                .arg(step));
    for (const Choice& choice : choices) {
        if (const QString problem = NumberingProblem(connection, choice.companyNumber, choice.firstCheck);
            !problem.isEmpty())
            throw TolvarError(ErrorNumber::Refused, problem + QStringLiteral(" Nothing was printed."));
        if (const auto used = UsedNumbers(connection, choice.companyNumber, choice.firstCheck);
            used && !choice.reuseNumbers)
            throw TolvarError(ErrorNumber::Refused, QStringLiteral("Company %1: %2 Nothing was printed.")
                                                        .arg(choice.companyNumber)
                                                        .arg(ReuseQuestion(*used)));
    }
    const Settings settings = LoadSettings(connection);
    const bool companyLine = WantsCompanyLine(device.DeviceName());
    std::unique_ptr<ReportSink> job = device.OpenJob(Caption);
    PrintOutcome outcome;
    int pages = 0;
    // Numbers of pages that stand only once the job has ended, and the companies they finish.
    struct Waiting {
        int companyNumber = 0;
        QList<NumberedCheck> checks;
        bool finished = false;
    };
    QList<Waiting> waiting;
    auto stopped = [&outcome](int companyNumber, const TolvarError& e) {
        ++outcome.failed;
        outcome.failures << Message{QStringLiteral("The checks of company %1 stopped printing; the checks "
                                                   "printed before keep their numbers.")
                                        .arg(companyNumber),
                                    Caption, e};
    };
    for (const Choice& choice : choices) {
        Waiting w{choice.companyNumber, {}, false};
        try {
            outcome.companies << PrintCompany(connection, settings, choice.companyNumber, choice.firstCheck,
                                              *job, companyLine, pages, progress, &w.checks);
            w.finished = true;
        } catch (const TolvarError& e) {
            stopped(choice.companyNumber, e);
        }
        if (!w.checks.isEmpty()) waiting << w;
    }
    job->EndDoc(); // raises when the pages cannot be delivered: then no waiting number is stored
    for (const Waiting& w : waiting) {
        try {
            StoreNumbers(connection, settings.checkDate, w.checks,
                         w.finished ? QList<int>{w.companyNumber} : QList<int>{});
        } catch (const TolvarError& e) {
            stopped(w.companyNumber, e);
            outcome.companies.removeIf(
                [&w](const CompanyResult& r) { return r.companyNumber == w.companyNumber; });
        }
    }
    return outcome;
}

} // namespace pr5PrintChecks
