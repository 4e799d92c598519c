/*
 * Describes each payroll table once, with its columns, types and indexes, and turns that
 * description into the SQL of either store: the SQLite file or a PostgreSQL server. CreateTables
 * builds every table in one unit of work, adds the run lock and writes the latest version, and
 * FillStartingRows then adds the states and the one Control row. An existing database is brought
 * forward by Upgrades, each run in its own unit of work with its version written before the
 * commit. Record uses the same description to match column names, check text widths and write 0
 * into zero-default columns.
 */
#include "engine/database/Schema.h"

#include "engine/core/Dialect.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayColumns.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Schema {

namespace {
// One builder per column kind; Hours and Cur also set the zero default, so those columns are
// created NOT NULL DEFAULT 0 and Record writes 0 for their nulls.
Column Auto(const QString& n) {
    return {n, ColType::AutoNumber};
}
Column Long(const QString& n) {
    return {n, ColType::Long};
}
Column Short(const QString& n) {
    return {n, ColType::Short};
}
Column Single(const QString& n) {
    return {n, ColType::Single};
}
Column Dbl(const QString& n) {
    return {n, ColType::Double};
}
Column Hours(const QString& n) {
    return {n, ColType::Double, 0, true};
}
Column Cur(const QString& n) {
    return {n, ColType::Currency, 0, true};
}
Column Date(const QString& n) {
    return {n, ColType::Date};
}
Column Stamp(const QString& n) {
    return {n, ColType::DateTime};
}
Column YesNo(const QString& n) {
    return {n, ColType::YesNo};
}
// A width of 0 means no limit, since Record checks the width only when it is above 0.
Column Text(const QString& n, int width) {
    return {n, ColType::Text, width};
}
// The name is idx_ and the table, then each column with its spaces removed: Department on
// "Department Number" gives idx_Department_DepartmentNumber.
Index Idx(const QString& table, const QStringList& cols, bool unique = false) {
    QString name = QStringLiteral("idx_") + table;
    for (const QString& c : cols)
        name += QLatin1Char('_') + QString(c).remove(QLatin1Char(' '));
    return {name, cols, unique};
}

// The amount columns of a check in the order of prChecks (hours, gross, withholding).
QList<Column> CheckHours() {
    // CheckTableOrder gives HoursRegular, HoursOverTime, HoursSick, HoursHoliday, HoursVacation,
    // HoursTaxable, HoursNonTaxable; prChecks, CheckHistory and UnionEarnings all take their hours
    // and gross from here.
    QList<Column> cols;
    for (const QString& n : PayColumns::HoursColumns(QString(), PayColumns::CheckTableOrder))
        cols << Hours(n);
    return cols;
}
// The gross columns in the same order as the hours, all of them currency with a zero default.
QList<Column> CheckGross() {
    QList<Column> cols;
    for (const QString& n : PayColumns::GrossColumns(QString(), PayColumns::CheckTableOrder))
        cols << Cur(n);
    return cols;
}
// The same six withholding columns, in this order, are used by prChecks and CheckHistory.
QList<Column> CheckWithholding() {
    return {Cur("TaxFederal"), Cur("TaxState"), Cur("TaxLocal"),
            Cur("FICAOASDI"),  Cur("FICAMed"),  Cur("StateDisability")};
}
// One block of PayToDate (21 columns in its own order) under a prefix.
QList<Column> ToDateBlock(const QString& prefix) {
    // Seven hours, seven gross and seven withholding-and-net columns make the 21. ToDateTableOrder
    // puts Holiday before Vacation and Sick, so the block starts mtdHoursRegular,
    // mtdHoursOverTime, mtdHoursHoliday.
    QList<Column> cols;
    for (const QString& n : PayColumns::HoursColumns(prefix, PayColumns::ToDateTableOrder))
        cols << Hours(n);
    for (const QString& n : PayColumns::GrossColumns(prefix, PayColumns::ToDateTableOrder))
        cols << Cur(n);
    for (const char* n :
         {"TaxFederal", "TaxState", "TaxLocal", "FICAOASDI", "FICAMed", "StateDisability", "Net"})
        cols << Cur(prefix + QLatin1String(n));
    return cols;
}

// The company's bank for direct deposit, after the columns a company had before it.
QList<Column> CompanyBank() {
    // BuildTables appends these to Company, and upgrade 9 adds the same definitions to an older
    // Company, so the two end with the same columns.
    return {Text("BankRouting", 9), Text("BankName", 23), Text("AchCompanyId", 10),
            Text("AchDestinationName", 23), Text("BankAccount", 17)};
}
// The split of a check into bank accounts: the columns prDeposits and DepositHistory share.
QList<Column> DepositColumns() {
    // Shared by prDeposits and DepositHistory only; DirectDeposit lists its own, which has Percent
    // and no AchFile.
    return {Short("Sequence"),
            Text("RoutingNumber", 9),
            Text("AccountNumber", 17),
            Text("AccountType", 1),
            Cur("Amount"),
            YesNo("Prenote"),
            Long("AchFile")};
}
// Used both by BuildTables and by AddDirectDeposit, so a new database and an upgraded one get the
// same deposit tables and indexes.
QList<Table> DepositTables() {
    QList<Table> t;
    t << Table{"DirectDeposit",
               {Long("EmployeeNumber"),
                Short("Sequence"),
                Text("RoutingNumber", 9),
                Text("AccountNumber", 17),
                Text("AccountType", 1),
                Cur("Amount"),
                {"Percent", ColType::Double, 0, true},
                YesNo("Prenote")},
               {Idx("DirectDeposit", {"EmployeeNumber", "Sequence"}, true)}};
    // prDeposits carries CheckGroup, as prChecks does; DepositHistory below has no CheckGroup.
    QList<Column> work{Long("EmployeeNumber"), Long("CompanyNumber"), Long("DepartmentNumber"),
                       Short("CheckGroup"),    Long("CheckNumber"),   Date("CheckDate")};
    t << Table{"prDeposits",
               work + DepositColumns(),
               {Idx("prDeposits", {"EmployeeNumber", "CheckGroup"}), Idx("prDeposits", {"CompanyNumber"})}};
    QList<Column> history{Long("EmployeeNumber"), Long("CompanyNumber"), Long("DepartmentNumber"),
                          Long("CheckNumber"), Date("CheckDate")};
    t << Table{"DepositHistory",
               history + DepositColumns(),
               {Idx("DepositHistory", {"EmployeeNumber"}), Idx("DepositHistory", {"CheckDate"})}};
    // FileName has width 0, so its text is not limited in length.
    t << Table{"AchFiles",
               {Auto("FileNumber"), Date("CreatedOn"), Stamp("CreatedAt"), Text("Modifier", 1),
                Date("PeriodEndingDate"), Date("CheckDate"), Date("EffectiveDate"), Long("Entries"),
                Cur("Credits"), Cur("Debits"), Text("FileName", 0)},
               {Idx("AchFiles", {"CreatedOn"})}};
    return t;
}

// Called once, through PayrollTables; each table's column list is also the column order of its
// CREATE TABLE.
QList<Table> BuildTables() {
    QList<Table> t;
    t << Table{"Company",
               QList<Column>{Short("CompanyNumber"), Text("Name", 50), Text("StreetAddress", 50),
                             Text("City", 50), Text("State", 2), Text("Zip", 10), Text("FederalID", 11),
                             Text("StateID", 11), Short("FiscalYearEnd"), Short("CurrentFiscalYear"),
                             Long("LastUsedCheck")} +
                   CompanyBank(),
               {Idx("Company", {"CompanyNumber"}, true), Idx("Company", {"Name"})}};
    // Department's names keep their spaces ("Department Number"), which QuotedName and Db::Quote
    // put inside quotes wherever they are used.
    t << Table{"Department",
               {Short("Department Number"), Short("Company Number"), Text("Name", 50),
                Text("Street Address", 50), Text("City", 50), Text("State", 2), Dbl("Zip")},
               {Idx("Department", {"Department Number"}, true), Idx("Department", {"Company Number"}),
                Idx("Department", {"Name"})}};
    t << Table{"Employee",
               {Auto("EmployeeNumber"),
                Text("EmployeeID", 18),
                Text("FirstName", 50),
                Text("MiddleName", 50),
                Text("LastName", 50),
                Text("SocialSecurity", 11),
                Text("Address1", 50),
                Text("Address2", 50),
                Text("City", 50),
                Text("State", 2),
                Text("Zip", 10),
                Text("HomePhone", 14),
                Text("WorkPhone", 19),
                Text("EmergencyPhone", 19),
                Text("Email", 50),
                Text("EmergencyContact", 50),
                Date("HireDate"),
                Long("UnionCode"),
                Short("PayFrequency"),
                Text("TaxableCode", 1),
                Text("MarriageStatus", 1),
                Text("FederalTaxCode", 2),
                Text("StateTaxCode", 2),
                Text("LocalTaxCode", 2),
                Short("FederalDependents"),
                Short("StateDependents"),
                Short("LocalDependents"),
                Cur("AdditionalFederalTax"),
                Cur("AdditionalStateTax"),
                Cur("AdditionalLocalTax")},
               {Idx("Employee", {"EmployeeID"}), Idx("Employee", {"LastName", "FirstName", "MiddleName"}),
                Idx("Employee", {"PayFrequency"})}};
    t << Table{"PayRates",
               {Long("EmployeeNumber"),
                Long("CompanyNumber"),
                Long("DepartmentNumber"),
                Short("PayType"),
                Text("RateCode", 1),
                Hours("Hours"),
                {"Amount", ColType::Double, 0, true},
                Date("StartDate"),
                Date("EndDate")},
               {Idx("PayRates", {"EmployeeNumber"}), Idx("PayRates", {"CompanyNumber"}),
                Idx("PayRates", {"DepartmentNumber"})}};
    // AdjustmentNumber is the counter, so on a server its rowid is a stored copy of it.
    t << Table{"AdjustmentNames",
               {Auto("AdjustmentNumber"), Text("Description", 50), Long("Account"), YesNo("Union")},
               {}};
    // Its index on employee and adjustment is not unique, so the same pair may be stored more than
    // once.
    t << Table{"Adjustments",
               {Long("EmployeeNumber"), Long("AdjustmentNumber"), Short("AdjustmentType"), Short("Frequency"),
                Short("TaxCode"), Cur("Amount"), Cur("Balance"), YesNo("OneTime")},
               {Idx("Adjustments", {"EmployeeNumber", "AdjustmentNumber"})}};
    t << Table{"UnionName",
               {Auto("UnionNumber"), Text("Name", 60), Text("Address1", 50), Text("Address2", 50),
                Text("City", 50), Text("State", 2), Text("Zip", 10), Text("Phone", 16), Text("Email", 50)},
               {Idx("UnionName", {"Name"})}};
    // The unique index refuses a second row with the same two-letter code.
    t << Table{"States", {Text("Code", 2), Text("StateName", 50)}, {Idx("States", {"Code"}, true)}};
    // After the six fixed columns come twelve currency amounts: the four exemptions by period,
    // then the single and the married deductions by period.
    QList<Column> taxControl{Text("TaxCode", 2),      Text("Description", 50),
                             YesNo("SeparateTables"), {"DisabilityRate", ColType::Double, 0, true},
                             Cur("DisabilityMax"),    Text("DisabilityBasis", 1)};
    for (const char* n : {"ExemptionWeekly", "ExemptionBiWeekly", "ExemptionSemiMonthly", "ExemptionMonthly",
                          "DeductionSingleWeekly", "DeductionSingleBiWeekly", "DeductionSingleSemiMonthly",
                          "DeductionSingleMonthly", "DeductionMarriedWeekly", "DeductionMarriedBiWeekly",
                          "DeductionMarriedSemiMonthly", "DeductionMarriedMonthly"})
        taxControl << Cur(QLatin1String(n));
    // One row per tax code, kept so by the unique index.
    t << Table{"TaxControl", taxControl, {Idx("TaxControl", {"TaxCode"}, true)}};
    // The index covers tax code, period and married/single together, the three columns a bracket
    // is looked up by.
    t << Table{"TaxTables",
               {Text("TaxCode", 2),
                Short("Period"),
                Text("MarriedSingle", 1),
                Cur("AtLeast"),
                Cur("LessThan"),
                Cur("Amount"),
                {"Percentage", ColType::Double, 0, true},
                Cur("AmountOver")},
               {Idx("TaxTables", {"TaxCode", "Period", "MarriedSingle"})}};
    // CurrentYear is the year of CurrentMonth: together they name the period the to-date figures hold.
    t << Table{"Control",
               {Single("FICA-Pct"),
                Cur("FICA-OASDI"),
                Single("MED-Pct"),
                Cur("FICA-Med"),
                YesNo("SeparateCompanyChecks"),
                YesNo("GeneralLedger"),
                Short("CycleWeek"),
                YesNo("BiWeeklyFlag"),
                Date("PeriodEndingDate"),
                Date("CheckDate"),
                Dbl("HoursWeekly"),
                Dbl("HoursBiWeekly"),
                Dbl("HoursSemiMonthly"),
                Dbl("HoursMonthly"),
                Short("CurrentMonth"),
                Short("CurrentQuarter"),
                Short("CycleStep"),
                Stamp("CycleStepDateStamp"),
                Cur("StateMaximum"),
                Single("AddlMedicarePct"),
                Cur("AddlMedicareThreshold"),
                Short("CurrentYear"),
                {QStringLiteral("DeductStateDisability"), ColType::YesNo, 0, true}},
               {}};
    // Three keys, three blocks of 21 and the three Medicare wage columns: 69 columns in all.
    QList<Column> payToDate{Long("EmployeeNumber"), Long("CompanyNumber"), Long("DepartmentNumber")};
    payToDate << ToDateBlock("mtd") << ToDateBlock("qtd") << ToDateBlock("ytd");
    // Kept since the Additional Medicare withholding; after the blocks, where an upgrade adds them.
    payToDate << Cur("mtdMedicareWages") << Cur("qtdMedicareWages") << Cur("ytdMedicareWages");
    t << Table{"PayToDate", payToDate, {Idx("PayToDate", {"EmployeeNumber", "CompanyNumber"})}};
    // Each adjustment's amount to date, one column per period, with the same mtd, qtd and ytd
    // prefixes as PayToDate.
    t << Table{"AdjToDate",
               {Long("EmployeeNumber"), Long("AdjustmentNumber"), Cur("mtdAmount"), Cur("qtdAmount"),
                Cur("ytdAmount")},
               {Idx("AdjToDate", {"EmployeeNumber", "AdjustmentNumber"})}};
    // CheckHistory has the same amount columns as prChecks but no CheckGroup, and it ends with
    // Adjustments rather than MedicareWages.
    QList<Column> history{Long("EmployeeNumber"), Long("CompanyNumber"), Long("DepartmentNumber"),
                          Long("CheckNumber"), Date("CheckDate")};
    history << CheckHours() << CheckGross() << CheckWithholding() << Cur("Net") << Cur("Adjustments");
    t << Table{"CheckHistory",
               history,
               {Idx("CheckHistory", {"EmployeeNumber"}), Idx("CheckHistory", {"CheckDate"})}};
    // Named union_ because union is a C++ keyword.
    QList<Column> union_{Long("EmployeeNumber"), Long("UnionNumber"), Long("CheckNumber"), Date("CheckDate")};
    union_ << CheckHours() << CheckGross();
    // Nine pairs, dedNumber1 and dedAmount1 through dedNumber9 and dedAmount9, followed by
    // dedOther.
    for (int i = 1; i <= 9; ++i)
        union_ << Long(QStringLiteral("dedNumber%1").arg(i)) << Cur(QStringLiteral("dedAmount%1").arg(i));
    union_ << Cur("dedOther");
    t << Table{"UnionEarnings",
               union_,
               {Idx("UnionEarnings", {"UnionNumber"}), Idx("UnionEarnings", {"EmployeeNumber"})}};
    t << Table{"prTrans",
               {Long("EmployeeNumber"), Long("CompanyNumber"), Long("DepartmentNumber"), Short("CheckGroup"),
                Short("PayType"), Text("RateCode", 1), Hours("Hours"), Cur("Amount")},
               {Idx("prTrans", {"EmployeeNumber"}), Idx("prTrans", {"CompanyNumber", "DepartmentNumber"})}};
    // MedicareWages comes last, where the ALTER TABLE of upgrade 5 also puts it on an older
    // prChecks.
    QList<Column> checks{Long("EmployeeNumber"), Long("CompanyNumber"), Long("DepartmentNumber"),
                         Short("CheckGroup")};
    checks << CheckHours() << CheckGross() << CheckWithholding() << Cur("Net") << Long("CheckNumber")
           << Date("CheckDate") << Cur("MedicareWages");
    t << Table{"prChecks",
               checks,
               {Idx("prChecks", {"EmployeeNumber", "CheckGroup"}), Idx("prChecks", {"CompanyNumber"}),
                Idx("prChecks", {"CheckNumber"})}};
    // CompanyNumber, DepartmentNumber, CheckGroup and CheckNumber are the four columns that
    // upgrade 2 adds to an older prAdjustments.
    t << Table{
        "prAdjustments",
        {Long("EmployeeNumber"), Long("AdjustmentNumber"), Short("Type"), Short("Code"), Cur("Amount"),
         Cur("Balance"), YesNo("OneTime"), Long("CompanyNumber"), Long("DepartmentNumber"),
         Short("CheckGroup"), Long("CheckNumber")},
        {Idx("prAdjustments", {"EmployeeNumber", "CheckGroup"}), Idx("prAdjustments", {"CheckNumber"})}};
    // On the file these are the same column types that upgrade 1 creates with its own CREATE
    // TABLE.
    t << Table{"adjWork",
               {Long("EmployeeNumber"), Long("AdjustmentNumber"), Short("Type"), Short("Code"), Cur("Amount"),
                Cur("Balance"), YesNo("OneTime"), Long("CheckNumber")},
               {Idx("adjWork", {"EmployeeNumber"})}};
    // A width of 0 lets the two message columns hold text of any length; the names with spaces and
    // a slash are quoted wherever they are used.
    t << Table{"Error Log",
               {Text("Application Name", 50), Text("Module/Procedure", 100), Long("Line Number"),
                Long("Error Number"), Text("Application Message", 0), Text("Runtime Error Message", 0),
                Text("UserID", 50), Long("Result")},
               {}};
    t << DepositTables();
    return t;
}
} // namespace

