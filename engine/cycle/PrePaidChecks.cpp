/*
 * Keeps pre-paid checks, which are the prChecks and prAdjustments rows marked with CheckGroup -1,
 * and lets them be listed, loaded, checked, saved, deleted and imported from CSV. Save first runs
 * Refusal, which calls ValueProblem, and throws a refusal instead of writing. Otherwise it deletes
 * an edited check's original key inside the same UnitOfWork, inserts the check, copies each
 * adjustment from the employee's standing adjustment and stores MedicareWages. Import reads a
 * checks file row by row through RowReader and Fields and saves each row with Save. It then
 * attaches the optional adjustments file to the checks it just added, found by rowids above the
 * maximum taken at the start. NetDifference and ComputedNet only produce warnings; Save does not
 * call them.
 */
#include "engine/cycle/PrePaidChecks.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/AdjustmentCalculation.h"
#include "engine/cycle/TaxComputation.h"
#include "engine/database/CsvTransfer.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace PrePaidChecks {

// The six withholding columns, in the order of Check::withholding; AmountColumns, Save,
// FromStoredRow, Import and ValueProblem all walk this array in step with that member.
const std::array<const char*, 6> WithholdingColumns{"TaxFederal", "TaxState",  "TaxLocal",
                                                    "FICAMed",    "FICAOASDI", "StateDisability"};

namespace {
// A null value gives an empty string rather than the text of a null.
QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}

// The amount columns in the one order that Load reads back by position and Save fills: hours,
// gross, withholding, then Net, joined with commas for a SELECT or INSERT column list.
QString AmountColumns() {
    QStringList cols;
    cols << PayColumns::HoursColumns() << PayColumns::GrossColumns();
    for (const char* c : WithholdingColumns)
        cols << QLatin1String(c);
    cols << QStringLiteral("Net");
    return cols.join(QStringLiteral(", "));
}

// Every refusal becomes a TolvarError with ErrorNumber::Refused, so callers can tell rejected
// input from other errors; it never returns.
[[noreturn]] void Refuse(const QString& text) {
    throw TolvarError(ErrorNumber::Refused, text);
}
} // namespace

// Returns every pre-paid check ordered by check number, those without one first, then by insertion
// order; each row's key is what Load and Delete take.
QList<ListRow> List(clsConnection& connection) {
    TV_PROC("frmPrePaids_GetPrePaids");
    // A check whose employee was removed is still listed, so it can be seen and deleted.
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT c.EmployeeNumber, c.CheckNumber, c.CheckDate, c.Net, e.LastName, "
                                "e.FirstName, e.EmployeeNumber FROM prChecks c LEFT JOIN Employee e ON "
                                "e.EmployeeNumber = c.EmployeeNumber WHERE c.CheckGroup = -1 "
                                "ORDER BY c.CheckNumber NULLS FIRST, c.rowid"));
    QList<ListRow> rows;
    while (Db::Next(q)) {
        ListRow r;
        r.key = {q.value(0).toInt(), q.value(1).toLongLong()};
        r.checkDate = Lathmere::ToDate(q.value(2));
        r.dateText = Lathmere::DateConvert(q.value(2));
        r.net = Money::FromStored(q.value(3));
        // Column 6 is the joined employee's number, null only when no Employee row matched, so a
        // removed employee leaves the name empty instead of reading ", ".
        if (!q.value(6).isNull())
            r.employeeName = Trimmed(q.value(4)) + QStringLiteral(", ") + Trimmed(q.value(5));
        rows << r;
    }
    // The loop also ends on a failed fetch, so the query error is raised rather than returning a
    // short list.
    if (q.lastError().isValid()) Db::Raise(q);
    return rows;
}

