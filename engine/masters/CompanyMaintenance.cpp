/*
 * Maintains Company and Department rows through Record, which loads, inserts and updates by a key
 * column, and through plain SQL via Db. Adds turn a duplicate-key error into the window's refusal
 * text; updates set the key column from the parameter so it is only matched, never changed.
 * Removal has two phases: CheckRemoval reads departments and usage without writing, the caller
 * asks the clerk, then Remove repeats the check inside a UnitOfWork and deletes only if usage has
 * not grown past what was accepted. MoveDepartment rewrites the company number on the department
 * and its dependent rows in one unit of work.
 */
#include "engine/masters/CompanyMaintenance.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/DirectDeposit.h"

#include <QSqlQuery>

namespace CompanyMaintenance {

namespace {
const QString kCompany = QStringLiteral("Company");
const QString kDepartment = QStringLiteral("Department");
const QString kCompanyNumber = QStringLiteral("CompanyNumber");
// This column name holds a space, so SQL text must quote it with Db::Quote, as DepartmentRows and
// DeleteDepartment do.
const QString kDepartmentNumber = QStringLiteral("Department Number");
const QString kDeptCompany = QStringLiteral("Company Number");

QSqlDatabase Cn(clsConnection& connection) {
    return connection.cn();
}

// Runs an insert and turns a duplicate key into the window's refusal text.
void InsertRefusingDuplicate(clsConnection& connection, const Record& row, const char* duplicateText) {
    try {
        row.Insert(connection);
    } catch (const TolvarError& e) {
        // Any other error is rethrown unchanged by the bare throw.
        if (e.Number() == ErrorNumber::DuplicateKey)
            throw TolvarError(ErrorNumber::DuplicateKey, QString::fromLatin1(duplicateText));
        throw;
    }
}

// The number of rows of table whose column holds value. The names are the description's, so
// a mistyped name never reaches the SQL text.
int Count(clsConnection& connection, const QString& table, const QString& column, const QVariant& value) {
    // An unknown table or column raises DatabaseError before any SQL is built.
    const Schema::Table* t = Schema::FindTable(table);
    const Schema::Column* c = t ? t->Find(column) : nullptr;
    if (!c)
        throw TolvarError(ErrorNumber::DatabaseError,
                          QStringLiteral("Table %1 has no column %2.").arg(table, column));
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(Db::Quote(t->name), Db::Quote(c->name));
    return Db::Scalar(Cn(connection), sql, {value}).toInt();
}

// A whole or decimal number, as the entry checks accept it.
bool ReadNumber(const QString& text, double& value) {
    bool ok = false;
    // Blanks around the number are ignored; empty or non-numeric text leaves ok false, which the
    // checks report as invalid.
    value = text.trimmed().toDouble(&ok);
    return ok;
}

QString Plural(int n, const char* one, const char* many) {
    // Plural(1, "employee pay line", "employee pay lines") gives "1 employee pay line"; with 2 it
    // gives "2 employee pay lines".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}
} // namespace

QString Number3(int number) {
    // Pads to three digits, 7 giving "007"; arg never cuts, so 1234 stays "1234".
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

int NumberOfRow(const QString& rowText) {
    // Only the first three characters are read, matching Number3's width; for a row beginning
    // "1234" only "123" is read.
    return int(NumberText::Val(rowText.left(3)));
}

QList<DepartmentRow> DepartmentRows(clsConnection& connection, int companyNumber) {
    TV_PROC("CompanyMaintenance_DepartmentRows");
    // Both key columns contain spaces in this table, hence the quoting.
    QSqlQuery q = Db::Exec(
        Cn(connection),
        QStringLiteral("SELECT %1, Name FROM Department WHERE %2 = ? ORDER BY %1")
            .arg(Db::Quote(QStringLiteral("Department Number")), Db::Quote(QStringLiteral("Company Number"))),
        {companyNumber});
    QList<DepartmentRow> rows;
    while (Db::Next(q)) {
        const int number = q.value(0).toInt();
        // The number leads the text so NumberOfRow can read the key back from a list row.
        rows << DepartmentRow{Number3(number) + QLatin1Char(' ') + Lathmere::noNulls(q.value(1)), number};
    }
    return rows;
}

QString CheckFiscalYearEnd(const QString& text) {
    double v = 0;
    // Decimals pass the read, so 6.5 is accepted while 12.5 and -1 are refused.
    if (!ReadNumber(text, v) || v < 0 || v > 12)
        return QStringLiteral("Invalid Fiscal Year End value.  Must be between 0 and 12");
    return {};
}

QString CheckCurrentFiscalYear(const QString& text) {
    double v = 0;
    // Same read as above; accepted range 0 to 2999.
    if (!ReadNumber(text, v) || v < 0 || v > 2999) return QStringLiteral("Invalid Current Fiscal Year");
    return {};
}

std::optional<Record> ReadCompany(clsConnection& connection, int companyNumber) {
    TV_PROC("CompanyMaintenance_ReadCompany");
    return Record::LoadFirst(connection, kCompany, kCompanyNumber, companyNumber);
}

std::optional<qint64> ZipNumber(const QString& text) {
    QString digits = text.trimmed();
    // Blank is stored as 0, meaning no ZIP.
    if (digits.isEmpty()) return 0;
    // "55401-1234" becomes "554011234"; a dash in another place stays and fails the digit test.
    if (digits.size() == 10 && digits.at(5) == QLatin1Char('-')) digits.remove(5, 1);
    // After the dash is dropped only 5 or 9 characters pass: "5540" gives nullopt.
    if (digits.size() != 5 && digits.size() != 9) return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return digits.toLongLong();
}

QString CompanyName(clsConnection& connection, int companyNumber) {
    return Lathmere::noNulls(Db::Scalar(
        Cn(connection), QStringLiteral("SELECT Name FROM Company WHERE CompanyNumber = ?"), {companyNumber}));
}

void CheckBank(Record& company) {
    // With no routing number nothing is checked, not even the account number.
    const QString routing = company.Value(QStringLiteral("BankRouting")).toString().trimmed();
    if (routing.isEmpty()) return;
    if (const QString problem = DirectDeposit::RoutingProblem(routing); !problem.isEmpty())
        throw TolvarError(ErrorNumber::Refused, QStringLiteral("The bank: %1.").arg(problem));
    const QString account = company.Value(QStringLiteral("BankAccount")).toString().trimmed();
    // The first problem found, routing before account, is raised and stops the save.
    if (!account.isEmpty())
        if (const QString problem = DirectDeposit::AccountNumberProblem(account); !problem.isEmpty())
            throw TolvarError(ErrorNumber::Refused, QStringLiteral("The bank: %1.").arg(problem));
    // The ACH id is defaulted only when it is blank and the record holds FederalID; the record is
    // changed in place, so the default is written with it.
    if (company.Value(QStringLiteral("AchCompanyId")).toString().trimmed().isEmpty() &&
        company.Has(QStringLiteral("FederalID")))
        company.SetValue(
            QStringLiteral("AchCompanyId"),
            DirectDeposit::DefaultAchCompanyId(company.Value(QStringLiteral("FederalID")).toString()));
}

void AddCompany(clsConnection& connection, Record company) {
    TV_PROC("CompanyMaintenance_AddCompany");
    // Checked before the insert, so a refused bank writes nothing.
    CheckBank(company);
    InsertRefusingDuplicate(connection, company, DuplicateCompanyText);
}

void UpdateCompany(clsConnection& connection, int companyNumber, Record company) {
    TV_PROC("CompanyMaintenance_UpdateCompany");
    CheckBank(company);
    // The key is only looked up by, never written.
    company.SetValue(kCompanyNumber, companyNumber);
    company.Update(connection, {kCompanyNumber});
}

std::optional<Record> ReadDepartment(clsConnection& connection, int departmentNumber) {
    TV_PROC("CompanyMaintenance_ReadDepartment");
    return Record::LoadFirst(connection, kDepartment, kDepartmentNumber, departmentNumber);
}

void AddDepartment(clsConnection& connection, Record department, int companyNumber) {
    TV_PROC("CompanyMaintenance_AddDepartment");
    // The parameter always sets the owning company, whatever the record held.
    department.SetValue(kDeptCompany, companyNumber);
    InsertRefusingDuplicate(connection, department, DuplicateDepartmentText);
}

void UpdateDepartment(clsConnection& connection, int departmentNumber, Record department) {
    TV_PROC("CompanyMaintenance_UpdateDepartment");
    // Dropping the company column keeps an update from moving the department; moving goes through
    // MoveDepartment.
    department.Remove(kDeptCompany);
    department.SetValue(kDepartmentNumber, departmentNumber);
    department.Update(connection, {kDepartmentNumber});
}

void MoveDepartment(clsConnection& connection, int departmentNumber, int newCompanyNumber) {
    TV_PROC("CompanyMaintenance_MoveDepartment");
    // The department's pay lines, the current run's transactions and adjustments and its
    // to-date rows go with it, in one unit of work: a pay line that named the old company
    // would no longer find its department, and the next pay-rate save would drop it. Issued
    // checks (prChecks, CheckHistory) stay as they were paid.
    UnitOfWork work(connection);
    // A fresh record with just the key and the company, so only the company column is written.
    Record department(kDepartment);
    department.SetValue(kDepartmentNumber, departmentNumber);
    department.SetValue(kDeptCompany, newCompanyNumber);
    department.Update(connection, {kDepartmentNumber});
    // These tables spell the columns without spaces, unlike Department.
    for (const char* table : {"PayRates", "prTrans", "prAdjustments", "PayToDate"})
        Db::Exec(Cn(connection),
                 QStringLiteral("UPDATE %1 SET CompanyNumber = ? WHERE DepartmentNumber = ?")
                     .arg(QLatin1String(table)),
                 {newCompanyNumber, departmentNumber});
    work.Commit();
}

int CountDepartments(clsConnection& connection, int companyNumber) {
    return Count(connection, kDepartment, kDeptCompany, companyNumber);
}

Usage CompanyUsage(clsConnection& connection, int companyNumber) {
    // Departments are not counted here; CheckRemoval refuses a company that has any before reading
    // this.
    return {Count(connection, QStringLiteral("PayRates"), kCompanyNumber, companyNumber),
            Count(connection, QStringLiteral("prTrans"), kCompanyNumber, companyNumber)};
}

Usage DepartmentUsage(clsConnection& connection, int departmentNumber) {
    // PayRates and prTrans spell the column without a space, unlike the Department table.
    const QString column = QStringLiteral("DepartmentNumber");
    return {Count(connection, QStringLiteral("PayRates"), column, departmentNumber),
            Count(connection, QStringLiteral("prTrans"), column, departmentNumber)};
}

QString UsageQuestion(const Usage& usage, const QString& what) {
    QStringList parts;
    if (usage.payLines > 0) parts << Plural(usage.payLines, "employee pay line", "employee pay lines");
    if (usage.transactions > 0)
        parts << Plural(usage.transactions, "transaction of the current payroll run",
                        "transactions of the current payroll run");
    // The verb follows the total: payLines 2 and transactions 0 give "2 employee pay lines still
    // name Company #007; they will not be changed. Remove Company #007 anyway?"
    const bool one = usage.payLines + usage.transactions == 1;
    return QStringLiteral("%1 still %2 %3; they will not be changed. Remove %3 anyway?")
        .arg(parts.join(QStringLiteral(" and ")), one ? QStringLiteral("names") : QStringLiteral("name"),
             what);
}

void DeleteCompany(clsConnection& connection, int companyNumber) {
    TV_PROC("CompanyMaintenance_DeleteCompany");
    // A plain delete: PayRates and prTrans rows naming the company are left as they are.
    Db::Exec(Cn(connection), QStringLiteral("DELETE FROM Company WHERE CompanyNumber = ?"), {companyNumber});
}

void DeleteDepartment(clsConnection& connection, int departmentNumber) {
    TV_PROC("CompanyMaintenance_DeleteDepartment");
    Db::Exec(Cn(connection),
             QStringLiteral("DELETE FROM Department WHERE ") +
                 Db::Quote(QStringLiteral("Department Number")) + QStringLiteral(" = ?"),
             {departmentNumber});
}

QString RemovalName(Master kind, int number) {
    return (kind == Master::Company ? QStringLiteral("Company #") : QStringLiteral("Department #")) +
           Number3(number);
}

// The removal runs under its caller's procedure (the window's "CompanyMaintenance_RemoveCompany" or
// "..._RemoveDepartment"), so a failure and the questions are logged under one name.
RemovalCheck CheckRemoval(clsConnection& connection, Master kind, int number) {
    // Only a company can be refused; a department is never refused here, only counted.
    RemovalCheck check;
    if (kind == Master::Company && CountDepartments(connection, number) > 0) {
        check.refusal = QStringLiteral("You must Move or Remove all Departments for this Company before you "
                                       "can Remove the Company record.");
        return check;
    }
    check.usage =
        kind == Master::Company ? CompanyUsage(connection, number) : DepartmentUsage(connection, number);
    return check;
}

RemovalOutcome Remove(clsConnection& connection, Master kind, int number, const Usage& accepted) {
    RemovalOutcome outcome;
    UnitOfWork work(connection);
    // The check runs inside the unit of work, so its reads and the delete share one transaction.
    outcome.found = CheckRemoval(connection, kind, number);
    const Usage& now = outcome.found.usage;
    // Each count is compared on its own: accepted {1, 0} against now {1, 1} removes nothing, while
    // counts that fell below accepted still allow removal.
    if (!outcome.found.refusal.isEmpty() || now.payLines > accepted.payLines ||
        now.transactions > accepted.transactions)
        return outcome; // the unit rolls back: it wrote nothing
    if (kind == Master::Company)
        DeleteCompany(connection, number);
    else
        DeleteDepartment(connection, number);
    work.Commit();
    outcome.removed = true;
    return outcome;
}

} // namespace CompanyMaintenance
