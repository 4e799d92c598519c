#pragma once
// One prChecks row: the one reader of a check's keys and amounts, for the steps that read checks
// column by column (the check printing, the update).
#include "engine/core/Money.h"
#include "engine/database/PayColumns.h"

#include <QString>
#include <QVariant>
#include <array>

namespace Db {
class Statement;
}

struct CheckRow {
    qlonglong rowid = 0;
    int employee = 0;
    QVariant company, department, checkNumber, checkDate;
    int checkGroup = 0;
    std::array<double, PayColumns::Count> hours{}; // in pay-type order, as pay.gross
    PayColumns::CheckAmounts pay;
    Money federal, state, local, oasdi, medicare, disability;
    Money net, medicareWages;

    // The columns ReadCheckRow reads, each under prefix ("c."), joined for a SELECT list.
    static QString Columns(const QString& prefix = QString());
    // The check in the current row of q, whose columns from first on are Columns().
    static CheckRow Read(const Db::Statement& q, int first = 0);
    // How many columns Columns() names.
    static int ColumnCount();
};
