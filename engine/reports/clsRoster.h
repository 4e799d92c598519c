#pragma once
// clsRoster: the employee roster. Employee ID and name, sorted by name, in three newspaper
// columns of PageSize - 21 lines; all, active or terminated employees. A roster with more
// names than three columns hold continues on further pages, each with its heading.
// The dialog that chooses the selection lives in the windows (frmRoster).
#include "engine/reports/ReportCatalog.h"

#include <QDate>

class clsConnection;

class clsRoster : public ReportObject, public std::enable_shared_from_this<clsRoster> {
  public:
    static constexpr const char* Name = "Roster";
    enum Selections { AllEmployees = 0, ActiveOnly = 1, TerminatedOnly = 2 };

    // Creates the roster of selection and writes it to output (a new viewer by default).
    static std::shared_ptr<clsRoster> Create(clsConnection& connection, int selection,
                                             const ReportOutput& output = {});
    // Sets up an engine for output (a new viewer by default) and writes the roster.
    void Run(clsConnection& connection, const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

    // One employee of the roster.
    struct Row {
        QString id, firstName, middleName, lastName;
        bool inactive = false;
    };
    // The employees of selection by last, first and middle name without regard to case or
    // accents (the query's order decides between equal names).
    static QList<Row> Rows(clsConnection& connection, int selection);

    int Selection = AllEmployees;
    QDate today = QDate::currentDate();

  private:
    void ReportHeader(const QString& title);
    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
};

std::shared_ptr<ReportObject> RunRoster(clsConnection& connection, const ReportOutput& output = {});
