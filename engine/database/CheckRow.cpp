/*
 * Lists the prChecks columns in one fixed order and reads a check back by walking that same order.
 * The SELECT list from Columns and the column indexes that Read uses therefore stay in step. A
 * column added to Names needs a matching read at the same place in Read.
 */
#include "engine/database/CheckRow.h"

#include "engine/core/clsConnection.h"

#include <QStringList>

namespace {
QStringList Names() {
    QStringList names{"rowid",       "EmployeeNumber", "CompanyNumber", "DepartmentNumber",
                      "CheckNumber", "CheckDate",      "CheckGroup"};
    // Read takes the hours columns first and then the gross columns, so this order must match its
    // two loops.
    names << PayColumns::HoursColumns() << PayColumns::GrossColumns();
    names << QStringList{"TaxFederal", "TaxState",        "TaxLocal", "FICAOASDI",
                         "FICAMed",    "StateDisability", "Net",      "MedicareWages"};
    return names;
}
} // namespace

QString CheckRow::Columns(const QString& prefix) {
    QStringList columns;
    for (const QString& name : Names())
        columns << prefix + name;
    return columns.join(QStringLiteral(", "));
}

int CheckRow::ColumnCount() {
    return int(Names().size());
}

CheckRow CheckRow::Read(const Db::Statement& q, int first) {
    CheckRow c;
    int column = first;
    c.rowid = q.Int64(column++);
    c.employee = q.Int(column++);
    c.company = q.value(column++);
    c.department = q.value(column++);
    c.checkNumber = q.value(column++);
    c.checkDate = q.value(column++);
    c.checkGroup = q.Int(column++);
    // The column index moves on by one for each value read. If the count read here differs from
    // what HoursColumns and GrossColumns named, every later amount lands in the wrong field.
    for (double& h : c.hours)
        h = q.Double(column++);
    for (Money& g : c.pay.gross)
        g = q.Amount(column++);
    for (Money* m :
         {&c.federal, &c.state, &c.local, &c.oasdi, &c.medicare, &c.disability, &c.net, &c.medicareWages})
        *m = q.Amount(column++);
    return c;
}