// Double and Currency share the Money group, so hours and rates are grouped with amounts; Short,
// Long and AutoNumber fall to Other.
TypeGroup Column::Group() const {
    switch (type) {
    case ColType::Text:
        return TypeGroup::Text;
    case ColType::YesNo:
        return TypeGroup::YesNo;
    case ColType::Double:
    case ColType::Currency:
        return TypeGroup::Money;
    case ColType::Date:
    case ColType::DateTime:
        return TypeGroup::Date;
    case ColType::Single:
        return TypeGroup::Single;
    default:
        return TypeGroup::Other;
    }
}

// GENERATED BY DEFAULT lets an insert give its own number, as an import does; KeepAutoNumberAhead
// then keeps the sequence past it.
QString Column::SqlType(bool server) const {
    if (server) {
        switch (type) {
        case ColType::AutoNumber:
            return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        case ColType::Single:
        case ColType::Double:
            return QStringLiteral("DOUBLE PRECISION");
        case ColType::Date:
            return QStringLiteral("DATE");
        case ColType::DateTime:
            return QStringLiteral("TIMESTAMP(0)");
        case ColType::Text:
            // Sorted by bytes, as the file sorts.
            return QStringLiteral("TEXT COLLATE \"C\"");
        case ColType::Short:
        case ColType::YesNo:
            return QStringLiteral("INTEGER");
        default:
            return QStringLiteral("BIGINT");
        }
    }
    // On the file, dates and stamps are TEXT holding ISO text, and Short, Long, Currency and YesNo
    // are all INTEGER.
    switch (type) {
    case ColType::AutoNumber:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColType::Single:
    case ColType::Double:
        return QStringLiteral("REAL");
    case ColType::Date:
    case ColType::DateTime:
    case ColType::Text:
        return QStringLiteral("TEXT");
    default:
        return QStringLiteral("INTEGER");
    }
}

