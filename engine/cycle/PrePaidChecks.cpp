#include "engine/cycle/PrePaidChecks.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/AdjustmentCalculation.h"
#include "engine/cycle/TaxComputation.h"
#include "engine/database/CsvTransfer.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace PrePaidChecks {

const std::array<const char*, 7> HoursColumns{"HoursRegular", "HoursOverTime", "HoursVacation",  "HoursSick",
                                              "HoursHoliday", "HoursTaxable",  "HoursNonTaxable"};
const std::array<const char*, 7> GrossColumns{"GrossRegular", "GrossOverTime", "GrossVacation",  "GrossSick",
                                              "GrossHoliday", "GrossTaxable",  "GrossNonTaxable"};
const std::array<const char*, 6> WithholdingColumns{"TaxFederal", "TaxState",  "TaxLocal",
                                                    "FICAMed",    "FICAOASDI", "StateDisability"};

namespace {
QString Trimmed(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}

QString AmountColumns() {
    QStringList cols;
    for (const char* c : HoursColumns)
        cols << QLatin1String(c);
    for (const char* c : GrossColumns)
        cols << QLatin1String(c);
    for (const char* c : WithholdingColumns)
        cols << QLatin1String(c);
    cols << QStringLiteral("Net");
    return cols.join(QStringLiteral(", "));
}

[[noreturn]] void Refuse(const QString& text) {
    throw TolvarError(ErrorNumber::Refused, text);
}
} // namespace

QList<ListRow> List(clsConnection& connection) {
    TV_PROC("frmPrePaids_GetPrePaids");
    // A check whose employee was removed is still listed, so it can be seen and deleted.
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT c.EmployeeNumber, c.CheckNumber, c.CheckDate, c.Net, e.LastName, "
                                "e.FirstName, e.EmployeeNumber FROM prChecks c LEFT JOIN Employee e ON "
                                "e.EmployeeNumber = c.EmployeeNumber WHERE c.CheckGroup = -1 "
                                "ORDER BY c.CheckNumber, c.rowid"));
    QList<ListRow> rows;
    while (Db::Next(q)) {
        ListRow r;
        r.key = {q.value(0).toInt(), q.value(1).toLongLong()};
        r.checkDate = Lathmere::ToDate(q.value(2));
        r.dateText = Lathmere::DateConvert(q.value(2));
        r.net = Money::FromStored(q.value(3));
        if (!q.value(6).isNull())
            r.employeeName = Trimmed(q.value(4)) + QStringLiteral(", ") + Trimmed(q.value(5));
        rows << r;
    }
    if (q.lastError().isValid()) Db::Raise(q);
    return rows;
}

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
    if (!q.value(1).isNull()) c.company = q.value(1).toInt();
    c.department = q.value(2);
    c.checkNumber = q.value(3).toLongLong();
    c.checkDate = Lathmere::ToDate(q.value(4));
    int i = 5;
    for (double& h : c.hours)
        h = q.value(i++).toDouble();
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
    while (Db::Next(a))
        c.adjustments.append({a.value(0).toInt(), Money::FromStored(a.value(1))});
    return c;
}

