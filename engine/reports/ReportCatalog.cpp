/*
 * Holds the fixed table of report names and runners that Find and Names read, and the shared
 * engine set-up each report performs on creation. Catalog builds its list once, on its first call,
 * as a function-local static.
 */
#include "engine/reports/ReportCatalog.h"

#include "engine/reports/cls941.h"
#include "engine/reports/clsCheckHistory.h"
#include "engine/reports/clsEmployeeList.h"
#include "engine/reports/clsPayFinal.h"
#include "engine/reports/clsPayTrans.h"
#include "engine/reports/clsRoster.h"
#include "engine/reports/clsToDate.h"
#include "engine/reports/clsUnionEarnings.h"
#include "engine/reports/clsUnionList.h"

namespace Reports {

const QList<Entry>& Catalog() {
    static const QList<Entry> catalog{
        {QStringLiteral("PayrollTransactions"), &RunPayrollTransactions},
        {QStringLiteral("PayrollFinal"), &RunPayrollFinal},
        {QStringLiteral("MtdQtdYtd"), &RunToDate},
        {QStringLiteral("941"), &Run941ThisQuarter},
        {QStringLiteral("CheckHistory"), &RunCheckHistoryThisYear},
        {QStringLiteral("UnionEarnings"), &RunUnionEarnings},
        {QStringLiteral("EmployeeList"), &ListingReport::Run<clsEmployeeList>},
        {QStringLiteral("Roster"), &RunRoster},
        {QStringLiteral("UnionList"), &ListingReport::Run<clsUnionList>},
        {QStringLiteral("PrePaid"), &RunPrePaidRegister},
    };
    return catalog;
}

Runner Find(const QString& name) {
    for (const Entry& e : Catalog())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) return e.run;
    return nullptr;
}

QStringList Names() {
    QStringList names;
    for (const Entry& e : Catalog())
        names << e.name;
    return names;
}

void SetUp(clsReport& engine, const QString& name, const std::shared_ptr<ReportObject>& self,
           const ReportOutput& output, bool activateList) {
    engine.SetReportName(name);
    engine.SetReportObject(self);
    engine.SetActivateList(activateList);
    // The printer is set whenever one is given, even for screen output, so pages are planned for
    // it.
    if (output.printer) engine.SetDevice(output.printer);
    // The screen target is chosen when a screen is given or when no printer is. With neither,
    // SetScreen gets nullptr and the target is still the screen.
    if (output.screen || !output.printer) {
        engine.SetScreen(output.screen);
        engine.SetTarget(clsReport::TargetScreen);
    } else {
        // Condensed print is applied only when the output goes to the printer.
        engine.SetCondensePrint(output.condense);
        engine.SetTarget(clsReport::TargetPrinter);
    }
}

} // namespace Reports
