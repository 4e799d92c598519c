#pragma once
// clsUnionList: every union with its number, name, phone, e-mail and address, in union number
// order. No dialog: created by the menu command, it writes the report at once.
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <optional>

class clsConnection;

class clsUnionList : public ReportObject, public std::enable_shared_from_this<clsUnionList> {
  public:
    static constexpr const char* Name = "UnionList";
    static std::shared_ptr<clsUnionList> Create(clsConnection& connection, const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }
    // The date printed in the heading (today unless a caller sets another).
    QDate today = QDate::currentDate();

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
    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
};

std::shared_ptr<ReportObject> RunUnionList(clsConnection& connection, const ReportOutput& output = {});
