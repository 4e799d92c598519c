#pragma once
// The figures of the payroll run as it stands, the same that tolvar-cli prints after each step:
// the employees and transactions of the run, its computer checks (pre-paid checks are not part
// of the run) and their gross and net pay. Before the calculation there are no checks yet; the
// gross is then the pay the calculation will give the transactions.
#include "engine/core/Money.h"

#include <QString>

class clsConnection;

namespace RunSummary {

struct Figures {
    int employees = 0;    // employees with transactions
    int transactions = 0; // prTrans rows
    int checks = 0;       // computer checks (check group other than -1)
    Money gross;          // the checks' gross, or the transactions' pay before the calculation
    Money net;            // the checks' net pay (0 before the calculation)
};

Figures Read(clsConnection& connection);
// "12 employees, 34 transactions, 12 checks, gross 12345.67, net 9876.54" ("1 employee", ...)
QString Text(const Figures& figures);

} // namespace RunSummary
