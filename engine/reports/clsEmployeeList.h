#pragma once
// clsEmployeeList: the employee master list. Every employee, terminated ones marked "*", with
// address, phone, social security number, tax settings and all standing pay lines, in
// employee ID order. No dialog: created by the menu command, it writes the report at once.
#include "engine/reports/ReportCatalog.h"

#include <QDate>

class clsConnection;

class clsEmployeeList : public ReportObject, public std::enable_shared_from_this<clsEmployeeList> {
  public:
    static constexpr const char* Name = "EmployeeList";
    static std::shared_ptr<clsEmployeeList> Create(clsConnection& connection,
                                                   const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }
    QDate today = QDate::currentDate();

  private:
    void ReportHeader();
    void Footnote();
    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
};

std::shared_ptr<ReportObject> RunEmployeeList(clsConnection& connection, const ReportOutput& output = {});
