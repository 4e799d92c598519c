// The viewer and the transaction window: an edit from the viewer changes prTrans and shows the
// report again in the same window with the same line selected.
#include "engine/reports/clsPayTrans.h"
#include "testkit/PdfText.h"
#include "testkit/ReportFixture.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/frmMessage.h"
#include "windows/reports/frmPayTransactions.h"
#include "windows/reports/rptMaster.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Opens a viewer for the report named by clsPayTrans::Name. The tests own the returned pointer and
// delete it themselves.
rptMaster* ShowTransactions() {
    return rptMaster::Show(QString::fromLatin1(clsPayTrans::Name));
}

// Returns the index of the first line beginning with start, or -1. Including the trailing comma in
// a name prefix picks one employee even when another employee's ID also begins with "100".
int RowOf(QListWidget* list, const QString& start) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(start)) return i;
    return -1;
}

TEST(ReportWindows, EditFromTheViewerChangesTransactionsAndRefreshesTheSameViewer) {
    TestDatabase db;
    ReportFixture run(db);
    rptMaster* viewer = ShowTransactions();
    ASSERT_NE(viewer, nullptr);
    auto* list = viewer->findChild<QListWidget*>(QStringLiteral("lstView"));
    // The transactions viewer shows the double-click edit hint.
    EXPECT_TRUE(viewer->findChild<QLabel*>(QStringLiteral("lblEdit"))->isVisibleTo(viewer));
    const int row = RowOf(list, QStringLiteral("100 Smithers-Montgomery,"));
    ASSERT_GE(row, 0);
    list->setCurrentRow(row);
    int opened = 0;
    // The viewer calls EditTransactions with itself and the chosen line's employee number. Setting
    // it lets the test act as the user: it opens the transaction window, types 12.5 hours in the
    // first rate row and presses SAVE, all before the hook returns.
    rptMaster::EditTransactions = [&](rptMaster&, qint64 employee) {
        ++opened;
        EXPECT_EQ(employee, run.smithers); // not Smith, whose ID starts with the same "100"
        frmPayTransactions window;
        window.SetEmployee(employee);
        window.HideAdjustments();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("PR Transactions for: Smithers-Montgomery, Wanda"));
        EXPECT_FALSE(window.grdAdjustments->isVisibleTo(&window));
        // Column 5 is Hours, per the grdRates headers checked in
        // ControlsCarryTheirNamesAndCaptions.
        window.grdRates->item(0, 5)->setText(QStringLiteral("12.5")); // hours
        window.Cmd_Click(0);                                          // SAVE
    };
    // After the hook returns, the viewer reruns the report into the same list and reselects the
    // same row, which the checks below rely on.
    viewer->lstView_DblClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Hours FROM prTrans WHERE EmployeeNumber = ?"), {run.smithers})
                  .toDouble(),
              12.5);
    EXPECT_EQ(list->currentRow(), row);
    // The refreshed line shows the new hours right-aligned before a "|" and ends with the line's
    // amount.
    EXPECT_TRUE(list->item(row)->text().contains(QStringLiteral("   12.50|")));
    EXPECT_TRUE(list->item(row)->text().endsWith(QStringLiteral("250.00")));

    // A line that is no employee line.
    list->setCurrentRow(0);
    viewer->lstView_DblClick();
    EXPECT_EQ(opened, 1);
    ASSERT_FALSE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Presenter().shown.last().text,
              QStringLiteral("You must select the Employee Name line to edit the transactions."));
    delete viewer;
}