// Letter case is ignored and the first match is returned.
const Column* Table::Find(const QString& column) const {
    for (const Column& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// -1 for no match; Record reads -1 as a column the table does not have.
int Table::Position(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {
// On a server the name is folded to lower case, so HoursRegular becomes "hoursregular"; any double
// quote inside a name is doubled.
QString QuotedName(const QString& name, bool server) {
    QString n = server ? name.toLower() : name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
} // namespace

QString Table::CreateStatement(bool server) const {
    QStringList defs;
    // The file numbers its rows itself (rowid); a server table is given the column. The file's
    // AutoNumber is its rowid, so on a server the rowid of such a table is the AutoNumber too.
    if (server) {
        // Without an AutoNumber the server numbers the rowid itself; with one, the rowid is a
        // stored copy of that column, so Record::Insert and LoadFirst see the same number either
        // way.
        QString rowid = QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY");
        for (const Column& c : columns)
            if (c.type == ColType::AutoNumber)
                rowid =
                    QStringLiteral("BIGINT GENERATED ALWAYS AS (%1) STORED").arg(QuotedName(c.name, true));
        defs << QStringLiteral("\"rowid\" %1 UNIQUE").arg(rowid);
    }
    for (const Column& c : columns) {
        QString def = QuotedName(c.name, server) + QLatin1Char(' ') + c.SqlType(server);
        // NOT NULL keeps these columns from holding a null, and DEFAULT 0 fills them when an
        // insert leaves them out.
        if (c.zeroDefault) def += QStringLiteral(" NOT NULL DEFAULT 0");
        defs << def;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QuotedName(name, server), defs.join(QStringLiteral(", ")));
}

const QList<Table>& PayrollTables() {
    // Built on the first call and kept for the rest of the process; FindTable hands out pointers
    // into this list.
    static const QList<Table> tables = BuildTables();
    return tables;
}

// Payroll tables are searched first, then the ledger's Accounts table, letter case ignored;
// nullptr for any other name.
const Table* FindTable(const QString& name) {
    for (const Table& t : PayrollTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    if (LedgerAccounts().name.compare(name, Qt::CaseInsensitive) == 0) return &LedgerAccounts();
    return nullptr;
}

const Table& LedgerAccounts() {
    // Key is its counter; the table lives in a database of its own, made by CreateLedgerDatabase.
    static const Table accounts{"Accounts",
                                {Auto("Key"), Text("Description", 50), Text("MajorCategory", 10),
                                 Text("MinorCategory", 10), Text("Account Number", 20),
                                 Text("OldAccountNumber", 20), Text("OldSubNumber", 20)},
                                {}};
    return accounts;
}

// An unknown table or column gives Other.
TypeGroup GroupOf(const QString& table, const QString& column) {
    const Table* t = FindTable(table);
    const Column* c = t ? t->Find(column) : nullptr;
    return c ? c->Group() : TypeGroup::Other;
}

namespace {
void WriteVersion(clsConnection& connection, int version) {
    Dialect::SetSchemaVersion(connection, version);
}

// On a server, an AutoNumber column given a number of its own (an import, the demo data) moves
// its sequence past that number, so the next row numbered by the server does not take one in
// use. The file's AUTOINCREMENT does so by itself; neither gives out a number twice.
void KeepAutoNumberAhead(clsConnection& connection, const Table& t, const Column& c) {
    // The trigger runs once per INSERT statement and sets the sequence to the table's largest
    // number when that is above the sequence's last value: rows imported as 1 to 500 with the
    // sequence unused set it to 500, so the next number the server gives is 501.
    const QString table = Db::Quote(connection, t.name);
    const QString column = Db::Quote(connection, c.name);
    const QString function = Db::Quote(connection, t.name + QStringLiteral("_autonumber"));
    // The column is lower-cased to match the name CreateStatement gives it on a server.
    QString sequence = QStringLiteral("pg_get_serial_sequence('%1', '%2')").arg(table, c.name.toLower());
    Db::Exec(
        connection.cn(),
        QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE s text := %2; "
                       "m bigint; BEGIN SELECT max(%3) INTO m FROM %4; IF m IS NOT NULL AND m > "
                       "COALESCE(pg_sequence_last_value(s::regclass), 0) THEN PERFORM setval(s, m); END IF; "
                       "RETURN NULL; END $$")
            .arg(function, sequence, column, table));
    Db::Exec(connection.cn(),
             QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH STATEMENT EXECUTE "
                            "FUNCTION %1()")
                 .arg(function, table));
}

// Creates the table, then each index, then on a server the AutoNumber trigger; names go through
// the connection's quoting.
void CreateTableWithIndexes(clsConnection& connection, const Table& t) {
    const bool server = connection.IsServer();
    Db::Exec(connection.cn(), t.CreateStatement(server));
    for (const Index& i : t.indexes) {
        QStringList cols;
        for (const QString& c : i.columns)
            cols << Db::Quote(connection, c);
        Db::Exec(connection.cn(),
                 QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), Db::Quote(connection, i.name),
                          Db::Quote(connection, t.name), cols.join(QStringLiteral(", "))));
    }
    if (server)
        for (const Column& c : t.columns)
            if (c.type == ColType::AutoNumber) KeepAutoNumberAhead(connection, t, c);
}

// A column definition of the file's SQL as the server takes it: its whole numbers 64 bits wide,
// its reals double.
QString ForStore(const clsConnection& connection, QString definition) {
    // A plain text replace: on a server "INTEGER NOT NULL DEFAULT 0" becomes "BIGINT NOT NULL
    // DEFAULT 0" and REAL becomes DOUBLE PRECISION; on the file the definition is returned
    // unchanged.
    if (!connection.IsServer()) return definition;
    definition.replace(QStringLiteral("INTEGER"), QStringLiteral("BIGINT"));
    definition.replace(QStringLiteral("REAL"), QStringLiteral("DOUBLE PRECISION"));
    return definition;
}

// Opens a new, empty database file for creation; raises when the file exists.
void CreateEmptyFile(const QString& path, clsConnection& connection) {
    // A file that exists already is refused, so a new payroll is never made on top of it.
    if (QFileInfo::exists(path))
        throw TolvarError(ErrorNumber::Refused, QStringLiteral("The file %1 exists already.").arg(path));
    // Made private before SQLite writes the first page into it.
    PrivateFiles::CreateEmpty(path);
    {
        const QString name = QStringLiteral("tolvar-create");
        {
            // Setting user_version makes SQLite write the file's header, so the file holds a
            // database before OpenDB opens it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 1"))) {
                const QString why = db.lastError().text();
                db.close();
                QSqlDatabase::removeDatabase(name);
                throw TolvarError(ErrorNumber::CannotOpen,
                                  QStringLiteral("Cannot create %1: %2").arg(path, why));
            }
            db.close();
        }
        // Reached after the inner scope has ended and db is gone, since removeDatabase expects no
        // copy of the connection to be in use.
        QSqlDatabase::removeDatabase(name);
    }
    // A nonzero code from OpenDB is raised with the connection's last error.
    const int rc = connection.OpenDB(QString(), path, clsConnection::ModeDefault);
    if (rc != 0) throw TolvarError(rc, connection.LastError());
}
} // namespace

