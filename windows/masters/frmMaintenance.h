#pragma once
// frmMaintenance ("Get Companies From Brenmar" / "Get Departments From Brenmar"): copies the
// sibling application's owners into the companies, or its buildings into the departments,
// as ImportKind says when the window opens. The work is SiblingImport's; the window asks,
// shows the progress and lists the status messages.
#include "engine/masters/SiblingImport.h"
#include "windows/app/ChildWindow.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmMaintenance : public ChildWindow {
    Q_OBJECT
  public:
    // The window for ImportKind (0 companies, 1 departments).
    explicit frmMaintenance(QWidget* parent = nullptr);
    // Sets ImportKind, places the window at top 0, left 0 and shows it (brought to the front
    // when it is open already, with the kind asked for).
    static frmMaintenance* Open(int importKind);

    SiblingImport::Kind Kind() const { return kind_; }
    void SetKind(SiblingImport::Kind kind);
    void cmdGet_Click();
    void cmdExit_Click();

    QCheckBox* chkReplace;
    QCheckBox* chkClear;
    QPushButton* cmdGet;
    QPushButton* cmdExit;
    QLabel* lblMessages;
    QListWidget* lstMessages;
    QProgressBar* ProgressBar1;

  private:
    SiblingImport::Kind kind_ = SiblingImport::Kind::Companies;
};