TEST(ReportWindows, PrintToThePdfPrinterRemembersThePrinter) {
    TestDatabase db;
    ReportFixture run(db);
    rptMaster* viewer = ShowTransactions();
    ASSERT_NE(viewer, nullptr);
    // Form_Activate fills the printer list, which must happen before "PDF file" can be chosen.
    viewer->Form_Activate();
    auto* printers = viewer->findChild<QComboBox*>(QStringLiteral("lstPrinters"));
    printers->setCurrentIndex(printers->findText(QStringLiteral("PDF file")));
    // Setting pdfPath makes Cmd_Click(0) write the PDF into the test folder.
    viewer->pdfPath = db.Folder() + QStringLiteral("/transactions.pdf");
    viewer->Cmd_Click(0);
    QFile pdf(viewer->pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // A written PDF file begins with "%PDF-".
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    const QString text = PdfText(viewer->pdfPath);
    EXPECT_TRUE(text.simplified().contains("PAYROLL TRANSACTION REPORT - page 1")) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2); // the run, then the report totals
    delete viewer;                               // closing stores the choice for this report
    // On deletion the viewer stores the chosen printer under Tolvar/Printers, keyed by the
    // report's name.
    EXPECT_EQ(TolvarGlobal::GetSetting(QStringLiteral("Tolvar"), QStringLiteral("Printers"),
                                       QStringLiteral("PayrollTransactions")),
              QStringLiteral("PDF file"));
}

// The viewer's and the transaction window's controls by the names other tools find them by,
// with their captions.
TEST(ReportWindows, ControlsCarryTheirNamesAndCaptions) {
    TestDatabase db;
    // A viewer built without running any report, so only its fixed controls and captions are
    // checked.
    rptMaster viewer;
    EXPECT_EQ(viewer.objectName(), QStringLiteral("rptMaster"));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral(" ")); // until a report names it
    // Each control name is paired with its expected text. nullptr means only the control's
    // existence is checked.
    const struct {
        const char* name;
        const char* text;
    } controls[] = {{"Cmd_0", ""},
                    {"Cmd_1", "CLOSE"},
                    {"Cmd_2", "A"},
                    {"Cmd_3", "A"},
                    {"Check1", "Condense Print?"},
                    {"lblEdit", "DOUBLE-CLICK A LINE TO EDIT"},
                    {"lstView", nullptr},
                    {"lstPrinters", nullptr}};
    for (const auto& c : controls) {
        QWidget* w = viewer.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        if (!c.text) continue;
        // Reads the generic "text" property so buttons, the check box and the label are compared
        // the same way.
        const QString text = w->property("text").toString();
        EXPECT_EQ(text, QLatin1String(c.text)) << c.name;
    }
    // The two font buttons show the list's smaller and larger letter.
    EXPECT_EQ(viewer.findChild<QPushButton*>(QStringLiteral("Cmd_2"))->font().pointSizeF(), 8.25);
    EXPECT_EQ(viewer.findChild<QPushButton*>(QStringLiteral("Cmd_3"))->font().pointSizeF(), 13.5);
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("lblEdit"))->font().pointSizeF(), 8.25);

    // Before SetEmployee the title has no employee name after "PR Transactions for:".
    frmPayTransactions window;
    EXPECT_EQ(window.objectName(), QStringLiteral("frmPayTransactions"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("PR Transactions for:"));
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("lblAdjustments")), nullptr);
    const char* buttons[] = {"SAVE", "DELETE", "EXIT"};
    for (int i = 0; i < 3; ++i) {
        auto* b = window.findChild<QPushButton*>(QStringLiteral("Cmd_%1").arg(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->text(), QLatin1String(buttons[i]));
    }
    // Joins a grid's column headers with '|' so a whole header row is compared as one string.
    auto headers = [](QTableWidget* grid) {
        QStringList h;
        for (int c = 0; c < grid->columnCount(); ++c)
            h << grid->horizontalHeaderItem(c)->text();
        return h.join(QLatin1Char('|'));
    };
    EXPECT_EQ(headers(window.findChild<QTableWidget*>(QStringLiteral("grdRates"))),
              QStringLiteral("Company|Department|ChkGrp|PayType|RateCode|Hours|Amount"));
    EXPECT_EQ(headers(window.findChild<QTableWidget*>(QStringLiteral("grdAdjustments"))),
              QStringLiteral("Company|Department|ChkGrp|Description|Type|TaxCode|Amount"));
}

