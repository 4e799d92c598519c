#pragma once
// "Open Server Database...": the address of a PostgreSQL server database, a test of the
// connection, OK and Cancel. The address is kept in the program's settings, so it never holds a
// password: libpq's password file (~/.pgpass) gives it.
#include <QDialog>

class QLabel;
class QLineEdit;

class ServerDatabaseDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ServerDatabaseDialog(const QString& address, QWidget* parent = nullptr);
    QString Address() const;

    // Why address cannot be kept as the server database ("" when it can): empty, not a
    // postgresql:// address, or holding a password.
    static QString AddressProblem(const QString& address);
    // Opens and closes a connection to address; says what happened, for the clerk.
    static QString TestConnection(const QString& address);
    // Shows the dialog; the address chosen, or "" when it was cancelled.
    static QString Choose(QWidget* parent, const QString& current);

    void accept() override;

  private:
    void cmdTest_Click();
    QLineEdit* address_;
    QLabel* result_;
};
