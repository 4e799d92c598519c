#pragma once
// clsUnionList: every union with its number, name, phone, e-mail and address, in union number
// order. No dialog: created by the menu command, it writes the report at once.
#include "engine/reports/ListingReport.h"

class clsUnionList : public ListingReport {
  public:
    static constexpr const char* Name = "UnionList";
    void print_report() override;

  private:
    void ReportHeader();
};
