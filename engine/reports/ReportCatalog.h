#pragma once
// The reports by name: how a caller (the cycle grid, the menu, tolvar-cli) runs one, and where
// its output goes. Adding a report is its engine file and one line in ReportCatalog.cpp; a
// report with parameters also gets one dialog in windows/reports/ReportDialogs.
#include "engine/reports/clsReport.h"

#include <QList>
#include <QString>
#include <memory>

class clsConnection;

struct ReportOutput {
    // Target 0 into this screen sink (a viewer); when null, the report is printed on printer
    // (with neither, its lines go nowhere).
    ReportSink* screen = nullptr;
    // The printer: printed on (Target 1) when no screen is given; with a screen, the printer its
    // pages are planned for. None: a plain text printer, which plans pages but cannot print.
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
// The set-up every report class does on creation: name, owner, edit switch, then the target
// (the screen when output names one, else the printer).
void SetUp(clsReport& engine, const QString& name, const std::shared_ptr<ReportObject>& self,
           const ReportOutput& output, bool activateList = false);
} // namespace Reports
