/*
 * Builds a fixed-width ACH deposit file for the current payroll run, records it in AchFiles, and
 * marks each deposit row it covers with the file's number. Write runs these steps in order under a
 * RunLock: check the cycle step and that checks are numbered, ask about earlier files, read and
 * validate the deposits grouped by company, validate the companies, then build the records. The
 * records are a file header, then a header, entries and a control for each batch, then a file
 * control and fill records. The file row and the deposit marks are written in one UnitOfWork, and
 * the file is saved before that unit commits. Every refusal is a TolvarError numbered Refused that
 * Write returns as text in its Outcome; any other error escapes.
 */
#include "engine/cycle/AchFile.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/CycleControl.h"
#include "engine/cycle/RunLock.h"
#include "engine/database/DirectDeposit.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <map>

namespace AchFile {

namespace {
// The only characters a field may carry; FileText turns every other character, after upper-casing,
// into a blank.
const QString Allowed =
    QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"&'()*+,-./:;?=%~@[]{}\\|<>#$");

// A NULL column gives an empty string, so NULL and blank values fail the same emptiness checks.
QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}

// Pads with zeros and keeps only the last width digits, so Number(12345678, 7) gives "2345678"
// rather than an over-long field.
QString Number(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')).right(width);
}

// Rounds to cents, then divides the raw units by Scale/100 to get whole cents, so 1234.56 becomes
// 123456.
qint64 Cents(Money amount) {
    return amount.RoundCents().Raw() / (Money::Scale / 100);
}

// For example, 2026-03-06 gives "260306".
QString Yymmdd(const QDate& date) {
    return date.toString(QStringLiteral("yyMMdd"));
}

// The account number as the bank reads it: its digits and letters, blanks and hyphens left out.
QString AccountField(const QString& account) {
    QString out;
    for (const QChar c : account)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-')) out += c;
    // FileText then pads or cuts the result to 17 characters, so "12-34 56" becomes "123456"
    // followed by 11 blanks.
    return FileText(out, 17);
}

// Filled by LoadCompany, with companyId taken from the federal ID and destinationName taken from
// bankName when the row leaves them blank.
struct Company {
    int number = 0;
    QString name, routing, bankName, companyId, destinationName, account;
};

// Write sets code for every entry it builds; amount stays zero for a prenote.
struct Entry {
    int code = 22;
    QString routing; // 9 digits
    QString account;
    Money amount;
    QString id, name;
};

struct Batch {
    Company company;
    QList<Entry> entries;
};

// Refused is the number Write catches and turns into outcome.refusal; every other error number
// passes through Write.
[[noreturn]] void Refuse(const QString& why) {
    throw TolvarError(ErrorNumber::Refused, why);
}

// Debit wins over prenote. Account type "C" gives 22 for a credit, 23 for a prenote and 27 for a
// debit; "S" gives 32 for a credit and 33 for a prenote.
int TransactionCode(const QString& type, bool prenote, bool debit = false) {
    const int base = type == QLatin1String("S") ? 30 : 20;
    return base + (debit ? 7 : prenote ? 3 : 2);
}

// Write passes first name, blank, last name, so an employee with neither name shows as "Employee
// 7".
QString EmployeeLabel(int employee, const QString& name) {
    return name.trimmed().isEmpty() ? QStringLiteral("Employee %1").arg(employee)
                                    : QStringLiteral("Employee %1 (%2)").arg(employee).arg(name.trimmed());
}

QString CompanyLabel(const Company& c) {
    return c.name.isEmpty() ? QStringLiteral("Company %1").arg(c.number)
                            : QStringLiteral("Company %1 (%2)").arg(c.number).arg(c.name);
}

