/*
 * Supplies the fixed code lists of the employee window and reads, adds and updates Employee rows
 * through Record, plus a few checks the window needs: the full name, the pay entries still empty,
 * and another employee holding the same ID. Each list is built on its first call and handed out by
 * reference afterwards. Adding drops EmployeeNumber so the database assigns it; updating forces it
 * to the given number and matches the row by it.
 */
#include "engine/masters/EmployeeMaintenance.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayFrequency.h"

#include <QSqlQuery>

namespace EmployeeMaintenance {

namespace {
const QString kEmployee = QStringLiteral("Employee");
const QString kNumber = QStringLiteral("EmployeeNumber");
} // namespace

const QList<CodeRow>& PayFrequencies() {
    // Built once from PayFrequency's rows, each row's label shown and its code stored.
    static const QList<CodeRow> rows = [] {
        QList<CodeRow> r;
        for (const PayFrequency::Row& row : PayFrequency::Rows())
            r.append({row.label, row.code});
        return r;
    }();
    return rows;
}

const QList<CodeRow>& TaxableCodes() {
    static const QList<CodeRow> rows{
        {QStringLiteral("No Tax"), QStringLiteral("0")},
        {QStringLiteral("FICA Only"), QStringLiteral("1")},
        {QStringLiteral("State/Local Only"), QStringLiteral("2")},
        {QStringLiteral("FICA/Federal Only"), QStringLiteral("3")},
        {QStringLiteral("All Taxes"), QStringLiteral("4")},
    };
    return rows;
}

const QList<CodeRow>& MaritalStatuses() {
    static const QList<CodeRow> rows{{QStringLiteral("Married"), QStringLiteral("M")},
                                     {QStringLiteral("Single"), QStringLiteral("S")}};
    return rows;
}

const QList<CodeRow>& DependentCounts() {
    static const QList<CodeRow> rows = [] {
        QList<CodeRow> r;
        // Keys here are integers, unlike TaxableCodes, whose keys are the texts "0" to "4".
        for (int n = 0; n <= 20; ++n)
            r << CodeRow{QString::number(n), n};
        r << CodeRow{QStringLiteral("99"), 99};
        return r;
    }();
    return rows;
}

std::optional<Record> ReadEmployee(clsConnection& connection, qint32 employeeNumber) {
    TV_PROC("EmployeeMaintenance_ReadEmployee");
    return Record::LoadFirst(connection, kEmployee, kNumber, employeeNumber);
}

qint32 AddEmployee(clsConnection& connection, Record employee) {
    TV_PROC("EmployeeMaintenance_AddEmployee");
    // Whatever number the record held is removed so the database assigns one; Insert's result is
    // narrowed to 32 bits.
    employee.Remove(kNumber);
    return qint32(employee.Insert(connection));
}

void UpdateEmployee(clsConnection& connection, qint32 employeeNumber, Record employee) {
    TV_PROC("EmployeeMaintenance_UpdateEmployee");
    // The key is only looked up by, never written.
    employee.SetValue(kNumber, employeeNumber);
    // The column listed here is the one the row is matched by, so only the given employee's row is
    // written.
    employee.Update(connection, {kNumber});
}

QString FullName(const Record& employee) {
    const QString first = Lathmere::noNulls(employee.Value(QStringLiteral("FirstName")));
    const QString middle = Lathmere::noNulls(employee.Value(QStringLiteral("MiddleName")));
    const QString last = Lathmere::noNulls(employee.Value(QStringLiteral("LastName")));
    // Trimming after joining first and middle removes the blank that an empty middle name would
    // leave: "Ann", "" and "Lee" give "Ann Lee".
    return (first + QLatin1Char(' ') + middle).trimmed() + QLatin1Char(' ') + last;
}

QStringList MissingPayEntries(const Record& employee) {
    static const std::pair<const char*, const char*> needed[] = {{"PayFrequency", "Pay Frequency"},
                                                                 {"TaxableCode", "Taxable Code"},
                                                                 {"MarriageStatus", "Marital Status"}};
    QStringList missing;
    for (const auto& [column, label] : needed) {
        const QString name = QLatin1String(column);
        // A column the record does not hold counts as empty, as does one holding only blanks.
        if (!employee.Has(name) || Lathmere::noNulls(employee.Value(name)).trimmed().isEmpty())
            missing << QLatin1String(label);
    }
    return missing;
}

QString OtherEmployeeWithId(clsConnection& connection, const QString& id, qint32 exceptNumber) {
    TV_PROC("EmployeeMaintenance_OtherEmployeeWithId");
    // A blank ID never clashes with another employee.
    if (id.trimmed().isEmpty()) return QString();
    // Both sides are trimmed and lowercased, so " ab12" matches a stored "AB12 "; when several
    // others hold the ID, the one with the lowest EmployeeNumber is named.
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("SELECT TRIM(LastName), TRIM(FirstName) FROM Employee WHERE "
                                          "lower(TRIM(EmployeeID)) = lower(?) AND EmployeeNumber <> ? "
                                          "ORDER BY EmployeeNumber LIMIT 1"),
                           {id.trimmed(), exceptNumber});
    if (!Db::Next(q)) return QString();
    const QString last = q.value(0).toString(), first = q.value(1).toString();
    // Gives "Lee, Ann", or just "Lee" when the first name is empty.
    return first.isEmpty() ? last : last + QStringLiteral(", ") + first;
}

} // namespace EmployeeMaintenance