// Reads one pre-paid check with its adjustments, or nothing when the key matches no pre-paid row;
// when several rows share the key, the earliest inserted wins.
std::optional<Check> Load(clsConnection& connection, const Key& key) {
    TV_PROC("frmPrePaid_Form_Activate");
    const QSqlDatabase db = connection.cn();
    QSqlQuery q =
        Db::Exec(db,
                 QStringLiteral("SELECT EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, "
                                "CheckDate, %1 FROM prChecks WHERE EmployeeNumber = ? AND CheckNumber = ? "
                                "AND CheckGroup = -1 ORDER BY rowid LIMIT 1")
                     .arg(AmountColumns()),
                 {key.employee, key.checkNumber});
    if (!Db::Next(q)) return std::nullopt;
    Check c;
    c.employee = q.value(0).toInt();
    // A null company leaves the optional empty so that Refusal later asks for one; the department
    // is kept as the raw value, null included.
    if (!q.value(1).isNull()) c.company = q.value(1).toInt();
    c.department = q.value(2);
    c.checkNumber = q.value(3).toLongLong();
    c.checkDate = Lathmere::ToDate(q.value(4));
    // Columns 0 to 4 are the fixed ones; from 5 on, values come in AmountColumns' order, so the
    // three loops must walk hours, gross and withholding in that sequence, leaving i on Net.
    int i = 5;
    for (Hours& h : c.hours)
        h = Hours::FromStored(q.value(i++));
    for (Money& m : c.gross)
        m = Money::FromStored(q.value(i++));
    for (Money& m : c.withholding)
        m = Money::FromStored(q.value(i++));
    c.net = Money::FromStored(q.value(i));
    QSqlQuery a =
        Db::Exec(db,
                 QStringLiteral("SELECT AdjustmentNumber, Amount FROM prAdjustments WHERE EmployeeNumber = ? "
                                "AND CheckNumber = ? AND CheckGroup = -1 ORDER BY rowid"),
                 {key.employee, key.checkNumber});
    // Adjustments keep their insertion order, which is the order in which Save added them.
    while (Db::Next(a))
        c.adjustments.append({a.value(0).toInt(), Money::FromStored(a.value(1))});
    return c;
}

namespace {
// Why an amount does not fit an entry field of the window, or "".
QString AmountProblem(const QString& name, const Money& amount) {
    // A raw value that is not a multiple of 100 carries digits beyond the field's AmountDecimals
    // places, so it is refused rather than rounded.
    if (amount.Raw() % 100 != 0)
        return QStringLiteral("%1 %2 has more than %3 decimals.")
            .arg(name, amount.ToPlainString())
            .arg(AmountDecimals);
    // The width test uses the formatted text, so any value that prints wider than AmountWidth is
    // refused.
    if (amount.ToString().size() > AmountWidth)
        return QStringLiteral("%1 %2 is longer than the field's %3 characters (at most 999999.99).")
            .arg(name, amount.ToString())
            .arg(AmountWidth);
    return QString();
}

QString HoursProblem(const QString& name, Hours hours) {
    // The raw value must be a whole multiple of one thousandth of Hours::Scale; anything finer
    // could not be shown in the HoursDecimals-place field.
    if (hours.Raw() % (Hours::Scale / 1000) != 0)
        return QStringLiteral("%1 %2 has more than %3 decimals.")
            .arg(name, hours.ToPlainString())
            .arg(HoursDecimals);
    if (hours.ToString().size() > HoursWidth)
        return QStringLiteral("%1 %2 is longer than the field's %3 characters (at most 999.999).")
            .arg(name, hours.ToString())
            .arg(HoursWidth);
    return QString();
}
} // namespace

// Returns the first value that would not fit the window's fields, checked as check number, hours,
// gross, withholding, net, then adjustments, or an empty string when all fit. An unset check
// number is skipped here because Refusal reports it as missing.
QString ValueProblem(const Check& check) {
    if (check.checkNumber && *check.checkNumber > MaxCheckNumber)
        return QStringLiteral("Check number %1 has more than the 6 digits of a check number.")
            .arg(*check.checkNumber);
    for (std::size_t i = 0; i < check.hours.size(); ++i)
        if (const QString p = HoursProblem(QLatin1String(PayColumns::All[i].hours), check.hours[i]);
            !p.isEmpty())
            return p;
    for (std::size_t i = 0; i < check.gross.size(); ++i)
        if (const QString p = AmountProblem(QLatin1String(PayColumns::All[i].gross), check.gross[i]);
            !p.isEmpty())
            return p;
    for (std::size_t i = 0; i < check.withholding.size(); ++i)
        if (const QString p = AmountProblem(QLatin1String(WithholdingColumns[i]), check.withholding[i]);
            !p.isEmpty())
            return p;
    if (const QString p = AmountProblem(QStringLiteral("Net"), check.net); !p.isEmpty()) return p;
    for (const AdjustmentLine& a : check.adjustments)
        if (const QString p = AmountProblem(
                QStringLiteral("The amount of adjustment %1").arg(a.adjustmentNumber), a.amount);
            !p.isEmpty())
            return p;
    return QString();
}