// Takes the first Company row by rowid. The fallbacks are applied before the checks, so a federal
// ID can stand in for a missing ACH company ID. Only a balanced file needs the company account,
// because the offsetting debit draws on it.
Company LoadCompany(clsConnection& connection, int number, bool balanced) {
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT Name, FederalID, BankRouting, BankName, AchCompanyId, "
                                "AchDestinationName, BankAccount FROM Company WHERE CompanyNumber = ? "
                                "ORDER BY rowid LIMIT 1"),
                 {number});
    Company c;
    c.number = number;
    if (!Db::Next(q))
        Refuse(QStringLiteral("Company %1 does not exist: its deposits cannot be sent.").arg(number));
    c.name = Trimmed(q.value(0));
    c.routing = Trimmed(q.value(2));
    c.bankName = Trimmed(q.value(3));
    c.companyId = Trimmed(q.value(4));
    // When DefaultAchCompanyId gives nothing, the check below refuses the company.
    if (c.companyId.isEmpty()) c.companyId = DirectDeposit::DefaultAchCompanyId(Trimmed(q.value(1)));
    c.destinationName = Trimmed(q.value(5));
    // Since bankName must not be empty, destinationName is never empty once the checks pass.
    if (c.destinationName.isEmpty()) c.destinationName = c.bankName;
    c.account = Trimmed(q.value(6));
    // Appended to every company refusal, since each of them is fixed in the same window.
    const QString where = QStringLiteral(" Enter it in the company window.");
    if (c.routing.isEmpty() || c.bankName.isEmpty())
        Refuse(CompanyLabel(c) +
               QStringLiteral(" has no bank details: its bank routing number and bank name "
                              "are needed.") +
               where);
    if (const QString p = DirectDeposit::RoutingProblem(c.routing); !p.isEmpty())
        Refuse(CompanyLabel(c) + QStringLiteral(": ") + p + QLatin1Char('.') + where);
    if (c.companyId.isEmpty())
        Refuse(CompanyLabel(c) +
               QStringLiteral(" has no ACH company identification and no federal ID to make "
                              "one from.") +
               where);
    if (balanced) {
        if (c.account.isEmpty())
            Refuse(CompanyLabel(c) +
                   QStringLiteral(" has no bank account number for the offsetting debit of a "
                                  "balanced file.") +
                   where);
        if (const QString p = DirectDeposit::AccountNumberProblem(c.account); !p.isEmpty())
            Refuse(CompanyLabel(c) + QStringLiteral(": ") + p + QLatin1Char('.') + where);
    }
    return c;
}

// Refuses a run whose computer checks are not all numbered (printed).
void RefuseUnnumbered(clsConnection& connection) {
    // Allowed only from ChecksPrinted up to, but not including, FilesUpdated; past that point the
    // deposits have already been posted.
    const int step = CycleControl::ReadCycleState(connection).step;
    if (step < CycleControl::Step::ChecksPrinted || step >= CycleControl::Step::FilesUpdated)
        Refuse(
            step >= CycleControl::Step::FilesUpdated
                ? QStringLiteral("The run has been posted: its deposits went into the history. Start a new "
                                 "payroll cycle.")
                : QStringLiteral("The checks of the run are not numbered yet: print the checks first."));
    // Counts checks outside CheckGroup -1 whose number is NULL or zero, and reports only the
    // lowest such company with its count.
    QSqlQuery q = Db::Exec(
        connection.cn(), QStringLiteral("SELECT CompanyNumber, count(*) FROM prChecks WHERE CheckGroup <> -1 "
                                        "AND coalesce(CheckNumber, 0) = 0 GROUP BY CompanyNumber ORDER BY 1 "
                                        "LIMIT 1"));
    if (Db::Next(q))
        Refuse(QStringLiteral("Company %1 has %2 checks that are not numbered yet: print them first.")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toInt()));
}

// An employee whose fixed amounts are more than every check of the run: the deposits would
// always be cut.
void RefuseFixedBeyondEveryCheck(clsConnection& connection) {
    // Sums each employee's non-prenote fixed amounts and compares the total with that employee's
    // largest Net. Employees whose largest net is zero or less are skipped, and only the lowest
    // employee number is reported.
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral(
            "SELECT d.EmployeeNumber, d.fixed, c.largest, e.FirstName, e.LastName FROM "
            "(SELECT EmployeeNumber, sum(Amount) AS fixed FROM DirectDeposit WHERE coalesce(Prenote, 0) "
            "= 0 GROUP BY EmployeeNumber) d JOIN (SELECT EmployeeNumber, max(Net) AS largest FROM "
            "prChecks WHERE CheckGroup <> -1 GROUP BY EmployeeNumber) c ON c.EmployeeNumber = "
            "d.EmployeeNumber LEFT JOIN Employee e ON e.EmployeeNumber = d.EmployeeNumber "
            "WHERE d.fixed > c.largest AND c.largest > 0 ORDER BY d.EmployeeNumber LIMIT 1"));
    if (Db::Next(q))
        Refuse(
            EmployeeLabel(q.value(0).toInt(), Trimmed(q.value(3)) + QLatin1Char(' ') + Trimmed(q.value(4))) +
            QStringLiteral(": the fixed deposit amounts (%1) exceed every check of the run (the largest net "
                           "pay is %2). Lower the amounts in Employee Maintenance.")
                .arg(Money::FromStored(q.value(1)).ToString(), Money::FromStored(q.value(2)).ToString()));
}

