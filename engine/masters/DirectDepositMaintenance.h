#pragma once
// Keeping an employee's direct deposit accounts (up to three, split in sequence order when
// checks are printed): read them, and store them all at once by the rules of DirectDeposit.
#include "engine/database/DirectDeposit.h"

#include <QList>
#include <QString>
#include <optional>

class clsConnection;

namespace DirectDepositMaintenance {

QList<DirectDeposit::Account> ReadAccounts(clsConnection& connection, int employee);

// Replaces the employee's accounts with accounts (each account's employee is taken as
// employee) in one unit of work. Refuses (TolvarError Refused, naming the account by its
// sequence and the reason, nothing stored) an account that breaks a rule of DirectDeposit, or
// accounts that cannot stand together.
void SaveAccounts(clsConnection& connection, int employee, QList<DirectDeposit::Account> accounts);

// A percentage as typed ("25", "12.5", "33.33"): hundredths of a per cent; nullopt for anything
// else (more than two decimals, letters).
std::optional<qint64> ParsePercent(const QString& text);
// The percentage as the window shows it: "25.00", "" for none.
QString PercentText(qint64 hundredths);

} // namespace DirectDepositMaintenance
