#pragma once
// frmAchFile ("Direct Deposit File"): the run's NACHA file for the bank, opened from the payroll
// cycle window's DIRECT DEPOSIT FILE button once the checks are printed and before the update.
// The clerk names the file, the effective date (the check date unless changed) and whether the
// file is balanced; MAKE FILE writes it (cycle/AchFile.h), asking first when the run has a file
// already. A refusal is shown with its reason and no file is written.
#include "windows/app/ChildWindow.h"

class DatePicker;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAchFile : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString WindowName = QStringLiteral("frmAchFile");
    explicit frmAchFile(QWidget* parent = nullptr);

    // MAKE FILE: true when the file was written.
    bool cmdMake_Click();
    void cmdBrowse_Click();

    QLineEdit* txtFile;
    QPushButton* cmdBrowse;
    DatePicker* dtEffective;
    QCheckBox* chkBalanced;
    QLabel* lblResult;
    QPushButton* cmdMake;
    QPushButton* cmdExit;
};

frmAchFile* OpenAchFile();