QString Refusal(clsConnection& connection, const Check& check, const std::optional<Key>& original) {
    TV_PROC("frmPrePaid_Refusal");
    QStringList missing;
    if (!check.employee) missing << QStringLiteral("an employee");
    if (!check.company) missing << QStringLiteral("a company");
    if (!check.checkNumber || *check.checkNumber < 1) missing << QStringLiteral("a check number");
    if (!missing.isEmpty()) {
        const QString last = missing.takeLast();
        return QStringLiteral("The check cannot be saved without %1.")
            .arg(missing.isEmpty() ? last
                                   : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }
    const QSqlDatabase db = connection.cn();
    if (!Db::Scalar(db, QStringLiteral("SELECT 1 FROM Employee WHERE EmployeeNumber = ?"), {*check.employee})
             .isValid())
        return QStringLiteral("Employee %1 does not exist.").arg(*check.employee);
    if (!Db::Scalar(db, QStringLiteral("SELECT 1 FROM Company WHERE CompanyNumber = ?"), {*check.company})
             .isValid())
        return QStringLiteral("Company %1 does not exist.").arg(*check.company);
    const Key self = original.value_or(Key{-1, -1});
    const QVariant group = Db::Scalar(
        db,
        QStringLiteral("SELECT CheckGroup FROM prChecks WHERE EmployeeNumber = ? AND CheckNumber = ? "
                       "AND NOT (CheckGroup = -1 AND EmployeeNumber = ? AND CheckNumber = ?) LIMIT 1"),
        {*check.employee, *check.checkNumber, self.employee, self.checkNumber});
    QString where;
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

QString NetDifference(const Check& check) {
    const Money computed = ComputedNet(check);
    if (computed == check.net) return QString();
    return QStringLiteral("The net pay %1 differs from gross minus withholding minus adjustments (%2).")
        .arg(check.net.ToString(), computed.ToString());
}

std::optional<int> StandingType(clsConnection& connection, int employee, int adjustmentNumber) {
    const QVariant type =
        Db::Scalar(connection.cn(),
                   QStringLiteral("SELECT AdjustmentType FROM Adjustments WHERE EmployeeNumber = ? "
                                  "AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1"),
                   {employee, adjustmentNumber});
    if (!type.isValid()) return std::nullopt;
    return type.toInt();
}

Key Save(clsConnection& connection, const Check& check, const std::optional<Key>& original) {
    TV_PROC("frmPrePaid_Cmd_Click");
    const QString refusal = Refusal(connection, check, original);
    if (!refusal.isEmpty()) Refuse(refusal);
    const QSqlDatabase db = connection.cn();
    const Key key{*check.employee, *check.checkNumber};
    UnitOfWork unit(connection);
    if (original) Delete(connection, *original);
    QVariantList values{key.employee, *check.company, check.department, key.checkNumber,
                        check.checkDate.isValid() ? QVariant(check.checkDate.toString(Qt::ISODate))
                                                  : QVariant()};
    for (double h : check.hours)
        values << h;
    for (const Money& m : check.gross)
        values << m.ToStored();
    for (const Money& m : check.withholding)
        values << m.ToStored();
    values << check.net.ToStored();
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    Db::Exec(
        db,
        QStringLiteral("INSERT INTO prChecks (EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, "
                       "CheckDate, %1, CheckGroup) VALUES (%2, -1)")
            .arg(AmountColumns(), marks.join(QStringLiteral(", "))),
        values);
    QSqlQuery standing(db);
    if (!standing.prepare(
            QStringLiteral("SELECT AdjustmentType, TaxCode, Balance, OneTime FROM Adjustments WHERE "
                           "EmployeeNumber = ? AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1")))
        Db::Raise(standing);
    // The check's Medicare wages as the calculation counts them: its taxable pay with the FICA
    // effect of its adjustments, for an employee who pays FICA.
    Money medicareWages;
    for (std::size_t i = 0; i + 1 < check.gross.size(); ++i) // all but the non-taxable pay
        medicareWages += check.gross[i];
    for (const AdjustmentLine& a : check.adjustments) {
        Db::Run(standing, {key.employee, a.adjustmentNumber});
        if (!Db::Next(standing)) continue; // the employee has no such adjustment
        const QVariantList row{key.employee,        a.adjustmentNumber, standing.value(0), standing.value(1),
                               a.amount.ToStored(), standing.value(2),  standing.value(3), key.checkNumber};
        medicareWages +=
            TolvarGlobal::TaxBaseEffect(standing.value(1).toInt(), a.amount, TolvarGlobal::TaxBase::Fica);
        standing.finish();
        Db::Exec(
            db,
            QStringLiteral("INSERT INTO prAdjustments (EmployeeNumber, AdjustmentNumber, Type, Code, Amount, "
                           "Balance, OneTime, CheckNumber, CheckGroup) VALUES (?, ?, ?, ?, ?, "
                           "coalesce(?, 0), coalesce(?, 0), ?, -1)"),
            row);
    }
    const QString taxableCode = Trimmed(Db::Scalar(
        db,
        QStringLiteral("SELECT TaxableCode FROM Employee WHERE EmployeeNumber = ? ORDER BY rowid LIMIT 1"),
        {key.employee}));
    if (!pr4PayCalc::TakesFica(int(NumberText::Val(taxableCode)))) medicareWages = Money();
    Db::Exec(
        db,
        QStringLiteral("UPDATE prChecks SET MedicareWages = ? WHERE EmployeeNumber = ? AND CheckNumber = ? "
                       "AND CheckGroup = -1"),
        {medicareWages.ToStored(), key.employee, key.checkNumber});
    unit.Commit();
    return key;
}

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
// A CSV file as header and rows, each row's fields by lower-cased column name.
struct Table {
    struct Row {
        int line = 0;
        QHash<QString, QString> fields;
    };
    QList<Row> rows;
};

Table Read(const QString& text, const QString& what, const QStringList& known) {
    const QList<CsvTransfer::Record> records = CsvTransfer::Parse(text);
    Table t;
    if (records.isEmpty()) return t;
    QStringList header;
    for (const CsvTransfer::Field& f : records.first().fields) {
        const QString name = f.text.trimmed();
        if (!known.contains(name, Qt::CaseInsensitive))
            Refuse(QStringLiteral("%1, line %2: unknown column %3")
                       .arg(what)
                       .arg(records.first().line)
                       .arg(Lathmere::Shortened(name, 40)));
        header << name.toLower();
    }
    for (qsizetype i = 1; i < records.size(); ++i) {
        const CsvTransfer::Record& r = records[i];
        if (r.fields.size() != header.size())
            Refuse(QStringLiteral("%1, line %2: %3 fields where the header names %4")
                       .arg(what)
                       .arg(r.line)
                       .arg(r.fields.size())
                       .arg(header.size()));
        Table::Row row;
        row.line = r.line;
        for (qsizetype c = 0; c < header.size(); ++c)
            row.fields.insert(header[c], r.fields[c].text.trimmed());
        t.rows << row;
    }
    return t;
}

// The fields of one row, read with the reason of the first one that does not fit.
class Fields {
  public:
    Fields(const Table::Row& row, QString where) : row_(row), where_(std::move(where)) {}
    QString Text(const char* column) const {
        return row_.fields.value(QString::fromLatin1(column).toLower());
    }
    bool Has(const char* column) const { return !Text(column).isEmpty(); }
    [[noreturn]] void Fail(const QString& reason) const {
        Refuse(QStringLiteral("%1: %2").arg(where_, reason));
    }
    std::optional<qlonglong> Whole(const char* column) const {
        if (!Has(column)) return std::nullopt;
        bool ok = false;
        const qlonglong v = Text(column).toLongLong(&ok);
        if (!ok)
            Fail(QStringLiteral("%1 is not a whole number: %2").arg(QLatin1String(column), Text(column)));
        return v;
    }
    Money Amount(const char* column) const {
        if (!Has(column)) return Money();
        const auto m = Money::Parse(Text(column));
        if (!m) Fail(QStringLiteral("%1 is not an amount: %2").arg(QLatin1String(column), Text(column)));
        return *m;
    }
    double Hours(const char* column) const {
        if (!Has(column)) return 0;
        bool ok = false;
        const double v = Text(column).toDouble(&ok);
        if (!ok)
            Fail(QStringLiteral("%1 is not a number of hours: %2").arg(QLatin1String(column), Text(column)));
        return v;
    }
    QDate Date(const char* column) const {
        if (!Has(column)) return QDate();
        const QDate d = QDate::fromString(Text(column), Qt::ISODate);
        if (!d.isValid())
            Fail(QStringLiteral("%1 is not a date YYYY-MM-DD: %2").arg(QLatin1String(column), Text(column)));
        return d;
    }
    // EmployeeNumber, or the employee of EmployeeID.
    std::optional<int> Employee(clsConnection& connection) const {
        if (Has("EmployeeNumber")) return int(*Whole("EmployeeNumber"));
        if (!Has("EmployeeID")) return std::nullopt;
        const QVariant n =
            Db::Scalar(connection.cn(),
                       QStringLiteral("SELECT EmployeeNumber FROM Employee WHERE trim(EmployeeID) = ? "
                                      "ORDER BY rowid LIMIT 1"),
                       {Text("EmployeeID")});
        if (!n.isValid()) Fail(QStringLiteral("no employee has the ID %1").arg(Text("EmployeeID")));
        return n.toInt();
    }

  private:
    const Table::Row& row_;
    QString where_;
};
} // namespace

int Import(clsConnection& connection, const QString& checksCsv, const QString& adjustmentsCsv,
           QStringList* warnings) {
    TV_PROC("PrePaidChecks_Import");
    QStringList checkColumns{
        "EmployeeNumber", "EmployeeID", "CompanyNumber", "DepartmentNumber", "CheckNumber",
        "CheckDate",      "Net"};
    for (const char* c : HoursColumns)
        checkColumns << QLatin1String(c);
    for (const char* c : GrossColumns)
        checkColumns << QLatin1String(c);
    for (const char* c : WithholdingColumns)
        checkColumns << QLatin1String(c);
    const Table checks = Read(checksCsv, QStringLiteral("Checks"), checkColumns);
    const Table adjustments =
        Read(adjustmentsCsv, QStringLiteral("Adjustments"),
             {"EmployeeNumber", "EmployeeID", "CheckNumber", "AdjustmentNumber", "Amount"});

    QList<QPair<int, Check>> list; // line and check
    for (const Table::Row& row : checks.rows) {
        const Fields f(row, QStringLiteral("Checks, line %1").arg(row.line));
        Check c;
        c.employee = f.Employee(connection);
        if (const auto n = f.Whole("CompanyNumber")) c.company = int(*n);
        if (const auto n = f.Whole("DepartmentNumber")) c.department = *n;
        c.checkNumber = f.Whole("CheckNumber");
        c.checkDate = f.Date("CheckDate");
        for (int i = 0; i < 7; ++i) {
            c.hours[i] = f.Hours(HoursColumns[i]);
            c.gross[i] = f.Amount(GrossColumns[i]);
        }
        for (int i = 0; i < 6; ++i)
            c.withholding[i] = f.Amount(WithholdingColumns[i]);
        c.net = f.Amount("Net");
        list.append({row.line, c});
    }
    for (const Table::Row& row : adjustments.rows) {
        const Fields f(row, QStringLiteral("Adjustments, line %1").arg(row.line));
        const std::optional<int> employee = f.Employee(connection);
        const std::optional<qlonglong> number = f.Whole("CheckNumber");
        const std::optional<qlonglong> adjustment = f.Whole("AdjustmentNumber");
        if (!employee || !number || !adjustment)
            f.Fail(QStringLiteral("an adjustment needs its employee, check number and adjustment number"));
        auto it = std::find_if(list.begin(), list.end(), [&](const QPair<int, Check>& c) {
            return c.second.employee == employee && c.second.checkNumber == number;
        });
        if (it == list.end())
            f.Fail(
                QStringLiteral("the checks file has no check %1 of employee %2").arg(*number).arg(*employee));
        if (!StandingType(connection, *employee, int(*adjustment)))
            f.Fail(QStringLiteral("employee %1 has no adjustment %2").arg(*employee).arg(*adjustment));
        it->second.adjustments.append({int(*adjustment), f.Amount("Amount")});
    }

    UnitOfWork unit(connection);
    for (const auto& [line, check] : list) {
        try {
            Save(connection, check);
            const QString difference = NetDifference(check);
            if (warnings && !difference.isEmpty())
                *warnings << QStringLiteral("Checks, line %1: %2").arg(line).arg(difference);
        } catch (const TolvarError& e) {
            Refuse(QStringLiteral("Checks, line %1: %2").arg(line).arg(e.Description()));
        }
    }
    unit.Commit();
    return int(list.size());
}

} // namespace PrePaidChecks