namespace {
// The run lock: at most one row (Id 1), naming the program whose payroll step changes the run.
// It lives in a table of its own rather than in Control, since Control is payroll data: it is
// edited in the control window, bound to forms by its columns, exported, imported and restored,
// none of which may carry or drop another program's lock.
void AddRunLock(clsConnection& connection) {
    // Id is the key and must be 1, so the table holds at most one row; IF NOT EXISTS lets both
    // CreateTables and upgrade 7 run the same statement.
    Db::Exec(
        connection.cn(),
        ForStore(connection,
                 QStringLiteral("CREATE TABLE IF NOT EXISTS RunLock (Id INTEGER PRIMARY KEY CHECK (Id = 1), "
                                "UserName TEXT, HostName TEXT, MachineId TEXT, Program TEXT, ProcessId "
                                "INTEGER, ProcessStart INTEGER, Step TEXT, Since TEXT)")));
}
} // namespace

void CreateTables(clsConnection& connection) {
    TV_PROC("Schema_CreateTables");
    // The latest version is written in the same unit of work as the tables, so ApplyUpgrades finds
    // nothing newer to run on a new database.
    UnitOfWork work(connection);
    for (const Table& t : PayrollTables())
        CreateTableWithIndexes(connection, t);
    AddRunLock(connection);
    WriteVersion(connection, LatestVersion());
    work.Commit();
}