// Closing a viewer also closes "Processing Report . . ." when it is still up.
TEST(ReportWindows, ClosingTheViewerClosesTheProcessingMessage) {
    TestDatabase db;
    // Open shows the processing message. Merely building and deleting a viewer must hide it.
    frmMessage* message = frmMessage::Open();
    ASSERT_TRUE(message->isVisible());
    delete new rptMaster;
    EXPECT_FALSE(message->isVisible());
    // Runs the pending deleteLater deletions so no queued object outlives the test's database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A viewer shows "Processing Report . . ." while its report is written; the report's EndDoc
// takes it away again.
TEST(ReportWindows, ProcessingMessageGoesAtTheEndOfTheReport) {
    TestDatabase db;
    ReportFixture run(db);
    rptMaster* viewer = nullptr;
    bool messageWhileWriting = false;
    // Show runs this writer while the report is produced. It records whether a visible frmMessage
    // exists at that moment, then writes the transactions report itself.
    viewer = rptMaster::Show(QStringLiteral("Transactions"), [&](const ReportOutput& output) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMessage*>(w) && w->isVisible()) messageWhileWriting = true;
        RunPayrollTransactions(db.Connection(), output);
    });
    EXPECT_TRUE(messageWhileWriting);
    bool messageVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmMessage*>(w) && w->isVisible()) messageVisible = true;
    // Once Show returns, the report's end has already taken the message away.
    EXPECT_FALSE(messageVisible);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("PayrollTransactions"));
    EXPECT_GT(viewer->findChild<QListWidget*>(QStringLiteral("lstView"))->count(), 0);
    // Reopening the message and calling EndDoc directly checks that EndDoc alone hides it.
    frmMessage* message = frmMessage::Open();
    viewer->EndDoc();
    EXPECT_FALSE(message->isVisible());
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A report that fails part-way takes its half-written viewer with it and raises its error.
TEST(ReportWindows, AReportThatFailsTakesItsViewerWithIt) {
    TestDatabase db;
    // Counts every live rptMaster widget, so the counts before and after Show can be compared.
    auto viewers = [] {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<rptMaster*>(w) != nullptr;
        return n;
    };
    const int before = viewers();
    EXPECT_THROW(rptMaster::Show(QStringLiteral("Broken"),
                                 [](const ReportOutput& output) {
                                     // ASSERT_NE inside a void lambda only returns from the lambda
                                     // on failure.
                                     ASSERT_NE(output.screen, nullptr);
                                     output.screen->AddLine(QStringLiteral("half"), 0);
                                     // The writer fails after one line. Show must destroy the
                                     // half-filled viewer and let the TolvarError through, so the
                                     // count returns to before.
                                     throw TolvarError(3000, QStringLiteral("disk I/O error"));
                                 }),
                 TolvarError);
    EXPECT_EQ(viewers(), before);
}

} // namespace

// A failure while editing from the viewer is reported and the viewer stays with its report.
TEST(ReportWindows, AFailureBehindADoubleClickIsReportedNotFatal) {
    TestDatabase db;
    ReportFixture run(db);
    rptMaster* viewer = ShowTransactions();
    ASSERT_NE(viewer, nullptr);
    auto* list = viewer->findChild<QListWidget*>(QStringLiteral("lstView"));
    const int lines = list->count();
    list->setCurrentRow(RowOf(list, QStringLiteral("100 Smithers-Montgomery,")));
    // The edit hook throws. lstView_DblClick must catch the error and show its text instead of
    // letting it escape.
    rptMaster::EditTransactions = [](rptMaster&, qint64) {
        throw TolvarError(3260, QStringLiteral("database is locked"));
    };
    EXPECT_NO_THROW(viewer->lstView_DblClick());
    ASSERT_FALSE(db.Presenter().shown.isEmpty());
    EXPECT_TRUE(db.Presenter().shown.last().text.contains(QStringLiteral("database is locked")));
    // An unchanged line count shows the viewer kept its report and was neither cleared nor rerun.
    EXPECT_EQ(list->count(), lines);
    delete viewer;
}
