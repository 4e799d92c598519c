/*
 * Shows three fixed entry lines, one for each sequence 1 to 3, filled from
 * DirectDepositMaintenance::ReadAccounts when the window opens. SAVE turns each line that has a
 * routing number into a DirectDeposit::Account, parsing the amount as Money and the percentage
 * into hundredths. It stops at the first bad entry with the focus on it, and hands the whole list
 * to SaveAccounts in one call. OpenDirectDepositAccounts reuses a window it finds by object name
 * rather than opening a second.
 */
#include "windows/masters/DirectDepositAccounts.h"

#include "engine/core/LogError.h"
#include "engine/masters/DirectDepositMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/masters/MasterForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// employeeNumber_ stays fixed for the window's life; the open function below compares it to tell
// whether a request is for this window.
DirectDepositAccounts::DirectDepositAccounts(int employeeNumber, const QString& employeeName, QWidget* parent)
    : ChildWindow(QStringLiteral("DirectDepositAccounts"), parent), employeeNumber_(employeeNumber) {
    TV_PROC("DirectDepositAccounts_Form_Load");
    setWindowTitle(Caption + QStringLiteral(" for: ") + employeeName);
    auto* grid = new QGridLayout;
    // Grid row 0 holds these headings; the entry lines fill rows 1 to 3 in the same column order.
    const QStringList headings{QStringLiteral("Seq"),       QStringLiteral("Routing #"),
                               QStringLiteral("Account #"), QStringLiteral("Type"),
                               QStringLiteral("Amount"),    QStringLiteral("Percent"),
                               QStringLiteral("Prenote")};
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(new QLabel(headings[c], this), 0, c);
    // Line i is sequence i + 1, and its widgets carry i + 1 as the suffix of their object names.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        Line& l = lines[i];
        l.routing = new QLineEdit(this);
        l.routing->setObjectName(QStringLiteral("txtRouting_") + n);
        l.routing->setMaxLength(9);
        // Minimum widths are the width of a sample string in the field's font plus 16 pixels; the
        // routing field, for example, fits nine zeros.
        l.routing->setMinimumWidth(l.routing->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) +
                                   16);
        l.account = new QLineEdit(this);
        l.account->setObjectName(QStringLiteral("txtAccount_") + n);
        l.account->setMaxLength(DirectDeposit::AccountNumberWidth);
        l.account->setMinimumWidth(
            l.account->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000000")) + 16);
        l.type = new QComboBox(this);
        l.type->setObjectName(QStringLiteral("lstType_") + n);
        // Each type item keeps its one-letter code as item data, and that code is what SAVE
        // stores.
        l.type->addItem(QStringLiteral("C Checking"), QStringLiteral("C"));
        l.type->addItem(QStringLiteral("S Savings"), QStringLiteral("S"));
        l.amount = new QLineEdit(this);
        l.amount->setObjectName(QStringLiteral("txtAmount_") + n);
        l.amount->setMaxLength(10);
        l.amount->setAlignment(Qt::AlignRight);
        l.amount->setMaximumWidth(l.amount->fontMetrics().horizontalAdvance(QStringLiteral("999999.99")) +
                                  16);
        l.percent = new QLineEdit(this);
        l.percent->setObjectName(QStringLiteral("txtPercent_") + n);
        l.percent->setMaxLength(6);
        l.percent->setAlignment(Qt::AlignRight);
        l.percent->setMaximumWidth(l.percent->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 16);
        l.prenote = new QCheckBox(this);
        l.prenote->setObjectName(QStringLiteral("chkPrenote_") + n);
        grid->addWidget(new QLabel(n, this), i + 1, 0);
        grid->addWidget(l.routing, i + 1, 1);
        grid->addWidget(l.account, i + 1, 2);
        grid->addWidget(l.type, i + 1, 3);
        grid->addWidget(l.amount, i + 1, 4);
        grid->addWidget(l.percent, i + 1, 5);
        grid->addWidget(l.prenote, i + 1, 6, Qt::AlignCenter);
    }
    grid->setColumnStretch(2, 1);
    lblRule =
        new QLabel(QStringLiteral("Net pay is split in sequence order: fixed amounts first, then percentages "
                                  "of net, then the account with neither takes the rest (one such account at "
                                  "most). A prenote account gets a test entry of 0.00 instead of money until "
                                  "the bank has confirmed it: untick Prenote then. Leave the routing number "
                                  "empty to remove a line."),
                   this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);

    cmdSave = MasterForm::NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdExit = MasterForm::NewButton(this, "cmdExit", QStringLiteral("EXIT"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addWidget(lblRule);
    page->addStretch();
    page->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    MasterForm::BindKeys(this, cmdSave, cmdExit);
    MasterForm::Place(this, 0, 0, 3600, 9600);
    // Runs last, after every line's widgets exist.
    Load();
}

void DirectDepositAccounts::Load() {
    try {
        for (const DirectDeposit::Account& a :
             DirectDepositMaintenance::ReadAccounts(TolvarGlobal::gConnection, employeeNumber_)) {
            // An account whose sequence is outside 1 to 3 has no line and is skipped; if two
            // accounts share a sequence, the later one is the one left showing.
            if (a.sequence < 1 || a.sequence > 3) continue;
            Line& l = lines[a.sequence - 1];
            l.routing->setText(a.routing);
            l.account->setText(a.account);
            // Any type other than "S" shows as Checking.
            l.type->setCurrentIndex(a.type == QLatin1String("S") ? 1 : 0);
            // A zero amount appears empty, matching SAVE, where an empty amount becomes Money().
            l.amount->setText(a.amount.IsZero() ? QString() : a.amount.ToString());
            l.percent->setText(DirectDepositMaintenance::PercentText(a.percentHundredths));
            l.prenote->setChecked(a.prenote);
        }
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while reading the direct deposit accounts: "), MsgStyle::Critical,
                  Caption, &e);
    }
    // Runs even after a read error, so whatever lines were filled count as the saved state.
    MarkEntriesSaved();
}