// Returns why the check cannot be saved, or an empty string; original is the key the check had
// before editing and is absent for a new check.
QString Refusal(clsConnection& connection, const Check& check, const std::optional<Key>& original) {
    TV_PROC("frmPrePaid_Refusal");
    QStringList missing;
    if (!check.employee) missing << QStringLiteral("an employee");
    if (!check.company) missing << QStringLiteral("a company");
    if (!check.checkNumber || *check.checkNumber < 1) missing << QStringLiteral("a check number");
    // The missing items are joined as prose: with only the employee missing it reads "without an
    // employee"; with all three, "without an employee, a company and a check number".
    if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        return QStringLiteral("The check cannot be saved without %1.")
            .arg(missing.isEmpty() ? last
                                   : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }
    if (const QString problem = ValueProblem(check); !problem.isEmpty()) return problem;
    const QSqlDatabase db = connection.cn();
    // Db::Scalar gives an invalid QVariant when no row is found, so the existence tests check
    // isValid rather than the value.
    if (!Db::Scalar(db, QStringLiteral("SELECT 1 FROM Employee WHERE EmployeeNumber = ?"), {*check.employee})
             .isValid())
        return QStringLiteral("Employee %1 does not exist.").arg(*check.employee);
    if (!Db::Scalar(db, QStringLiteral("SELECT 1 FROM Company WHERE CompanyNumber = ?"), {*check.company})
             .isValid())
        return QStringLiteral("Company %1 does not exist.").arg(*check.company);
    // The original's own pre-paid row is left out of the duplicate search, so re-saving an edited
    // check under its unchanged key is no clash; a new check puts the placeholder key {-1, -1}
    // into that exclusion.
    const Key self = original.value_or(Key{-1, -1});
    const QVariant group = Db::Scalar(
        db,
        QStringLiteral("SELECT CheckGroup FROM prChecks WHERE EmployeeNumber = ? AND CheckNumber = ? "
                       "AND NOT (CheckGroup = -1 AND EmployeeNumber = ? AND CheckNumber = ?) LIMIT 1"),
        {*check.employee, *check.checkNumber, self.employee, self.checkNumber});
    QString where;
    // A clash in prChecks is named by its CheckGroup: -1 is another pre-paid check and any other
    // group is a check of the current run. CheckHistory is searched only when prChecks has none.
    if (group.isValid())
        where = group.toInt() == -1 ? QStringLiteral("another pre-paid check")
                                    : QStringLiteral("a check of the current payroll run");
    else if (Db::Scalar(
                 db,
                 QStringLiteral("SELECT 1 FROM CheckHistory WHERE EmployeeNumber = ? AND CheckNumber = ?"),
                 {*check.employee, *check.checkNumber})
                 .isValid())
        where = QStringLiteral("a check in the check history");
    if (!where.isEmpty())
        return QStringLiteral(
                   "Check number %1 is already used by %2 of this employee; each check of an employee "
                   "needs its own number.")
            .arg(*check.checkNumber)
            .arg(where);
    return QString();
}

// Gross minus withholding minus adjustments: gross of 500.00 and 300.00, withholding of 120.00 and
// one adjustment of 30.00 give 650.00.
Money ComputedNet(const Check& check) {
    Money net;
    for (const Money& m : check.gross)
        net += m;
    for (const Money& m : check.withholding)
        net -= m;
    for (const AdjustmentLine& a : check.adjustments)
        net -= a.amount;
    return net;
}

// Returns a warning text only when the stored net differs from ComputedNet; equal amounts give an
// empty string.
QString NetDifference(const Check& check) {
    const Money computed = ComputedNet(check);
    if (computed == check.net) return QString();
    return QStringLiteral("The net pay %1 differs from gross minus withholding minus adjustments (%2).")
        .arg(check.net.ToString(), computed.ToString());
}

// The type of the employee's standing adjustment with that number, taken from its first row, or
// nothing when the employee has none.
std::optional<int> StandingType(clsConnection& connection, int employee, int adjustmentNumber) {
    const QVariant type =
        Db::Scalar(connection.cn(),
                   QStringLiteral("SELECT AdjustmentType FROM Adjustments WHERE EmployeeNumber = ? "
                                  "AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1"),
                   {employee, adjustmentNumber});
    if (!type.isValid()) return std::nullopt;
    return type.toInt();
}

