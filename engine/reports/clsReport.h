#pragma once
// clsReport: the report engine. A report class writes its lines through one engine object the
// way a line printer program does: fixed-pitch text placed at numbered columns ("tab(37)"),
// a trailing ";" keeping the line open for the next Send. The engine sends each complete line
// to its target: the screen (a viewer) or the printer (its Device). Pagination belongs to the
// report class, which compares its own line counter with PageSize.
#include "engine/core/ReportSink.h"

#include <QString>
#include <QStringList>
#include <memory>

// A report class: print_report writes the whole report through its engine, first line to EndDoc.
class ReportObject {
  public:
    virtual ~ReportObject() = default;
    virtual void print_report() = 0;
    virtual clsReport& Engine() = 0;
};

class clsReport {
  public:
    static constexpr int LineWidth = 256;
    static constexpr int TopMargin = 5; // empty lines at the top of every printed page
    static constexpr int ScreenFontSize = 10;
    static constexpr double CondensedSize = 7.5;

    enum Targets { TargetScreen = 0, TargetPrinter = 1 };

    clsReport();
    ~clsReport();
    clsReport(const clsReport&) = delete;
    clsReport& operator=(const clsReport&) = delete;

    // Target 0: the screen, the sink the caller gave (SetScreen); without one the lines go
    // nowhere. Target 1: a print job is started on Device and the top margin of the first page
    // printed.
    int Target() const { return target_; }
    void SetTarget(int target);

    const QString& ReportName() const { return reportName_; }
    void SetReportName(const QString& name);

    int PageSize() const { return pageSize_; }

    bool CondensePrint() const { return condensePrint_; }
    void SetCondensePrint(bool on);

    bool ActivateList() const { return activateList_; }
    void SetActivateList(bool on) { activateList_ = on; }

    // The printer the pages are planned for and printed on: a plain text printer that cannot
    // print until the caller gives one. PageSize follows.
    std::shared_ptr<ReportDevice> Device() const { return device_; }
    void SetDevice(std::shared_ptr<ReportDevice> device);

    // The report object that owns this engine (handed to the viewer with the first line).
    void SetReportObject(std::weak_ptr<ReportObject> report) { rptObject_ = std::move(report); }
    void DropReportObject() { rptObject_.reset(); }

    // The viewer this engine writes to at Target 0 (not owned). A viewer going away calls
    // SetScreen(nullptr).
    ReportSink* Screen() const { return screen_; }
    void SetScreen(ReportSink* screen) { screen_ = screen; }

    void FontName(const QString& name);
    void FontSize(double size);
    void FontBold(bool on);
    void FontUnderline(bool on);
    const ReportFont& PrinterFont() const { return printerFont_; }
    const ReportFont& ScreenFont() const { return screenFont_; }

    // Builds one line from items: "tab(n)" sets the column, any other item is written at the
    // column; a line whose last visible character is ";" stays open.
    void Send(const QStringList& items = {});
    // The record behind the next complete line (an employee number), 0 for none.
    void SetLineKey(qint64 key) { lineKey_ = key; }
    void NewPage();
    void EndDoc();

    // "tab(n)" as a Send item.
    static QString Tab(int column) { return QStringLiteral("tab(%1)").arg(column); }

  private:
    void RecomputePageSize();
    void Emit(const QString& line);
    ReportSink* Output() const;

    int target_ = TargetScreen;
    QString reportName_;
    int pageSize_ = 66;
    bool condensePrint_ = false;
    bool activateList_ = false;
    std::shared_ptr<ReportDevice> device_;
    std::weak_ptr<ReportObject> rptObject_;
    ReportSink* screen_ = nullptr;
    std::unique_ptr<ReportSink> job_;
    ReportFont printerFont_;
    ReportFont screenFont_;
    double requestedSize_ = 12; // the size the report asked for, restored when condensing ends
    QString buffer_;
    int column_ = 1;
    bool firstSend_ = true;
    qint64 lineKey_ = 0;
};
