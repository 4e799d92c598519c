#pragma once
// rptMaster: the window every report is first shown in, a child window of the main window.
// The report's lines in a fixed-pitch list, font size buttons, the printer list with the
// choice remembered per report, "Condense Print?", printing, saving as a PDF or text file,
// and for the transaction list the double-click edit of an employee's transactions.
#include "engine/reports/clsReport.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class rptMaster : public QWidget, public ReportSink {
    Q_OBJECT
  public:
    explicit rptMaster(QWidget* parent = nullptr);
    ~rptMaster() override;

    // The program's viewer factory: each report shown on screen gets a new viewer, maximised
    // in the main window's workspace.
    static void Install();
    // Shows the window in the main window's workspace when there is one.
    void ShowChild();

    // ReportSink (the screen)
    bool IsScreen() const override { return true; }
    void AddLine(const QString& line, qint64 key) override;
    // The report is complete: the "Processing Report . . ." window goes.
    void EndDoc() override;
    void SetFont(const ReportFont& font) override;
    void Attach(const std::shared_ptr<ReportObject>& report, clsReport* engine) override;

    std::shared_ptr<ReportObject> rptObject;
    clsReport* ctlObject = nullptr;

    void Form_Activate();
    void Cmd_Click(int index);
    void lstView_DblClick();
    // Runs the report again into this list, keeping the font size and the selected line.
    void Refresh();
    // Writes the report to a PDF (.pdf) or plain text file through the printing path.
    bool SaveAs(const QString& path);
    // Where the PDF printer writes when printing; asked for when empty.
    QString pdfPath;
    // How the double-click edit opens the transaction window (tests replace it).
    static std::function<void(rptMaster& viewer, qint64 employeeNumber)> EditTransactions;

  protected:
    bool event(QEvent* e) override;

  private:
    void Form_Unload();
    QString Caption() const;

    QListWidget* lstView;
    QPushButton* Cmd[5];
    QComboBox* lstPrinters;
    QCheckBox* Check1;
    QLabel* lblEdit;
    bool unloaded_ = false;
};
