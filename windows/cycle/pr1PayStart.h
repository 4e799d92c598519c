#pragma once
// pr1PayStart: "Start New Payroll Run", row 1 of the cycle grid. The operator confirms the
// period ending date, the check date, the cycle week and the bi-weekly flag; PROCESS writes
// them to the Control row and builds the run in pr1PayProcess. After a posted run it opens
// with the next period. Changing the period date chooses its cycle week and moves the check
// date by as many days as the period moved.
#include "windows/app/ChildWindow.h"

#include <QDate>

class DatePicker;
class QCheckBox;
class QListWidget;
class QPushButton;

namespace pr1PayStart {

inline const QString WindowName = QStringLiteral("pr1PayStart");
inline const QString Caption = QStringLiteral("Start New Payroll Run");

class Window : public ChildWindow {
    Q_OBJECT
  public:
    explicit Window(QWidget* parent = nullptr);

    // Shows the dates, week and flag the engine suggests: after a posted run the next period,
    // otherwise the Control row's (today, week 1, no flag without a row).
    void Form_Activate();
    // The period date changed: its cycle week is selected and the check date moves with it.
    void dtPeriod_Change();
    void cmdProcess_Click();
    void cmdCancel_Click();

    // The week selected in lstCycle (1-5), 0 for none.
    int SelectedWeek() const;
    void SelectWeek(int week);

    DatePicker* dtPeriod;
    DatePicker* dtCheck;
    QListWidget* lstCycle;
    QCheckBox* chkBiWeekly;
    QPushButton* cmdProcess;
    QPushButton* cmdCancel;

  private:
    QDate shownPeriod_; // the period date before the latest change
};

// The cycle grid's row 1: the one start window, brought to the front when open.
Window* Open();

} // namespace pr1PayStart