void FillStartingRows(clsConnection& connection) {
    TV_PROC("Schema_FillStartingRows");
    const QSqlDatabase db = connection.cn();
    UnitOfWork work(connection);
    // One prepared insert is run for each entry of States, in list order.
    QSqlQuery q = Db::Prepare(db, QStringLiteral("INSERT INTO States (Code, StateName) VALUES (?, ?)"));
    for (const auto& [code, name] : States())
        Db::Run(q, {code, name});
    // This year's federal figures: OASDI 6.2 % up to the wage base, Medicare 1.45 % with no
    // wage cap (a Medicare maximum of 0), Additional Medicare 0.9 % above 200,000.00 a year.
    const QDate today = QDate::currentDate();
    // The four names with hyphens are quoted through the connection; the rest go bare. Control
    // starts at cycle week 1 with no bi-weekly flag, both dates today, CycleStep 0 and standard
    // hours 40, 80, 86.667 and 173.333. The quarter comes from the month: month 8 gives (8 - 1) /
    // 3 + 1 = 3. The Medicare maximum is the zero of an empty Money, which means no cap.
    Db::Exec(db,
             QStringLiteral(
                 "INSERT INTO Control (%1, %2, %3, %4, "
                 "SeparateCompanyChecks, GeneralLedger, CycleWeek, BiWeeklyFlag, PeriodEndingDate, "
                 "CheckDate, HoursWeekly, HoursBiWeekly, HoursSemiMonthly, HoursMonthly, CurrentMonth, "
                 "CurrentQuarter, CycleStep, CycleStepDateStamp, StateMaximum, AddlMedicarePct, "
                 "AddlMedicareThreshold, CurrentYear) "
                 "VALUES (?, ?, ?, ?, 0, 0, 1, 0, ?, ?, 40, 80, 86.667, 173.333, ?, ?, 0, NULL, 0, ?, ?, ?)")
                 .arg(Db::Quote(connection, QStringLiteral("FICA-Pct")),
                      Db::Quote(connection, QStringLiteral("FICA-OASDI")),
                      Db::Quote(connection, QStringLiteral("MED-Pct")),
                      Db::Quote(connection, QStringLiteral("FICA-Med"))),
             {0.062, Money::FromDollars(184500).ToStored(), 0.0145, Money().ToStored(),
              today.toString(Qt::ISODate), today.toString(Qt::ISODate), today.month(),
              (today.month() - 1) / 3 + 1, AddlMedicarePct, AddlMedicareThreshold().ToStored(),
              today.year()});
    work.Commit();
}