namespace {
// Adds one adjustment of the pre-paid check key, copied from the employee's standing adjustment;
// returns its effect on the check's FICA wages, or nothing when the employee has no such
// standing adjustment (then nothing is added).
std::optional<Money> AddAdjustment(clsConnection& connection, const Key& key, const AdjustmentLine& a) {
    const QSqlDatabase db = connection.cn();
    QSqlQuery standing =
        Db::Exec(db,
                 QStringLiteral("SELECT AdjustmentType, TaxCode, Balance, OneTime FROM Adjustments WHERE "
                                "EmployeeNumber = ? AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1"),
                 {key.employee, a.adjustmentNumber});
    // An unknown adjustment number is no error here: Save then drops the line silently, while
    // Import turns the empty result into a refusal.
    if (!Db::Next(standing)) return std::nullopt;
    // A standing adjustment without a balance or one-time flag gives the run's line 0.
    const auto orZero = [&standing](int column) {
        return standing.value(column).isNull() ? QVariant(qlonglong(0)) : standing.value(column);
    };
    // The row is built before finish, which discards the query's current row. The check's own
    // amount replaces the standing one, while type, code, balance and one-time flag are copied.
    const QVariantList row{key.employee,        a.adjustmentNumber, standing.value(0), standing.value(1),
                           a.amount.ToStored(), orZero(2),          orZero(3),         key.checkNumber};
    // The effect on the FICA base comes from the standing adjustment's tax code and this line's
    // amount.
    const Money effect =
        TolvarGlobal::TaxBaseEffect(standing.value(1).toInt(), a.amount, TolvarGlobal::TaxBase::Fica);
    // Releases the SELECT before the INSERT runs on the same connection.
    standing.finish();
    Db::Exec(
        db,
        QStringLiteral("INSERT INTO prAdjustments (EmployeeNumber, AdjustmentNumber, Type, Code, Amount, "
                       "Balance, OneTime, CheckNumber, CheckGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, -1)"),
        row);
    return effect;
}

// Reads the employee's TaxableCode, converts its trimmed text with NumberText::Val and asks
// pr4PayCalc::TakesFica; an unknown employee yields an empty code.
bool PaysFica(clsConnection& connection, int employee) {
    const QString taxableCode = Trimmed(Db::Scalar(
        connection.cn(),
        QStringLiteral("SELECT TaxableCode FROM Employee WHERE EmployeeNumber = ? ORDER BY rowid LIMIT 1"),
        {employee}));
    return pr4PayCalc::TakesFica(int(NumberText::Val(taxableCode)));
}
} // namespace

// Writes the check and its adjustments and returns the key it is stored under, which differs from
// original when the employee or check number was edited. When Refusal objects, it throws with that
// text and writes nothing.
Key Save(clsConnection& connection, const Check& check, const std::optional<Key>& original) {
    TV_PROC("frmPrePaid_Cmd_Click");
    const QString refusal = Refusal(connection, check, original);
    if (!refusal.isEmpty()) Refuse(refusal);
    const QSqlDatabase db = connection.cn();
    const Key key{*check.employee, *check.checkNumber};
    UnitOfWork unit(connection);
    // The original rows are removed inside the same unit before the insert, so a check saved under
    // its unchanged key does not end up stored twice.
    if (original) Delete(connection, *original);
    QVariantList values{key.employee, *check.company, check.department, key.checkNumber,
                        check.checkDate.isValid() ? QVariant(check.checkDate.toString(Qt::ISODate))
                                                  : QVariant()};
    for (const Hours& h : check.hours)
        values << h.ToStored();
    for (const Money& m : check.gross)
        values << m.ToStored();
    for (const Money& m : check.withholding)
        values << m.ToStored();
    values << check.net.ToStored();
    // One placeholder per value keeps the VALUES list as long as the column list: five fixed
    // columns plus every amount column.
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    Db::Exec(
        db,
        QStringLiteral("INSERT INTO prChecks (EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, "
                       "CheckDate, %1, CheckGroup) VALUES (%2, -1)")
            .arg(AmountColumns(), marks.join(QStringLiteral(", "))),
        values);
    // The check's Medicare wages as the calculation counts them: its taxable pay with the FICA
    // effect of its adjustments, for an employee who pays FICA.
    Money ficaAdjustment;
    // Adjustments are written after the check row; a line whose number has no standing adjustment
    // for this employee is dropped and adds nothing to the FICA effect.
    for (const AdjustmentLine& a : check.adjustments)
        if (const auto effect = AddAdjustment(connection, key, a)) ficaAdjustment += *effect;
    const Money medicareWages = check.MedicareWages(ficaAdjustment, PaysFica(connection, key.employee));
    // MedicareWages is set by a separate UPDATE because it needs the effects gathered while the
    // adjustments were inserted.
    Db::Exec(
        db,
        QStringLiteral("UPDATE prChecks SET MedicareWages = ? WHERE EmployeeNumber = ? AND CheckNumber = ? "
                       "AND CheckGroup = -1"),
        {medicareWages.ToStored(), key.employee, key.checkNumber});
    // Nothing is committed until here, so the delete of the original, the insert and the
    // adjustments land together.
    unit.Commit();
    return key;
}

