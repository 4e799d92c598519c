#pragma once
// clsEmployeeList: the employee master list. Every employee, terminated ones marked "*", with
// address, phone, social security number, tax settings and all standing pay lines, in
// employee ID order. No dialog: created by the menu command, it writes the report at once.
#include "engine/reports/ListingReport.h"

class clsEmployeeList : public ListingReport {
  public:
    static constexpr const char* Name = "EmployeeList";
    void print_report() override;

  private:
    void ReportHeader();
    void Footnote();
};