// Returns true only when the accounts were stored and the window closed; false leaves it open with
// the entries as typed.
bool DirectDepositAccounts::cmdSave_Click() {
    TV_PROC("DirectDepositAccounts_cmdSave_Click");
    QList<DirectDeposit::Account> accounts;
    for (int i = 0; i < 3; ++i) {
        const Line& l = lines[i];
        if (l.routing->text().trimmed().isEmpty()) continue;
        DirectDeposit::Account a;
        a.sequence = i + 1;
        a.routing = l.routing->text().trimmed();
        a.account = l.account->text().trimmed();
        a.type = l.type->currentData().toString();
        a.prenote = l.prenote->isChecked();
        const QString amount = l.amount->text().trimmed();
        const std::optional<Money> money =
            amount.isEmpty() ? std::optional<Money>(Money()) : Money::Parse(amount);
        // Checking stops at the first bad amount, with the focus on it, before anything is sent,
        // so the earlier good lines are not stored either.
        if (!money) {
            ShowError(QStringLiteral("Account %1: the amount %2 is not an amount.").arg(i + 1).arg(amount),
                      MsgStyle::OK, Caption);
            l.amount->setFocus();
            return false;
        }
        a.amount = *money;
        const QString percent = l.percent->text().trimmed();
        const std::optional<qint64> hundredths =
            percent.isEmpty() ? std::optional<qint64>(0) : DirectDepositMaintenance::ParsePercent(percent);
        if (!hundredths) {
            ShowError(
                QStringLiteral("Account %1: the percentage %2 must be a number with at most 2 decimals.")
                    .arg(i + 1)
                    .arg(percent),
                MsgStyle::OK, Caption);
            l.percent->setFocus();
            return false;
        }
        a.percentHundredths = *hundredths;
        accounts << a;
    }
    try {
        // All kept lines go to the store in this single call.
        DirectDepositMaintenance::SaveAccounts(TolvarGlobal::gConnection, employeeNumber_, accounts);
    } catch (const TolvarError& e) {
        // A Refused error carries a reason meant for the clerk and appears as a plain message; any
        // other error is critical.
        if (e.Number() == ErrorNumber::Refused)
            ShowError(e.Description(), MsgStyle::OK, Caption);
        else
            ShowError(QStringLiteral("Error while saving the direct deposit accounts: "), MsgStyle::Critical,
                      Caption, &e);
        return false;
    }
    CloseSaved(Caption);
    return true;
}

void DirectDepositAccounts::cmdExit_Click() {
    Unload();
}

DirectDepositAccounts* OpenDirectDepositAccounts(int employeeNumber, const QString& employeeName,
                                                 QWidget* parent) {
    // An open window is brought to the front and returned even when it belongs to another
    // employee; it is then left as it is with only a notice, so the caller gets that window and
    // not one for the requested employee.
    if (auto* open = qobject_cast<DirectDepositAccounts*>(
            ChildWindow::Find(QStringLiteral("DirectDepositAccounts")))) {
        open->BringToFront();
        if (open->EmployeeNumber() != employeeNumber)
            ShowError(QStringLiteral("The accounts of another employee are open. Save or leave them first."),
                      MsgStyle::OK, open->windowTitle());
        return open;
    }
    // Otherwise a new window is created and shown; its constructor has already loaded the
    // accounts.
    auto* window = new DirectDepositAccounts(employeeNumber, employeeName, parent);
    window->ShowChild();
    return window;
}
