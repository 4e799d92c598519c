#include "windows/app/ServerDatabaseDialog.h"

#include "engine/core/Dialect.h"
#include "engine/core/clsConnection.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

ServerDatabaseDialog::ServerDatabaseDialog(const QString& address, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ServerDatabaseDialog"));
    setWindowTitle(QStringLiteral("Open Server Database"));
    auto* layout = new QVBoxLayout(this);
    // The dialog grows with what the test of the connection says.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* prompt =
        new QLabel(QStringLiteral("The server database's address, postgresql://USER@HOST/DATABASE.\nThe "
                                  "password comes from the password file (~/.pgpass), never from "
                                  "the address."),
                   this);
    layout->addWidget(prompt);
    address_ = new QLineEdit(address, this);
    address_->setObjectName(QStringLiteral("txtAddress"));
    address_->setPlaceholderText(QStringLiteral("postgresql://clerk@payroll.example/tolvar"));
    address_->setMinimumWidth(420);
    layout->addWidget(address_);
    auto* test = new QPushButton(QStringLiteral("&Test Connection"), this);
    test->setObjectName(QStringLiteral("cmdTest"));
    // Kept from becoming the default button when it has focus, so Enter still goes to OK rather
    // than starting a connection test.
    test->setAutoDefault(false);
    layout->addWidget(test, 0, Qt::AlignLeft);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("lblResult"));
    result_->setWordWrap(true);
    // Room for three lines of the answer is kept before any test has run.
    result_->setMinimumHeight(result_->fontMetrics().lineSpacing() * 3);
    // Selectable, so the clerk can copy a connection error's text.
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(result_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    // Goes through a lambda because cmdTest_Click is a plain private member, not a declared slot.
    connect(test, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
    // Reaches the overridden accept below, which can keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &ServerDatabaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ServerDatabaseDialog::reject);
}

QString ServerDatabaseDialog::Address() const {
    return address_->text().trimmed();
}

QString ServerDatabaseDialog::AddressProblem(const QString& address) {
    if (address.isEmpty()) return QStringLiteral("Type the server database's address.");
    if (!address.startsWith(QLatin1String("postgresql://")) &&
        !address.startsWith(QLatin1String("postgres://")))
        return QStringLiteral("A server database's address starts with postgresql://.");
    const QUrl url(address);
    if (!url.isValid()) return QStringLiteral("The address cannot be read: %1").arg(url.errorString());
    if (!url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password")))
        return QStringLiteral(
            "Leave the password out of the address: it would be kept in the settings. Put it "
            "in the password file (~/.pgpass) instead.");
    return QString();
}

// Opens with an empty user, in read mode. Looking for a Control table is the same test OpenServer
// makes before it works on a server database, so "holds no payroll" here means that start-up would
// refuse it.
QString ServerDatabaseDialog::TestConnection(const QString& address) {
    if (const QString problem = AddressProblem(address); !problem.isEmpty()) return problem;
    clsConnection connection;
    const int rc = connection.OpenDB(QString(), address, clsConnection::ModeRead);
    // libpq's text comes in indented lines; as one paragraph it wraps whole in the dialog.
    if (rc != 0) return QStringLiteral("No connection: %1").arg(connection.LastError().simplified());
    const bool payroll = Dialect::TableExists(connection, QStringLiteral("Control"));
    const QString where = connection.Path();
    connection.CloseDB();
    return payroll
               ? QStringLiteral("Connected to %1: it holds a payroll.").arg(where)
               : QStringLiteral("Connected to %1, but it holds no payroll yet: create one with tolvar-cli "
                                "--database ADDRESS init, or move one there with tolvar-cli transfer --to "
                                "ADDRESS.")
                     .arg(where);
}

// TestConnection blocks until the server answers or the attempt fails. repaint draws
// "Connecting..." at once, because the event loop would not get to it before then.
void ServerDatabaseDialog::cmdTest_Click() {
    result_->setText(QStringLiteral("Connecting..."));
    result_->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString said = TestConnection(Address());
    QApplication::restoreOverrideCursor();
    result_->setText(said);
    adjustSize(); // a long answer makes the dialog taller rather than cutting its last line
}

// A refused address keeps the dialog open, puts the reason where test answers go, and returns
// focus to the field. No connection is tried here, so OK accepts a well-formed address even when
// the server cannot be reached.
void ServerDatabaseDialog::accept() {
    if (const QString problem = AddressProblem(Address()); !problem.isEmpty()) {
        result_->setText(problem);
        address_->setFocus();
        return;
    }
    QDialog::accept();
}

// AddressProblem refuses an empty address, so a non-empty result always means OK was accepted.
// Address is read before the stack-held dialog is destroyed.
QString ServerDatabaseDialog::Choose(QWidget* parent, const QString& current) {
    ServerDatabaseDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.Address();
}