// Removes a pre-paid check and its adjustments together and returns whether a check row was found;
// adjustments with the key are removed even when no check row matched.
bool Delete(clsConnection& connection, const Key& key) {
    TV_PROC("frmPrePaids_edit_delete_Click");
    const QSqlDatabase db = connection.cn();
    UnitOfWork unit(connection);
    const int removed =
        Db::Exec(db,
                 QStringLiteral(
                     "DELETE FROM prChecks WHERE EmployeeNumber = ? AND CheckNumber = ? AND CheckGroup = -1"),
                 {key.employee, key.checkNumber})
            .numRowsAffected();
    Db::Exec(
        db,
        QStringLiteral(
            "DELETE FROM prAdjustments WHERE EmployeeNumber = ? AND CheckNumber = ? AND CheckGroup = -1"),
        {key.employee, key.checkNumber});
    unit.Commit();
    return removed > 0;
}

// The display name of an adjustment type number; any number other than 1 to 4 gives an empty
// string.
QString TypeName(int type) {
    switch (type) {
    case 1:
        return QStringLiteral("Fixed Dollar");
    case 2:
        return QStringLiteral("Fixed %");
    case 3:
        return QStringLiteral("Declining Dollar");
    case 4:
        return QStringLiteral("Declining %");
    default:
        return QString();
    }
}

namespace {
// One row of a CSV file: its line and its fields by lower-cased column name.
struct Row {
    // The file line named in refusals.
    int line = 0;
    // Keys are the header names in lower case, values the trimmed field text.
    QHash<QString, QString> fields;
};

// A CSV file read one row at a time: the header names known columns (letter case ignored),
// every row has as many fields, and no field holds a control character.
class RowReader {
  public:
    // Reads the header at once, and each trimmed name must be one of known in any letter case. A
    // file with no records leaves the header empty, so Next returns false at once.
    RowReader(QIODevice& in, QString what, const QStringList& known) : reader_(in), what_(std::move(what)) {
        CsvTransfer::Record record;
        if (!Take(record)) return;
        for (const CsvTransfer::Field& f : record.fields) {
            const QString name = f.text.trimmed();
            if (!known.contains(name, Qt::CaseInsensitive))
                Refuse(QStringLiteral("%1, line %2: unknown column %3")
                           .arg(what_)
                           .arg(record.line)
                           .arg(Lathmere::Shortened(Lathmere::Printable(name), 40)));
            // header_ holds lower-cased names for lookup; names_ holds the names as written, for
            // messages and for the CSV reader.
            header_ << name.toLower();
            names_ << name;
        }
        reader_.SetColumnNames(names_);
    }
    // Fills row with the next record and returns false at the end; a wrong field count or a
    // control character stops the import with the file, line and column.
    bool Next(Row& row) {
        CsvTransfer::Record record;
        if (header_.isEmpty() || !Take(record)) return false;
        if (record.fields.size() != header_.size())
            Refuse(QStringLiteral("%1, line %2: %3 fields where the header names %4")
                       .arg(what_)
                       .arg(record.line)
                       .arg(record.fields.size())
                       .arg(header_.size()));
        row.line = record.line;
        row.fields.clear();
        for (qsizetype c = 0; c < header_.size(); ++c) {
            const QString& text = record.fields[c].text;
            if (const QString problem = Lathmere::ControlCharacterProblem(text); !problem.isEmpty())
                Refuse(QStringLiteral("%1, line %2, column %3 (%4): %5")
                           .arg(what_)
                           .arg(record.line)
                           .arg(c + 1)
                           .arg(names_[c], problem));
            // A later column with the same name replaces an earlier one, since the hash keeps one
            // value per key.
            row.fields.insert(header_[c], text.trimmed());
        }
        return true;
    }

