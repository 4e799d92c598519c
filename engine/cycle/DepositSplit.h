#pragma once
// The split of a check's net pay into the employee's bank accounts, made when check printing
// gives the check its number, kept in prDeposits beside the check and posted into
// DepositHistory with it.
#include "engine/core/Money.h"
#include "engine/database/DirectDeposit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class clsConnection;

namespace DepositSplit {

// One entry of a check's split: what goes to one account. A prenote is a test entry of 0.00
// sent instead of money until the account is confirmed.
struct Part {
    int sequence = 0;
    QString routing;
    QString account;
    QString type;
    Money amount;
    bool prenote = false;
};

struct Split {
    QList<Part> parts; // in sequence order; prenotes with amount 0
    Money deposited;   // what the parts take from net pay
    bool cut = false;  // a fixed amount was more than was left of net pay
    bool Empty() const { return parts.isEmpty(); }
};

// A percentage (in hundredths of a per cent) of net pay, to the cent, half to even.
Money PercentOf(Money net, qint64 hundredths);

// Splits net pay over accounts in sequence order: first the fixed amounts, then the
// percentages of net, then the account without either takes what is left. Nothing is ever
// deposited beyond net pay: a fixed amount larger than what is left is cut (cut is set), a
// percentage too. A net of 0 or less deposits nothing. Prenote accounts take no money and
// appear as parts of 0.00 (also with no net pay: the test entry is sent all the same).
Split SplitNet(Money net, QList<DirectDeposit::Account> accounts);

// The accounts of the employees of a run, read one employee at a time while checks print;
// with no account in the database no statement is run at all.
class Accounts {
  public:
    explicit Accounts(clsConnection& connection);
    ~Accounts();
    QList<DirectDeposit::Account> Of(int employee);

  private:
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

// Whether prDeposits holds any row.
bool RunHasDeposits(clsConnection& connection);
// Empties prDeposits: a new run, or a calculation that makes the checks again.
void ClearRun(clsConnection& connection);

// Stores a numbered check's split in prDeposits (inside the caller's unit of work), in place of
// what an earlier printing of the same check stored.
class Store {
  public:
    explicit Store(clsConnection& connection);
    ~Store();
    void Replace(int employee, const QVariant& company, const QVariant& department, int checkGroup,
                 int number, const QVariant& checkDate, const QList<Part>& parts);

  private:
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

// Moves a posted check's deposits from prDeposits into DepositHistory (inside the update's unit
// of work for the check). With no deposits in the run when it was made, does nothing.
class Poster {
  public:
    explicit Poster(clsConnection& connection);
    ~Poster();
    void Post(int employee, const QVariant& company, const QVariant& department, int checkGroup,
              const QVariant& number, const QVariant& checkDate);

  private:
    struct Statements;
    std::unique_ptr<Statements> statements_;
};

} // namespace DepositSplit
