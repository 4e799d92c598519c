#pragma once
// The reports by name: how a caller (the cycle grid, the menu, tolvar-cli) runs one, and where
// its output goes. Adding a report is one line in ReportCatalog.cpp.
#include "engine/reports/clsReport.h"

#include <QList>
#include <QString>
#include <memory>

class clsConnection;

struct ReportOutput {
    // Target 0 into this screen sink; when null, into a new viewer (in the windowed program).
    ReportSink* screen = nullptr;
    // When set, the report is printed straight to this printer (Target 1) and no viewer opens.
    std::shared_ptr<ReportDevice> printer;
    bool condense = false;
};

namespace Reports {
using Runner = std::shared_ptr<ReportObject> (*)(clsConnection& connection, const ReportOutput& output);
struct Entry {
    QString name;
    Runner run;
};
const QList<Entry>& Catalog();
// The runner of the report named name (case ignored); nullptr when there is none.
Runner Find(const QString& name);
QStringList Names();
// A report command of the operator: clears NoNewReport, then runs the report.
std::shared_ptr<ReportObject> RunFromMenu(clsConnection& connection, const QString& name,
                                          const ReportOutput& output = {});

// The set-up every report class does on creation: name, owner, edit switch, then the target
// (a printer when output names one, else the screen).
void SetUp(clsReport& engine, const QString& name, const std::shared_ptr<ReportObject>& self,
           const ReportOutput& output, bool activateList = false);
} // namespace Reports