// The count of files already recorded for the day picks the character: 0 gives "A", 26 gives "0",
// and at 36 the file is refused.
QString Modifier(clsConnection& connection, const QDate& day) {
    const int made =
        Db::Scalar(connection.cn(), QStringLiteral("SELECT count(*) FROM AchFiles WHERE CreatedOn = ?"),
                   {day.toString(Qt::ISODate)})
            .toInt();
    static const QString Modifiers = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    if (made >= Modifiers.size())
        Refuse(QStringLiteral("%1 files were made today already, as many as a bank takes in one day.")
                   .arg(Modifiers.size()));
    return Modifiers.mid(made, 1);
}

struct Run {
    QDate period, checkDate;
};
// Both dates stay invalid when Control has no row.
Run ReadRun(clsConnection& connection) {
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT PeriodEndingDate, CheckDate FROM Control ORDER BY rowid LIMIT 1"));
    Run run;
    if (Db::Next(q)) {
        run.period = Lathmere::ToDate(q.value(0));
        run.checkDate = Lathmere::ToDate(q.value(1));
    }
    return run;
}
} // namespace

// Decomposes each character and drops its non-spacing marks, so "é" becomes "E" before the
// allowed-character test. For example, FileText("Zoë", 5) gives "ZOE" and two blanks.
QString FileText(const QString& text, int width) {
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        const QChar u = c.toUpper();
        out += Allowed.contains(u) ? u : QLatin1Char(' ');
        // Stops once width characters are taken; leftJustified then pads shorter text with blanks.
        if (out.size() == width) break;
    }
    return out.leftJustified(width, QLatin1Char(' '), true);
}

// IS NOT DISTINCT FROM matches NULL to NULL, so a run with no dates still finds its earlier
// undated files. Ordering by FileNumber puts the newest file last.
QList<Earlier> MadeBefore(clsConnection& connection) {
    const Run run = ReadRun(connection);
    QList<Earlier> list;
    QSqlQuery q = Db::Exec(
        connection.cn(),
        QStringLiteral(
            "SELECT CAST(CreatedAt AS TEXT), Modifier, FileName FROM AchFiles WHERE PeriodEndingDate "
            "IS NOT DISTINCT FROM ? AND CheckDate IS NOT DISTINCT FROM ? ORDER BY FileNumber"),
        {run.period.isValid() ? QVariant(run.period.toString(Qt::ISODate)) : QVariant(),
         run.checkDate.isValid() ? QVariant(run.checkDate.toString(Qt::ISODate)) : QVariant()});
    while (Db::Next(q))
        list << Earlier{Trimmed(q.value(0)), Trimmed(q.value(1)), Trimmed(q.value(2))};
    return list;
}

// Names only the newest earlier file; an empty list gives an empty question.
QString AgainQuestion(const QList<Earlier>& earlier) {
    if (earlier.isEmpty()) return QString();
    const Earlier& last = earlier.last();
    return QStringLiteral(
               "A direct deposit file was made for this run on %1 (file ID %2, %3). The bank must not "
               "receive the deposits twice. Make the file again?")
        .arg(last.createdAt, last.modifier, last.fileName);
}