  private:
    // CSV reader errors become refusals prefixed with the file's name; Refuse never returns, so no
    // value is missing after the catch.
    bool Take(CsvTransfer::Record& record) {
        try {
            return reader_.Next(record);
        } catch (const TolvarError& e) {
            Refuse(QStringLiteral("%1, %2").arg(what_, e.Description()));
        }
    }
    CsvTransfer::Reader reader_;
    QString what_;
    QStringList header_;
    QStringList names_;
};

// The fields of one row, read with the reason of the first one that does not fit.
class Fields {
  public:
    // Only a reference to row is kept, so the Row must outlive the Fields; where prefixes every
    // failure message.
    Fields(const Row& row, QString where) : row_(row), where_(std::move(where)) {}
    // The column name is lower-cased to match Row's keys; a column absent from the header reads as
    // empty.
    QString Text(const char* column) const {
        return row_.fields.value(QString::fromLatin1(column).toLower());
    }
    // An empty field counts as absent, so each reader returns its empty value for it rather than
    // failing.
    bool Has(const char* column) const { return !Text(column).isEmpty(); }
    [[noreturn]] void Fail(const QString& reason) const {
        Refuse(QStringLiteral("%1: %2").arg(where_, reason));
    }
    // A whole number the column's 32 bits hold (as import refuses, never cut to fit).
    std::optional<qlonglong> Whole(const char* column) const {
        if (!Has(column)) return std::nullopt;
        bool ok = false;
        const qlonglong v = Text(column).toLongLong(&ok);
        if (!ok)
            Fail(QStringLiteral("%1 is not a whole number: %2")
                     .arg(QLatin1String(column), Lathmere::Shortened(Text(column), 40)));
        // For example, 3000000000 parses as a qlonglong but exceeds 2147483647 and is refused.
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            Fail(QStringLiteral("%1 %2 is out of range for a 32-bit number.")
                     .arg(QLatin1String(column))
                     .arg(v));
        return v;
    }
    Money Amount(const char* column) const {
        // A blank amount gives the default Money, the same value ComputedNet starts its sum from.
        if (!Has(column)) return Money();
        const auto m = Money::Parse(Text(column));
        if (!m)
            Fail(QStringLiteral("%1 is not an amount: %2")
                     .arg(QLatin1String(column), Lathmere::Shortened(Text(column), 40)));
        return *m;
    }
    ::Hours Hours(const char* column) const {
        if (!Has(column)) return ::Hours();
        const std::optional<::Hours> v = ::Hours::Parse(Text(column));
        if (!v)
            Fail(QStringLiteral("%1 is not a number of hours: %2")
                     .arg(QLatin1String(column), Lathmere::Shortened(Text(column), 40)));
        return *v;
    }
    QDate Date(const char* column) const {
        if (!Has(column)) return QDate();
        // Only ISO form is accepted; an empty field gives an invalid QDate, which Save stores as
        // null.
        const QDate d = QDate::fromString(Text(column), Qt::ISODate);
        if (!d.isValid())
            Fail(QStringLiteral("%1 is not a date YYYY-MM-DD: %2")
                     .arg(QLatin1String(column), Lathmere::Shortened(Text(column), 40)));
        return d;
    }
    // EmployeeNumber, or the employee of EmployeeID.
    std::optional<int> Employee(clsConnection& connection) const {
        // EmployeeNumber wins when both columns are filled; EmployeeID is then ignored even if it
        // names someone else.
        if (Has("EmployeeNumber")) return int(*Whole("EmployeeNumber"));
        if (!Has("EmployeeID")) return std::nullopt;
        // The stored ID is trimmed before comparing, as the field text already is; the first
        // matching row wins.
        const QVariant n =
            Db::Scalar(connection.cn(),
                       QStringLiteral("SELECT EmployeeNumber FROM Employee WHERE trim(EmployeeID) = ? "
                                      "ORDER BY rowid LIMIT 1"),
                       {Text("EmployeeID")});
        if (!n.isValid())
            Fail(
                QStringLiteral("no employee has the ID %1").arg(Lathmere::Shortened(Text("EmployeeID"), 40)));
        return n.toInt();
    }

  private:
    const Row& row_;
    QString where_;
};
} // namespace

