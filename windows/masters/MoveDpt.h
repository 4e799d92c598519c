#pragma once
// MoveDpt ("Move Department to Another Company"): a modal window that gives a department to
// the company chosen from the list.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class MoveDpt : public QDialog {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Move Department to Another Company");
    explicit MoveDpt(int departmentNumber, QWidget* parent = nullptr);

    bool Loaded() const { return loaded_; }
    void cmdSave_Click();
    void cmdCancel_Click();

    QLabel* lblDepartment;
    QListWidget* lstCompanies;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

  private:
    int departmentNumber_;
    bool loaded_ = true;
};