Outcome Write(clsConnection& connection, const QString& path, const Options& options) {
    TV_PROC("AchFile_Write");
    // Built outside the try block, so an error the lock raises is not turned into a refusal.
    const RunLock lock(connection, Caption);
    Outcome outcome;
    try {
        RefuseUnnumbered(connection);
        const Run run = ReadRun(connection);
        // Returns before anything is written; a call with options.again set skips this check and
        // makes a new file.
        if (!options.again && !MadeBefore(connection).isEmpty()) {
            outcome.madeBefore = true;
            outcome.refusal = AgainQuestion(MadeBefore(connection));
            return outcome;
        }
        const QDate effective = options.effectiveDate.isValid() ? options.effectiveDate : run.checkDate;
        if (!effective.isValid())
            Refuse(QStringLiteral("The run has no check date to take as the effective date."));

        // The deposits of the run's numbered checks, company by company.
        std::map<int, Batch> batches;
        // Holds every deposit row read, including repeat prenotes that add no entry, so all of
        // them are marked with the file number.
        QList<qlonglong> rows;
        // The key is employee, routing, account and type; a second prenote to the same account
        // from another check is dropped.
        QSet<QString> prenotes; // one test entry per account, however many checks
        {
            // A deposit joins only the check with the same employee, company, department, group
            // and number, so deposits of unnumbered or missing checks are left out. The sort order
            // fixes the order of entries and their trace numbers.
            QSqlQuery q = Db::Exec(
                connection.cn(),
                QStringLiteral(
                    "SELECT d.rowid, d.EmployeeNumber, d.CompanyNumber, d.RoutingNumber, d.AccountNumber, "
                    "d.AccountType, d.Amount, d.Prenote, e.EmployeeID, e.FirstName, e.LastName FROM "
                    "prDeposits d "
                    "JOIN prChecks c ON c.EmployeeNumber = d.EmployeeNumber AND c.CompanyNumber IS NOT "
                    "DISTINCT FROM "
                    "d.CompanyNumber "
                    "AND c.DepartmentNumber IS NOT DISTINCT FROM d.DepartmentNumber AND c.CheckGroup = "
                    "d.CheckGroup AND "
                    "c.CheckNumber = d.CheckNumber LEFT JOIN Employee e ON e.EmployeeNumber = "
                    "d.EmployeeNumber "
                    "ORDER BY d.CompanyNumber NULLS FIRST, d.EmployeeNumber, d.CheckNumber NULLS FIRST, "
                    "d.Sequence NULLS FIRST, d.rowid"));
            while (Db::Next(q)) {
                const int employee = q.value(1).toInt();
                const QString name = Trimmed(q.value(9)) + QLatin1Char(' ') + Trimmed(q.value(10));
                Entry e;
                e.routing = Trimmed(q.value(3));
                e.account = Trimmed(q.value(4));
                const QString type = Trimmed(q.value(5));
                const bool prenote = q.value(7).toInt() != 0;
                // A single bad routing number, account number or account type refuses the whole
                // file.
                if (QString p = DirectDeposit::RoutingProblem(e.routing); !p.isEmpty())
                    Refuse(EmployeeLabel(employee, name) + QStringLiteral(": ") + p + QLatin1Char('.'));
                if (QString p = DirectDeposit::AccountNumberProblem(e.account); !p.isEmpty())
                    Refuse(EmployeeLabel(employee, name) + QStringLiteral(": ") + p + QLatin1Char('.'));
                if (type != QLatin1String("C") && type != QLatin1String("S"))
                    Refuse(EmployeeLabel(employee, name) +
                           QStringLiteral(": the account type must be C or S, not \"%1\".").arg(type));
                rows << q.value(0).toLongLong();
                if (prenote) {
                    const QString key =
                        QStringLiteral("%1|%2|%3|%4").arg(employee).arg(e.routing, e.account, type);
                    if (prenotes.contains(key)) continue;
                    prenotes.insert(key);
                }
                e.code = TransactionCode(type, prenote);
                e.amount = prenote ? Money() : Money::FromStored(q.value(6));
                // An employee with a blank EmployeeID is identified by the employee number.
                e.id = Trimmed(q.value(8)).isEmpty() ? QString::number(employee) : Trimmed(q.value(8));
                e.name = name.trimmed();
                // A NULL company number reads as 0, so those deposits form batch 0, which
                // LoadCompany refuses unless company 0 exists.
                batches[q.value(2).toInt()].entries << e;
            }
        }
        if (batches.empty())
            Refuse(QStringLiteral("The run has no direct deposits: no employee of its printed "
                                  "checks has a bank account."));
        // Runs after the empty check, so a run with no deposits is reported as such first.
        RefuseFixedBeyondEveryCheck(connection);
        QString bank;
        // std::map walks companies in ascending number, and every company must share the first
        // company's routing number.
        for (auto& [number, batch] : batches) {
            batch.company = LoadCompany(connection, number, options.balanced);
            if (bank.isEmpty()) bank = batch.company.routing;
            if (batch.company.routing != bank)
                Refuse(CompanyLabel(batch.company) +
                       QStringLiteral(
                           " banks with %1, the companies before it with %2: a file goes to one bank.")
                           .arg(batch.company.routing, bank));
        }

        const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
        outcome.modifier = Modifier(connection, now.date());
        // The lowest company number supplies the file header's routing, identification and names.
        const Company& first = batches.begin()->second.company;

        // The records.
        QStringList records;
        // The company identification is cleaned and then right-justified in 10 characters. The
        // header's length, like every record's, is checked against RecordLength below.
        records << QStringLiteral("101") + QLatin1Char(' ') + first.routing +
                       FileText(first.companyId, 10).trimmed().rightJustified(10) + Yymmdd(now.date()) +
                       now.toString(QStringLiteral("HHmm")) + outcome.modifier + QStringLiteral("094") +
                       QString::number(BlockingFactor) + QStringLiteral("1") +
                       FileText(first.destinationName, 23) + FileText(first.name, 23) +
                       FileText(QString(), 8);
        qint64 fileHash = 0;
        // Trace numbers run on across batches, so no two entries in the file share one;
        // batchNumber starts at 1.
        int trace = 0;
        int batchNumber = 0;
        for (auto& [number, batch] : batches) {
            const Company& c = batch.company;
            ++batchNumber;
            Money credits, debits;
            // Taken before any offset entry is added; prenotes add zero.
            for (const Entry& e : batch.entries)
                credits += e.amount;
            // The offset debits the company account by the batch's credits, so debits equal
            // credits. It counts as an entry and as part of the hash; an unbalanced file keeps
            // debits at zero.
            if (options.balanced) {
                Entry offset;
                offset.code = TransactionCode(QStringLiteral("C"), false, true);
                offset.routing = c.routing;
                offset.account = c.account;
                offset.amount = credits;
                offset.id = c.companyId;
                offset.name = c.name;
                batch.entries << offset;
                debits = credits;
            }
            const QString serviceClass = options.balanced ? QStringLiteral("200") : QStringLiteral("220");
            // The company routing's first 8 characters go into the batch header, each entry's
            // trace and the batch control.
            const QString odfi = c.routing.left(8);
            // The first date is the check date, falling back to the effective date when the run
            // has none.
            records << QStringLiteral("5") + serviceClass + FileText(c.name, 16) + FileText(QString(), 20) +
                           FileText(c.companyId, 10) + QStringLiteral("PPD") +
                           FileText(QStringLiteral("PAYROLL"), 10) +
                           Yymmdd(run.checkDate.isValid() ? run.checkDate : effective) + Yymmdd(effective) +
                           QStringLiteral("   1") + odfi + Number(batchNumber, 7);
            qint64 hash = 0;
            for (const Entry& e : batch.entries) {
                // Adds the first 8 digits of each routing number, so "123456789" contributes
                // 12345678.
                hash += e.routing.left(8).toLongLong();
                records << QStringLiteral("6") + Number(e.code, 2) + e.routing.left(8) + e.routing.mid(8, 1) +
                               AccountField(e.account) + Number(Cents(e.amount), 10) + FileText(e.id, 15) +
                               FileText(e.name, 22) + QStringLiteral("  0") + odfi + Number(++trace, 7);
            }
            // The modulo keeps the last 10 digits, so a hash of 12345678901 is written as
            // 2345678901.
            records << QStringLiteral("8") + serviceClass + Number(batch.entries.size(), 6) +
                           Number(hash % 10000000000LL, 10) + Number(Cents(debits), 12) +
                           Number(Cents(credits), 12) + FileText(c.companyId, 10) +
                           QString(25, QLatin1Char(' ')) + odfi + Number(batchNumber, 7);
            fileHash += hash;
            outcome.entries += int(batch.entries.size());
            outcome.credits += credits;
            outcome.debits += debits;
        }
        outcome.batches = batchNumber;
        // Counts the file control before it exists; with a factor of 10, 23 records plus the
        // control make 24, which rounds up to 3 blocks.
        const int withControl = int(records.size()) + 1;
        outcome.blocks = (withControl + BlockingFactor - 1) / BlockingFactor;
        records << QStringLiteral("9") + Number(outcome.batches, 6) + Number(outcome.blocks, 6) +
                       Number(outcome.entries, 8) + Number(fileHash % 10000000000LL, 10) +
                       Number(Cents(outcome.debits), 12) + Number(Cents(outcome.credits), 12) +
                       QString(39, QLatin1Char(' '));
        // Fill records of '9' bring the count up to a multiple of BlockingFactor, for example from
        // 24 to 30.
        while (records.size() % BlockingFactor != 0)
            records << QString(RecordLength, QLatin1Char('9'));
        // Raised as Refused before the unit begins, so a wrong-length record is reported and
        // nothing is recorded or saved.
        for (const QString& r : records)
            if (r.size() != RecordLength)
                throw TolvarError(ErrorNumber::Refused,
                                  QStringLiteral("A record of the file came out %1 characters long: %2")
                                      .arg(r.size())
                                      .arg(r));

        // Written under a passing name; it takes its name when the run's deposits are marked sent.
        UnitOfWork unit(connection);
        // RETURNING gives the new FileNumber. The path is stored as an absolute path, and the
        // totals are stored as Money's stored values.
        QSqlQuery insert = Db::Exec(
            connection.cn(),
            QStringLiteral(
                "INSERT INTO AchFiles (CreatedOn, CreatedAt, Modifier, PeriodEndingDate, CheckDate, "
                "EffectiveDate, Entries, Credits, Debits, FileName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                "RETURNING FileNumber"),
            {now.date().toString(Qt::ISODate), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             outcome.modifier, run.period.isValid() ? QVariant(run.period.toString(Qt::ISODate)) : QVariant(),
             run.checkDate.isValid() ? QVariant(run.checkDate.toString(Qt::ISODate)) : QVariant(),
             effective.toString(Qt::ISODate), outcome.entries, outcome.credits.ToStored(),
             outcome.debits.ToStored(), QFileInfo(path).absoluteFilePath()});
        // Without a returned row the deposits are marked with 0.
        const qlonglong file = Db::Next(insert) ? insert.value(0).toLongLong() : 0;
        // Ends the insert's read before the mark statement runs on the same connection.
        insert.finish();
        Db::Statement mark(connection, QStringLiteral("UPDATE prDeposits SET AchFile = ? WHERE rowid = ?"));
        for (qlonglong row : rows)
            Db::Run(mark, {file, row});
        // QSaveFile replaces path only on commit(), so a failure partway through leaves any
        // existing file unchanged.
        QSaveFile out(path);
        if (!PrivateFiles::OpenToWrite(out, QIODevice::WriteOnly))
            throw TolvarError(ErrorNumber::CannotOpen,
                              QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
        // Every record, the last included, ends with CR LF.
        const QByteArray bytes = (records.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        // A short write or a failed commit raises CannotOpen, which Write does not catch; leaving
        // the scope rolls the unit back, undoing the insert and the marks.
        if (out.write(bytes) != bytes.size() || !out.commit())
            throw TolvarError(ErrorNumber::CannotOpen,
                              QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
        // Runs only after the file is saved, so the recorded file and marked deposits exist only
        // when the file was written.
        unit.Commit();
        outcome.written = true;
    } catch (const TolvarError& e) {
        // Only refusals become outcome text; any other error is raised again unchanged.
        if (e.Number() != ErrorNumber::Refused) throw;
        outcome.refusal = e.Description() + QStringLiteral(" No file was written.");
    }
    return outcome;
}

// For example, "1 batch, 3 entries, credits …, 1 block". Debits appear only when they are nonzero,
// that is, for a balanced file.
QString Summary(const Outcome& outcome) {
    const auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString text = count(outcome.batches, "batch", "batches") + QStringLiteral(", ") +
                   count(outcome.entries, "entry", "entries") + QStringLiteral(", credits ") +
                   outcome.credits.ToString();
    if (!outcome.debits.IsZero()) text += QStringLiteral(", debits ") + outcome.debits.ToString();
    return text + QStringLiteral(", ") + count(outcome.blocks, "block", "blocks");
}

} // namespace AchFile