// Builds a Check from prChecks values keyed by column name; null numbers stay unset and no
// adjustments are read.
Check FromStoredRow(const QHash<QString, QVariant>& row) {
    Check c;
    auto whole = [&](const char* column) -> std::optional<qlonglong> {
        const QVariant v = row.value(QLatin1String(column));
        if (v.isNull()) return std::nullopt;
        return v.toLongLong();
    };
    if (const auto n = whole("EmployeeNumber")) c.employee = int(*n);
    if (const auto n = whole("CompanyNumber")) c.company = int(*n);
    c.department = row.value(QStringLiteral("DepartmentNumber"));
    c.checkNumber = whole("CheckNumber");
    c.checkDate = Lathmere::ToDate(row.value(QStringLiteral("CheckDate")));
    for (int i = 0; i < 7; ++i) {
        c.hours[i] = Hours::FromStored(row.value(QLatin1String(PayColumns::All[i].hours)));
        c.gross[i] = Money::FromStored(row.value(QLatin1String(PayColumns::All[i].gross)));
    }
    for (int i = 0; i < 6; ++i)
        c.withholding[i] = Money::FromStored(row.value(QLatin1String(WithholdingColumns[i])));
    c.net = Money::FromStored(row.value(QStringLiteral("Net")));
    return c;
}

