#pragma once
// rptMaster: the window every report is first shown in, a child window of the main window.
// The report's lines in a fixed-pitch list, font size buttons, the printer list with the
// choice remembered per report, "Condense Print?", printing, saving as a PDF or text file,
// and for the transaction list the double-click edit of an employee's transactions.
#include "engine/reports/ReportCatalog.h"

#include <QWidget>
#include <functional>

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

    // Opens a new viewer, maximised in the main window's workspace, and writes a report into it:
    // run is given the viewer as its screen and the program's printer to plan the pages for.
    // "Processing Report . . ." stands until the report ends. A report that fails takes its
    // viewer with it and raises its error.
    static rptMaster* Show(const QString& title, const std::function<void(const ReportOutput&)>& run);
    // The report of the catalogue named name, in a new viewer.
    static rptMaster* Show(const QString& name);
    // The program's printer, which screen reports plan their pages for: the system's default
    // printer once Install has run, a plain text printer before. Printing from a viewer makes
    // the printer used the program's printer.
    static std::shared_ptr<ReportDevice> Printer();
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