void CreateServerPayroll(clsConnection& connection) {
    TV_PROC("Schema_CreateServerPayroll");
    // A server database that holds any table is refused, with the names of those tables in the
    // message; the file path needs no such check, since CreateEmptyFile refuses a file that
    // exists.
    if (const QStringList tables = Dialect::Tables(connection); !tables.isEmpty())
        throw TolvarError(ErrorNumber::Refused,
                          QStringLiteral("The database %1 is not empty: it holds the tables %2. A payroll is "
                                         "created only in an empty database.")
                              .arg(connection.Path(), tables.join(QStringLiteral(", "))));
    CreateTables(connection);
    FillStartingRows(connection);
}

void CreatePayrollDatabase(const QString& path) {
    TV_PROC("Schema_CreatePayrollDatabase");
    clsConnection connection;
    // The file is made and opened first, then the tables, then the starting rows, each step in its
    // own unit of work.
    CreateEmptyFile(path, connection);
    CreateTables(connection);
    FillStartingRows(connection);
    connection.CloseDB();
}

void CreateLedgerDatabase(const QString& path) {
    TV_PROC("Schema_CreateLedgerDatabase");
    clsConnection connection;
    CreateEmptyFile(path, connection);
    // Only the Accounts table is made; no version is written and no starting rows are added.
    CreateTableWithIndexes(connection, LedgerAccounts());
    connection.CloseDB();
}