// Imports pre-paid checks from a CSV file and, optionally, their adjustments from a second one,
// all in one unit, and returns the number of checks added. A bad row stops the whole import with a
// refusal naming its file and line, while net differences only go to warnings when that list is
// given.
int Import(clsConnection& connection, QIODevice& checksCsv, QIODevice* adjustmentsCsv,
           QStringList* warnings) {
    TV_PROC("PrePaidChecks_Import");
    QStringList checkColumns{
        "EmployeeNumber", "EmployeeID", "CompanyNumber", "DepartmentNumber", "CheckNumber",
        "CheckDate",      "Net"};
    checkColumns << PayColumns::HoursColumns() << PayColumns::GrossColumns();
    for (const char* c : WithholdingColumns)
        checkColumns << QLatin1String(c);

    const QSqlDatabase db = connection.cn();
    UnitOfWork unit(connection);
    // The checks of this file are the pre-paid rows added after this one.
    const qlonglong before =
        Db::Scalar(db, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM prChecks")).toLongLong();
    QList<int> lines; // the file's line of each check added, in the order added
    {
        RowReader checks(checksCsv, QStringLiteral("Checks"), checkColumns);
        Row row;
        while (checks.Next(row)) {
            const Fields f(row, QStringLiteral("Checks, line %1").arg(row.line));
            Check c;
            // The checks file carries no adjustments; they come only from the second file.
            c.employee = f.Employee(connection);
            if (const auto n = f.Whole("CompanyNumber")) c.company = int(*n);
            if (const auto n = f.Whole("DepartmentNumber")) c.department = *n;
            c.checkNumber = f.Whole("CheckNumber");
            c.checkDate = f.Date("CheckDate");
            for (int i = 0; i < 7; ++i) {
                c.hours[i] = f.Hours(PayColumns::All[i].hours);
                c.gross[i] = f.Amount(PayColumns::All[i].gross);
            }
            for (int i = 0; i < 6; ++i)
                c.withholding[i] = f.Amount(WithholdingColumns[i]);
            c.net = f.Amount("Net");
            try {
                // Each row is saved as a new check. A refusal such as a duplicate check number is
                // raised again with the file line, and lines records only rows that were saved.
                Save(connection, c);
            } catch (const TolvarError& e) {
                Refuse(QStringLiteral("Checks, line %1: %2").arg(row.line).arg(e.Description()));
            }
            lines << row.line;
        }
    }
    if (adjustmentsCsv) {
        RowReader adjustments(*adjustmentsCsv, QStringLiteral("Adjustments"),
                              {"EmployeeNumber", "EmployeeID", "CheckNumber", "AdjustmentNumber", "Amount"});
        // Prepared once and run again for each adjustment row. rowid > before limits matches to
        // checks this import added, so an adjustment cannot attach to an earlier pre-paid check.
        QSqlQuery check = Db::Prepare(
            db, QStringLiteral("SELECT rowid FROM prChecks WHERE EmployeeNumber = ? AND CheckNumber = ? "
                               "AND CheckGroup = -1 AND rowid > ? LIMIT 1"));
        Row row;
        while (adjustments.Next(row)) {
            const Fields f(row, QStringLiteral("Adjustments, line %1").arg(row.line));
            const std::optional<int> employee = f.Employee(connection);
            const std::optional<qlonglong> number = f.Whole("CheckNumber");
            const std::optional<qlonglong> adjustment = f.Whole("AdjustmentNumber");
            if (!employee || !number || !adjustment)
                f.Fail(
                    QStringLiteral("an adjustment needs its employee, check number and adjustment number"));
            Db::Run(check, {*employee, *number, before});
            if (!Db::Next(check))
                f.Fail(QStringLiteral("the checks file has no check %1 of employee %2")
                           .arg(*number)
                           .arg(*employee));
            const qlonglong checkRow = check.value(0).toLongLong();
            // finish frees the prepared statement before AddAdjustment runs its own queries and
            // lets it run again for the next row.
            check.finish();
            const AdjustmentLine line{int(*adjustment), f.Amount("Amount")};
            // A check holding only this line lets ValueProblem judge the amount by the window's
            // rules.
            Check alone;
            alone.adjustments = {line};
            if (const QString problem = ValueProblem(alone); !problem.isEmpty()) f.Fail(problem);
            const std::optional<Money> effect = AddAdjustment(connection, Key{*employee, *number}, line);
            if (!effect)
                f.Fail(QStringLiteral("employee %1 has no adjustment %2").arg(*employee).arg(*adjustment));
            // Save set MedicareWages before this line existed, so a nonzero FICA effect is added
            // to the stored value for an employee who pays FICA.
            if (!effect->IsZero() && PaysFica(connection, *employee))
                Db::Exec(
                    db,
                    QStringLiteral("UPDATE prChecks SET MedicareWages = MedicareWages + ? WHERE rowid = ?"),
                    {effect->ToStored(), checkRow});
        }
    }
    if (warnings) {
        // The checks of this file in the order they were added, which is the file's order.
        QSqlQuery added = Db::Exec(
            db,
            QStringLiteral(
                "SELECT EmployeeNumber, CheckNumber FROM prChecks WHERE CheckGroup = -1 AND rowid > ? "
                "ORDER BY rowid"),
            {before});
        QList<Key> keys;
        while (Db::Next(added))
            keys << Key{added.value(0).toInt(), added.value(1).toLongLong()};
        // keys and lines are paired by position; both follow file order because each saved row
        // added one prChecks row with a higher rowid.
        for (qsizetype i = 0; i < keys.size() && i < lines.size(); ++i) {
            const std::optional<Check> c = Load(connection, keys[i]);
            // Checks are reloaded so that each warning includes the adjustments added from the
            // second file.
            if (!c) continue;
            if (const QString difference = NetDifference(*c); !difference.isEmpty())
                *warnings << QStringLiteral("Checks, line %1: %2").arg(lines[i]).arg(difference);
        }
    }
    unit.Commit();
    return int(lines.size());
}

// Imports from CSV text held in memory by wrapping both strings as UTF-8 buffers; an empty
// adjustments string means no adjustments file.
int Import(clsConnection& connection, const QString& checksCsv, const QString& adjustmentsCsv,
           QStringList* warnings) {
    QByteArray checkBytes = checksCsv.toUtf8();
    QBuffer checks(&checkBytes);
    checks.open(QIODevice::ReadOnly);
    QByteArray adjustmentBytes = adjustmentsCsv.toUtf8();
    QBuffer adjustments(&adjustmentBytes);
    adjustments.open(QIODevice::ReadOnly);
    return Import(connection, checks, adjustmentsCsv.isEmpty() ? nullptr : &adjustments, warnings);
}

// Opens the named files and imports them; an unreadable file throws CannotOpen, and an empty
// adjustments path skips that file.
int ImportFiles(clsConnection& connection, const QString& checksPath, const QString& adjustmentsPath,
                QStringList* warnings) {
    auto open = [](QFile& file) {
        if (!file.open(QIODevice::ReadOnly))
            throw TolvarError(ErrorNumber::CannotOpen,
                              QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
    };
    QFile checks(checksPath);
    open(checks);
    QFile adjustments(adjustmentsPath);
    if (!adjustmentsPath.isEmpty()) open(adjustments);
    return Import(connection, checks, adjustmentsPath.isEmpty() ? nullptr : &adjustments, warnings);
}

} // namespace PrePaidChecks
