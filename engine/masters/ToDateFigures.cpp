/*
 * Loads and saves one employee's to-date figures. Figures builds, once, the ordered table of
 * hours, gross, withholding, wage and net columns, and Columns crosses it with the mtd, qtd and
 * ytd prefixes into full column names. Load and Save both use those names for their SQL and as the
 * keys of the values map. Load reads the PayToDate row for the employee and company plus all of
 * the employee's AdjToDate rows, and Save writes both back in one unit of work.
 */
#include "engine/masters/ToDateFigures.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayColumns.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ToDateFigures {

const QList<Figure>& Figures() {
    // Hours figures come first, then gross figures in the same ToDateTableOrder, then the fixed
    // withholding, wage and net figures; every period's columns follow this order.
    static const QList<Figure> figures = [] {
        QList<Figure> list;
        for (int i : PayColumns::ToDateTableOrder)
            list.append({"HOURS-", PayColumns::All[i].label, PayColumns::All[i].hours, true});
        for (int i : PayColumns::ToDateTableOrder)
            list.append({"GROSS-", PayColumns::All[i].label, PayColumns::All[i].gross, false});
        list += QList<Figure>{
            {"WITHHOLDING", "FEDERAL", "TaxFederal", false}, {"WITHHOLDING", "STATE", "TaxState", false},
            {"WITHHOLDING", "LOCAL", "TaxLocal", false},     {"WITHHOLDING", "OASDI", "FICAOASDI", false},
            {"WITHHOLDING", "FICA-MED", "FICAMed", false},   {"WITHHOLDING", "SDI", "StateDisability", false},
            {"WAGES", "MEDICARE", "MedicareWages", false},   {"NET", "", "Net", false},
        };
        return list;
    }();
    return figures;
}

namespace {
// Period-major: every mtd column, then every qtd, then every ytd, so "mtd" + "TaxFederal" gives
// "mtdTaxFederal".
QStringList Columns() {
    QStringList columns;
    for (const QString& period : Periods)
        for (const Figure& f : Figures())
            columns << period + f.column;
    return columns;
}
} // namespace

EmployeeFigures Load(clsConnection& connection, qint64 employee, qint64 company) {
    TV_PROC("PayToDate_LoadFigures");
    EmployeeFigures figures;
    // The i-th selected value is stored under columns[i], so the SELECT list and the map keys stay
    // aligned.
    const QStringList columns = Columns();
    QSqlQuery row =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT %1 FROM PayToDate WHERE EmployeeNumber = ? AND CompanyNumber = ?")
                     .arg(columns.join(QStringLiteral(", "))),
                 {employee, company});
    // Without a row, exists stays false and the map stays empty, but the adjustments below are
    // still read.
    if (Db::Next(row)) {
        figures.exists = true;
        for (int i = 0; i < columns.size(); ++i)
            figures.values.insert(columns[i], row.value(i));
    }
    // Ends the first query before the second one runs on the same connection.
    row.finish();
    QSqlQuery adj =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT AdjustmentNumber, mtdAmount, qtdAmount, ytdAmount FROM AdjToDate "
                                "WHERE EmployeeNumber = ? ORDER BY rowid"),
                 {employee});
    while (Db::Next(adj))
        figures.adjustments.append({adj.value(0).toLongLong(),
                                    {Money::FromStored(adj.value(1)), Money::FromStored(adj.value(2)),
                                     Money::FromStored(adj.value(3))}});
    // Set even when no adjustment rows were found, so Save may then replace the stored set with an
    // empty one, because that set was read.
    figures.adjustmentsLoaded = true;
    return figures;
}

// A null CompanyNumber sorts first and comes back as 0.
QList<qint64> CompaniesWithFigures(clsConnection& connection, qint64 employee) {
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT DISTINCT CompanyNumber FROM PayToDate WHERE EmployeeNumber = ? "
                                "ORDER BY CompanyNumber NULLS FIRST"),
                 {employee});
    QList<qint64> companies;
    while (Db::Next(q))
        companies << q.value(0).toLongLong();
    return companies;
}

void Save(clsConnection& connection, qint64 employee, qint64 company, const EmployeeFigures& figures) {
    TV_PROC("PayToDate_cmdSave");
    const QSqlDatabase db = connection.cn();
    UnitOfWork work(connection);
    // A missing row is first created with only its key, so the single UPDATE below can write every
    // column in both cases.
    const bool exists =
        Db::Scalar(
            db,
            QStringLiteral("SELECT COUNT(*) FROM PayToDate WHERE EmployeeNumber = ? AND CompanyNumber = ?"),
            {employee, company})
            .toLongLong() > 0;
    if (!exists)
        Db::Exec(db, QStringLiteral("INSERT INTO PayToDate (EmployeeNumber, CompanyNumber) VALUES (?, ?)"),
                 {employee, company});
    const QStringList columns = Columns();
    QStringList sets;
    QVariantList values;
    for (const QString& column : columns) {
        sets << column + QStringLiteral(" = ?");
        // A column absent from the map is bound as a default-constructed QVariant.
        values << figures.values.value(column);
    }
    // The two keys follow the SET values to match the WHERE placeholders.
    values << employee << company;
    Db::Exec(db,
             QStringLiteral("UPDATE PayToDate SET %1 WHERE EmployeeNumber = ? AND CompanyNumber = ?")
                 .arg(sets.join(QStringLiteral(", "))),
             values);
    // The set is the employee's across companies: replaced only by a set that was read first,
    // never emptied because nothing was shown.
    if (figures.adjustmentsLoaded) {
        // Removes the employee's adjustment rows in every company, not just the one being saved.
        Db::Exec(db, QStringLiteral("DELETE FROM AdjToDate WHERE EmployeeNumber = ?"), {employee});
        for (const Adjustment& a : figures.adjustments)
            Db::Exec(db,
                     QStringLiteral("INSERT INTO AdjToDate (EmployeeNumber, AdjustmentNumber, mtdAmount, "
                                    "qtdAmount, ytdAmount) VALUES (?, ?, ?, ?, ?)"),
                     {employee, a.adjustmentNumber, a.amounts[0].ToStored(), a.amounts[1].ToStored(),
                      a.amounts[2].ToStored()});
    }
    work.Commit();
}

} // namespace ToDateFigures
