#pragma once
// clsUnionList: every union with its number, name, phone, e-mail and address, in union number
// order. No dialog: created by the menu command, it writes the report at once.
#include "engine/reports/ListingReport.h"

#include <QList>
#include <optional>

class clsUnionList : public ListingReport {
  public:
    static constexpr const char* Name = "UnionList";
    void print_report() override;

    // One union; an address part that is not stored is absent.
    struct Row {
        qint64 number = 0;
        QString name, phone, email;
        std::optional<QString> address1, address2, city, state, zip;
    };
    // Every union in union number order.
    static QList<Row> Rows(clsConnection& connection);

  private:
    void ReportHeader();
};