namespace {
bool HasColumn(clsConnection& connection, const QString& table, const QString& column) {
    return Dialect::ColumnExists(connection, table, column);
}

void AddColumnIfMissing(clsConnection& connection, const QString& table, const QString& column,
                        const QString& definition) {
    // A column that is there already keeps its definition and values, so an upgrade step can be
    // run on a table that has some of its columns.
    if (HasColumn(connection, table, column)) return;
    Db::Exec(connection.cn(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                  .arg(Db::Quote(connection, table), Db::Quote(connection, column),
                                       ForStore(connection, definition)));
}

void AddAdjustmentWorkTable(clsConnection& connection) {
    Db::Exec(
        connection.cn(),
        ForStore(connection, QStringLiteral("CREATE TABLE IF NOT EXISTS adjWork (EmployeeNumber INTEGER, "
                                            "AdjustmentNumber INTEGER, Type INTEGER, Code INTEGER, Amount "
                                            "INTEGER NOT NULL DEFAULT 0, Balance INTEGER NOT NULL DEFAULT 0, "
                                            "OneTime INTEGER, CheckNumber INTEGER)")));
}

void AddAdjustmentWorkColumns(clsConnection& connection) {
    // Each column is checked on its own, so a table with some of them gets only the rest.
    for (const char* column : {"CompanyNumber", "DepartmentNumber", "CheckGroup", "CheckNumber"})
        AddColumnIfMissing(connection, QStringLiteral("prAdjustments"), QLatin1String(column),
                           QStringLiteral("INTEGER"));
}

void AddStateMaximum(clsConnection& connection) {
    AddColumnIfMissing(connection, QStringLiteral("Control"), QStringLiteral("StateMaximum"),
                       QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}

// Databases created with a Medicare maximum of 999,999,999.00 meant "no cap", but the control
// window's 9-character field cannot show it and saved it back as 0.00 once tabbed through. No
// cap is now stored as 0, which the field shows and the tax reads as no cap; only a maximum
// wider than the field is changed.
void MedicareMaximumFitsItsField(clsConnection& connection) {
    // Only a maximum above 999,999.99 becomes 0: 999,999,999.00 is set to 0 and 150,000.00 stays
    // as it is.
    Db::Exec(connection.cn(),
             QStringLiteral("UPDATE Control SET %1 = 0 WHERE %1 > ?")
                 .arg(Db::Quote(connection, QStringLiteral("FICA-Med"))),
             {Money::FromCents(99999999).ToStored()}); // 999,999.99, the widest the field shows
}

// The Additional Medicare rate and threshold in the control table, set to the federal figures,
// and the Medicare wages the withholding counts: per check, and month, quarter and year to
// date. To-date rows of a year already under way get the Medicare wages their Medicare
// withholding stands for (withholding / rate, to the cent), so an employee already past the
// threshold is not treated as starting from nothing.
void AddAdditionalMedicare(clsConnection& connection) {
    const QSqlDatabase db = connection.cn();
    const QString control = QStringLiteral("Control");
    // Each figure is written only in the step that adds its column, so a column already present
    // keeps the figure it holds.
    if (!HasColumn(connection, control, QStringLiteral("AddlMedicarePct"))) {
        AddColumnIfMissing(connection, control, QStringLiteral("AddlMedicarePct"), QStringLiteral("REAL"));
        Db::Exec(db, QStringLiteral("UPDATE Control SET AddlMedicarePct = ?"), {AddlMedicarePct});
    }
    if (!HasColumn(connection, control, QStringLiteral("AddlMedicareThreshold"))) {
        AddColumnIfMissing(connection, control, QStringLiteral("AddlMedicareThreshold"),
                           QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
        Db::Exec(db, QStringLiteral("UPDATE Control SET AddlMedicareThreshold = ?"),
                 {AddlMedicareThreshold().ToStored()});
    }
    AddColumnIfMissing(connection, QStringLiteral("prChecks"), QStringLiteral("MedicareWages"),
                       QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    // The ytd column is added last of the three, so once it is there the derivation below is not
    // run again.
    if (HasColumn(connection, QStringLiteral("PayToDate"), QStringLiteral("ytdMedicareWages"))) return;
    const QStringList prefixes{QStringLiteral("mtd"), QStringLiteral("qtd"), QStringLiteral("ytd")};
    for (const QString& p : prefixes)
        AddColumnIfMissing(connection, QStringLiteral("PayToDate"), p + QStringLiteral("MedicareWages"),
                           QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    const QVariant medPct = Db::Scalar(db, QStringLiteral("SELECT %1 FROM Control ORDER BY rowid LIMIT 1")
                                               .arg(Db::Quote(connection, QStringLiteral("MED-Pct"))));
    // The rate as it was entered (0.0145, not the single's 0.01449999958...), so that 2,900.00
    // withheld stands for 200,000.00 of wages.
    const Rate medicare =
        Rate::FromDecimal(medPct.isNull() ? 0.0 : QString::number(medPct.toFloat(), 'g', 6).toDouble());
    // A zero or negative rate leaves the new columns at their default 0, with no division by zero
    // and no negative wages.
    if (medicare.IsZero() || medicare.Numerator() < 0) return;
    QList<QPair<qlonglong, QList<Money>>> rows;
    {
        QSqlQuery q = Db::Exec(db, QStringLiteral("SELECT rowid, mtdFICAMed, qtdFICAMed, ytdFICAMed FROM "
                                                  "PayToDate"));
        while (Db::Next(q))
            rows.append({q.value(0).toLongLong(),
                         {Money::FromStored(q.value(1)), Money::FromStored(q.value(2)),
                          Money::FromStored(q.value(3))}});
    }
    QSqlQuery update =
        Db::Prepare(db, QStringLiteral("UPDATE PayToDate SET mtdMedicareWages = ?, qtdMedicareWages = ?, "
                                       "ytdMedicareWages = ? WHERE rowid = ?"));
    for (const auto& [rowid, withheld] : rows) {
        QVariantList values;
        for (const Money& m : withheld)
            values << m.MulDiv(medicare.Denominator(), medicare.Numerator(), Money::Round::ToCent).ToStored();
        values << rowid;
        Db::Run(update, values);
    }
}

// The year the to-date figures belong to, kept beside CurrentMonth. A database from before it
// gets the year in which CurrentMonth last began on or before the run's period ending date
// (today when there is none): the month of the last roll-over is never later than the run.
void AddCurrentYear(clsConnection& connection) {
    const QString control = QStringLiteral("Control");
    // The column is filled only in the step that adds it, so a year already set is never
    // recomputed.
    if (HasColumn(connection, control, QStringLiteral("CurrentYear"))) return;
    AddColumnIfMissing(connection, control, QStringLiteral("CurrentYear"), QStringLiteral("INTEGER"));
    const QSqlDatabase db = connection.cn();
    QList<QPair<qlonglong, int>> rows;
    {
        QSqlQuery q =
            Db::Exec(db, QStringLiteral("SELECT rowid, CurrentMonth, PeriodEndingDate FROM Control"));
        while (Db::Next(q)) {
            // Only the first 10 characters are parsed, so a date stored with a time after it still
            // reads; a missing or unreadable date falls back to today.
            const QDate period = QDate::fromString(q.value(2).toString().trimmed().left(10), Qt::ISODate);
            const QVariant month = q.value(1);
            // A null month is passed as 0, for which YearOfMonth returns the reference year.
            rows.append(
                {q.value(0).toLongLong(), YearOfMonth(month.isNull() ? 0 : month.toInt(),
                                                      period.isValid() ? period : QDate::currentDate())});
        }
    }
    // The updates run by rowid after the read is closed.
    for (const auto& [rowid, year] : rows)
        Db::Exec(db, QStringLiteral("UPDATE Control SET CurrentYear = ? WHERE rowid = ?"), {year, rowid});
}

// Direct deposit: the company's bank, the employees' accounts, the run's split of its checks,
// the deposits posted and the files made for the bank.
void AddDirectDeposit(clsConnection& connection) {
    // Bank columns are added one by one, so a Company that has some of them gets only the rest; a
    // deposit table that exists already is left as it is, indexes included.
    for (const Column& c : CompanyBank())
        AddColumnIfMissing(connection, QStringLiteral("Company"), c.name, c.SqlType(connection.IsServer()));
    for (const Table& t : DepositTables())
        if (!Dialect::TableExists(connection, t.name)) CreateTableWithIndexes(connection, t);
}

// The control choice "Deduct state disability from net pay", off: state disability stays
// recorded on the check and out of net pay, as before.
void AddDeductStateDisability(clsConnection& connection) {
    AddColumnIfMissing(connection, QStringLiteral("Control"), QStringLiteral("DeductStateDisability"),
                       QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}
} // namespace

int YearOfMonth(int month, const QDate& reference) {
    // A month later than the reference month must have begun in the year before: with reference
    // month 3, a CurrentMonth of 11 gives the previous year, while 3 or earlier gives the
    // reference year, as does a month outside 1 to 12.
    if (month < 1 || month > 12 || month <= reference.month()) return reference.year();
    return reference.year() - 1;
}

const QList<Upgrade>& Upgrades() {
    // Versions run from 1 to 9 in list order. ApplyUpgrades runs them in that order and
    // LatestVersion takes the last entry, so a new upgrade goes at the end with the next number.
    static const QList<Upgrade> upgrades{
        {1, QStringLiteral("the adjustment work table (adjWork)"), AddAdjustmentWorkTable},
        {2, QStringLiteral("the company, department, check group and check number of prAdjustments"),
         AddAdjustmentWorkColumns},
        {3, QStringLiteral("the state wage maximum of the control table (Control.StateMaximum)"),
         AddStateMaximum},
        {4, QStringLiteral("a Medicare wage maximum that fits its field (0, no cap)"),
         MedicareMaximumFitsItsField},
        {5,
         QStringLiteral("Additional Medicare: its rate and threshold (Control) and the Medicare wages of "
                        "checks and to-date figures"),
         AddAdditionalMedicare},
        {6, QStringLiteral("the year of the current month (Control.CurrentYear)"), AddCurrentYear},
        {7, QStringLiteral("the run lock: one payroll step at a time (RunLock)"), AddRunLock},
        {8,
         QStringLiteral("the control choice to deduct state disability from net pay "
                        "(Control.DeductStateDisability)"),
         AddDeductStateDisability},
        {9,
         QStringLiteral(
             "direct deposit: the company's bank (Company), the employees' accounts (DirectDeposit), "
             "the run's deposits (prDeposits, DepositHistory) and the bank files (AchFiles)"),
         AddDirectDeposit},
    };
    return upgrades;
}

int LatestVersion() {
    return Upgrades().last().version;
}

int StoredVersion(clsConnection& connection) {
    return Dialect::SchemaVersion(connection);
}

void ApplyUpgrades(clsConnection& connection, const QList<Upgrade>& upgrades) {
    TV_PROC("Schema_ApplyUpgrades");
    // The stored version is read once; each newer upgrade runs and writes its own version inside
    // one unit of work. A failure is raised before Commit, so that version is not committed and
    // later upgrades do not run.
    const int stored = StoredVersion(connection);
    for (const Upgrade& upgrade : upgrades) {
        if (upgrade.version <= stored) continue;
        try {
            UnitOfWork work(connection);
            upgrade.apply(connection);
            WriteVersion(connection, upgrade.version);
            work.Commit();
        } catch (const TolvarError& e) {
            throw TolvarError(e.Number(), QStringLiteral("The database upgrade %1 (%2) failed: %3")
                                              .arg(upgrade.version)
                                              .arg(upgrade.description, e.Description()));
        }
    }
}

void ApplyStartupUpgrades(clsConnection& connection) {
    ApplyUpgrades(connection);
}

const QList<QPair<QString, QString>>& States() {
    // Code and name pairs in code order; FillStartingRows inserts them into States in this order.
    static const QList<QPair<QString, QString>> states{{"AK", "Alaska"},
                                                       {"AL", "Alabama"},
                                                       {"AR", "Arkansas"},
                                                       {"AS", "American Samoa"},
                                                       {"AZ", "Arizona"},
                                                       {"CA", "California"},
                                                       {"CO", "Colorado"},
                                                       {"CT", "Connecticut"},
                                                       {"DC", "District of Columbia"},
                                                       {"DE", "Delaware"},
                                                       {"FL", "Florida"},
                                                       {"GA", "Georgia"},
                                                       {"GU", "Guam"},
                                                       {"HI", "Hawaii"},
                                                       {"IA", "Iowa"},
                                                       {"ID", "Idaho"},
                                                       {"IL", "Illinois"},
                                                       {"IN", "Indiana"},
                                                       {"KS", "Kansas"},
                                                       {"KY", "Kentucky"},
                                                       {"LA", "Louisiana"},
                                                       {"MA", "Massachusetts"},
                                                       {"MD", "Maryland"},
                                                       {"ME", "Maine"},
                                                       {"MI", "Michigan"},
                                                       {"MN", "Minnesota"},
                                                       {"MO", "Missouri"},
                                                       {"MP", "Northern Mariana Islands"},
                                                       {"MS", "Mississippi"},
                                                       {"MT", "Montana"},
                                                       {"NC", "North Carolina"},
                                                       {"ND", "North Dakota"},
                                                       {"NE", "Nebraska"},
                                                       {"NH", "New Hampshire"},
                                                       {"NJ", "New Jersey"},
                                                       {"NM", "New Mexico"},
                                                       {"NV", "Nevada"},
                                                       {"NY", "New York"},
                                                       {"OH", "Ohio"},
                                                       {"OK", "Oklahoma"},
                                                       {"OR", "Oregon"},
                                                       {"PA", "Pennsylvania"},
                                                       {"PR", "Puerto Rico"},
                                                       {"RI", "Rhode Island"},
                                                       {"SC", "South Carolina"},
                                                       {"SD", "South Dakota"},
                                                       {"TN", "Tennessee"},
                                                       {"TX", "Texas"},
                                                       {"UM", "U.S. Minor Outlying Islands"},
                                                       {"UT", "Utah"},
                                                       {"VA", "Virginia"},
                                                       {"VI", "U.S. Virgin Islands"},
                                                       {"VT", "Vermont"},
                                                       {"WA", "Washington"},
                                                       {"WI", "Wisconsin"},
                                                       {"WV", "West Virginia"},
                                                       {"WY", "Wyoming"}};
    return states;
}

} // namespace Schema
