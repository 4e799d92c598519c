/*
 * Shows each report in a child window of the main window's workspace. Show creates the viewer,
 * opens the processing message and passes run a ReportOutput: the viewer is its screen, and the
 * program-wide printer is the printer it plans pages for. The report engine then writes back
 * through the ReportSink methods (Attach, AddLine, SetFont, EndDoc). After Attach the viewer keeps
 * the report object and its engine, so it can print the report, save it, or run it again into its
 * own list. A function-local static holds the one printer that all viewers share. Printer and
 * condense choices are read per window caption when the window activates, and written back once
 * when it unloads.
 */
#include "windows/reports/rptMaster.h"

#include "windows/forms/FileDialogs.h"

#include "engine/core/LogError.h"
#include "print/PrintDevices.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/frmMessage.h"
#include "windows/reports/frmPayTransactions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

// Opens the transaction window modally over the viewer with adjustments hidden. exec blocks until
// the window closes, and lstView_DblClick then refreshes the report.
std::function<void(rptMaster&, qint64)> rptMaster::EditTransactions = [](rptMaster& viewer, qint64 employee) {
    frmPayTransactions window(&viewer);
    window.SetEmployee(employee);
    window.HideAdjustments();
    window.exec();
};

namespace {
// The report lays out its columns with spaces, so the list needs a fixed pitch. The TypeWriter
// hint lets Qt pick another monospace face when the named one is missing.
QFont ListFont(const QString& name, double size) {
    QFont font(name);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(size);
    return font;
}
// Returns the first QMdiArea under any top-level widget, or nullptr when there is none; ShowChild
// then shows the viewer as a window of its own.
QMdiArea* MainWorkspace() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QMdiArea* area = top->findChild<QMdiArea*>()) return area;
    return nullptr;
}
// A function-local static, so Printer, Install and every viewer share one device. It stays null
// until Install or a print assigns it.
std::shared_ptr<ReportDevice>& ProgramPrinter() {
    static std::shared_ptr<ReportDevice> printer;
    return printer;
}
// The printer a viewer prints on becomes the program's printer.
void UsePrinter(clsReport& engine, std::shared_ptr<ReportDevice> device) {
    // A null device changes neither the engine's device nor the program's printer.
    if (!device) return;
    engine.SetDevice(device);
    ProgramPrinter() = std::move(device);
}
} // namespace

void rptMaster::Install() {
    ProgramPrinter() = PrintDevices::Default();
}

std::shared_ptr<ReportDevice> rptMaster::Printer() {
    return ProgramPrinter();
}

rptMaster* rptMaster::Show(const QString& title, const std::function<void(const ReportOutput&)>& run) {
    auto* viewer = new rptMaster;
    viewer->setWindowTitle(title);
    // The window is shown before the report runs, so lines go into a visible viewer.
    viewer->ShowChild();
    frmMessage::Open(); // until the report's EndDoc
    ReportOutput output;
    output.screen = viewer;
    output.printer = Printer();
    try {
        run(output);
    } catch (...) {
        // Deleting the MDI frame also deletes the viewer inside it. The viewer's destructor runs
        // Form_Unload, which closes the message opened above, before the error is rethrown.
        if (QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(viewer->parentWidget()))
            delete frame;
        else
            delete viewer;
        throw;
    }
    return viewer;
}

rptMaster* rptMaster::Show(const QString& name) {
    const Reports::Runner run = Reports::Find(name);
    // An unknown name raises the error before any window is created.
    if (!run)
        throw TolvarError(ErrorNumber::DatabaseError, QStringLiteral("There is no report %1.").arg(name));
    return Show(name, [run](const ReportOutput& output) { run(TolvarGlobal::gConnection, output); });
}

void rptMaster::EndDoc() {
    frmMessage::CloseMessage();
}

rptMaster::rptMaster(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rptMaster"));
    // Closing frees the viewer, and its destructor saves the printer and condense settings.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" "));
    lstView = new QListWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setFont(ListFont(QStringLiteral("Courier New"), clsReport::ScreenFontSize));
    lstView->setUniformItemSizes(true);
    // Index 0 prints (icon only), 1 closes, 2 and 3 shrink and enlarge the list font (the small
    // and large "A"), and 4 saves to a file.
    const char* captions[] = {"", "CLOSE", "A", "A", "SAVE AS..."};
    for (int i = 0; i < 5; ++i) {
        Cmd[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    // A printer picture; where the desktop has no icon theme, Qt's own save picture.
    Cmd[0]->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                     style()->standardIcon(QStyle::SP_DialogSaveButton)));
    Cmd[0]->setToolTip(QStringLiteral("Print"));
    Cmd[0]->setDefault(true);
    Cmd[0]->setAutoDefault(true);
    QFont small(QStringLiteral("MS Sans Serif")), large(QStringLiteral("MS Sans Serif"));
    small.setPointSizeF(8.25);
    large.setPointSizeF(13.5);
    small.setBold(true);
    large.setBold(true);
    Cmd[2]->setFont(small);
    Cmd[3]->setFont(large);
    Cmd[4]->setToolTip(QStringLiteral("Save the report as a PDF or text file"));
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { Cmd_Click(3); });
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // Return runs the same path as the print button.
    connect(enter, &QShortcut::activated, this, [this] { Cmd_Click(0); });
    lstPrinters = new QComboBox(this);
    lstPrinters->setObjectName(QStringLiteral("lstPrinters"));
    lstPrinters->setMinimumWidth(218);
    Check1 = new QCheckBox(QStringLiteral("Condense Print?"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // RightToLeft places the check box after its caption.
    Check1->setLayoutDirection(Qt::RightToLeft);
    lblEdit = new QLabel(QStringLiteral("DOUBLE-CLICK A LINE TO EDIT"), this);
    lblEdit->setObjectName(QStringLiteral("lblEdit"));
    QFont edit(QStringLiteral("MS Sans Serif"));
    edit.setPointSizeF(8.25);
    edit.setBold(true);
    edit.setItalic(true);
    lblEdit->setFont(edit);
    lblEdit->setStyleSheet(
        QStringLiteral("color: #000080; background: #ffffe0; border: 1px solid black; padding: 2px"));
    lblEdit->hide();

    auto* buttons = new QHBoxLayout;
    for (int i : {0, 1, 2, 3})
        buttons->addWidget(Cmd[i]);
    auto* printerBox = new QVBoxLayout;
    printerBox->addWidget(lstPrinters);
    printerBox->addWidget(Check1);
    buttons->addLayout(printerBox);
    buttons->addWidget(Cmd[4]);
    buttons->addWidget(lblEdit);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstView, 1);
    layout->addLayout(buttons);
    connect(lstView, &QListWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
}

rptMaster::~rptMaster() {
    Form_Unload();
}

void rptMaster::ShowChild() {
    if (QMdiArea* area = MainWorkspace()) {
        // addSubWindow wraps the viewer in a QMdiSubWindow, which becomes its parentWidget.
        // Cmd_Click(1) and Show's failure path act on that frame.
        area->addSubWindow(this)->showMaximized();
    } else {
        showMaximized();
    }
}

QString rptMaster::Caption() const {
    return windowTitle();
}

bool rptMaster::event(QEvent* e) {
    // Both activation and show refill the printer list, so printers added since the last time
    // appear.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Form_Activate();
    return QWidget::event(e);
}

void rptMaster::Form_Activate() {
    TV_PROC("rptMaster_Form_Activate");
    // Blocks the combo's change signals while it is cleared and refilled.
    const QSignalBlocker block(lstPrinters);
    lstPrinters->clear();
    lstPrinters->addItems(PrintDevices::Names());
    // The setting is keyed by the window caption and defaults to the first listed printer's name.
    const QString remembered = TolvarGlobal::GetSetting(QStringLiteral("Tolvar"), QStringLiteral("Printers"),
                                                        Caption(), lstPrinters->itemText(0));
    Check1->setChecked(TolvarGlobal::GetSetting(QStringLiteral("Tolvar"), QStringLiteral("Fonts"), Caption(),
                                                QStringLiteral("0")) != QLatin1String("0"));
    // A remembered printer that is no longer listed leaves no selection (index -1), so currentText
    // is empty when printing.
    const int i = lstPrinters->findText(remembered, Qt::MatchExactly);
    if (i >= 0)
        lstPrinters->setCurrentIndex(i);
    else
        lstPrinters->setCurrentIndex(-1);
}

// Trailing spaces are trimmed, e.g. "Smith   " becomes "Smith". The key is kept in UserRole for
// lstView_DblClick.
void rptMaster::AddLine(const QString& line, qint64 key) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    auto* item = new QListWidgetItem(line.left(end), lstView);
    item->setData(Qt::UserRole, key);
}

void rptMaster::SetFont(const ReportFont& font) {
    QFont f = ListFont(font.name, font.size);
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    lstView->setFont(f);
}

void rptMaster::Attach(const std::shared_ptr<ReportObject>& report, clsReport* engine) {
    rptObject = report;
    ctlObject = engine;
    // The engine may be null; the title and the edit hint change only when it is present.
    if (engine) {
        setWindowTitle(engine->ReportName());
        lblEdit->setVisible(engine->ActivateList());
    }
}

void rptMaster::Cmd_Click(int index) {
    TV_PROC("rptMaster_Cmd_Click");
    try {
        switch (index) {
        case 0: {
            // Before Attach there is nothing to print.
            if (!ctlObject || !rptObject) return;
            const QString name = lstPrinters->currentText();
            if (name == PrintDevices::PdfPrinterName()) {
                // A preset pdfPath skips the dialog. If the dialog is cancelled, nothing is
                // printed.
                QString path = pdfPath;
                if (path.isEmpty())
                    path = FileDialogs::SaveFileName(this, QStringLiteral("Print to PDF file"),
                                                     Caption() + QStringLiteral(".pdf"),
                                                     QStringLiteral("PDF files (*.pdf)"));
                if (path.isEmpty()) return;
                UsePrinter(*ctlObject, PrintDevices::Pdf(path));
            } else {
                UsePrinter(*ctlObject, PrintDevices::Find(name));
            }
            // Refresh sets the engine to the screen target, so each print must set the printer
            // target and the condense choice again.
            ctlObject->SetCondensePrint(Check1->isChecked());
            ctlObject->SetTarget(clsReport::TargetPrinter);
            rptObject->print_report();
            break;
        }
        case 1:
            if (QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
                frame->close();
            else
                close();
            break;
        case 2:
        case 3: {
            QFont f = lstView->font();
            // Each click moves the size by one point, with a floor of 4. From 4.5, shrinking gives
            // 4.0; from 4.0 it stays at 4.0.
            f.setPointSizeF(std::max(4.0, f.pointSizeF() + (index == 2 ? -1 : 1)));
            lstView->setFont(f);
            lstView->setFocus();
            break;
        }
        case 4: {
            const QString path = FileDialogs::SaveFileName(
                this, QStringLiteral("Save report"), Caption() + QStringLiteral(".pdf"),
                QStringLiteral("PDF files (*.pdf);;Text files (*.txt)"));
            if (!path.isEmpty()) SaveAs(path);
            break;
        }
        }
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, Caption(), &error);
    }
}

bool rptMaster::SaveAs(const QString& path) {
    if (!ctlObject || !rptObject) return false;
    // The device is swapped only for this save and then put back, so saving, unlike printing
    // through UsePrinter, leaves the program's printer as it was.
    const auto previous = ctlObject->Device();
    // The extension check ignores case, so "Pay.PDF" is saved as a PDF. Any other name, including
    // .txt or no extension, is saved as plain text.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        ctlObject->SetDevice(PrintDevices::Pdf(path));
    else
        ctlObject->SetDevice(std::make_shared<PlainTextDevice>(path));
    ctlObject->SetCondensePrint(Check1->isChecked());
    ctlObject->SetTarget(clsReport::TargetPrinter);
    rptObject->print_report();
    ctlObject->SetDevice(previous);
    return true;
}

void rptMaster::lstView_DblClick() {
    TV_PROC("rptMaster_lstView_DblClick");
    if (!ctlObject || !ctlObject->ActivateList()) return;
    QListWidgetItem* item = lstView->currentItem();
    if (!item) {
        ShowError(QStringLiteral("No record was selected."), MsgStyle::OK, ctlObject->ReportName());
        return;
    }
    // Only this report opens the editor; other activated lists go no further than the selection
    // check.
    if (ctlObject->ReportName() != QLatin1String("PayrollTransactions")) return;
    // The line knows the employee behind it, whatever the length or the first characters of
    // the employee's ID.
    const qint64 employee = item->data(Qt::UserRole).toLongLong();
    // Lines added with key 0 carry no employee, so they cannot be edited.
    if (employee == 0) {
        ShowError(QStringLiteral("You must select the Employee Name line to edit the transactions."),
                  MsgStyle::OK, QStringLiteral("Payroll Transactions"));
        return;
    }
    // A failure here is reported and the viewer stays; it never escapes the double-click.
    try {
        EditTransactions(*this, employee);
        // Runs after the modal window closes, so the list shows the saved changes.
        Refresh();
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The transactions could not be edited or shown again: "), MsgStyle::Critical,
                  ctlObject ? ctlObject->ReportName() : Caption(), &e);
    } catch (const std::exception& e) {
        const TolvarError error(ErrorNumber::DatabaseError, QString::fromLocal8Bit(e.what()));
        ShowError(QStringLiteral("The transactions could not be edited or shown again: "), MsgStyle::Critical,
                  ctlObject ? ctlObject->ReportName() : Caption(), &error);
    }
}

void rptMaster::Refresh() {
    if (!ctlObject || !rptObject) return;
    // Clearing the list and running the report again reset the selection and font, so both are
    // kept first. The row comes back only if it is still in range: row 40 with 35 new lines leaves
    // no selection.
    const int row = lstView->currentRow();
    const QFont font = lstView->font();
    lstView->clear();
    // Sends the rerun to the screen target, so the engine's AddLine calls fill lstView again.
    ctlObject->SetTarget(clsReport::TargetScreen);
    rptObject->print_report();
    lstView->setFont(font);
    if (row >= 0 && row < lstView->count()) lstView->setCurrentRow(row);
    lstView->setFocus();
}

void rptMaster::Form_Unload() {
    // The guard lets the settings and the detach below run only once.
    if (unloaded_) return;
    unloaded_ = true;
    TolvarGlobal::SaveSetting(QStringLiteral("Tolvar"), QStringLiteral("Printers"), Caption(),
                              lstPrinters->currentText());
    TolvarGlobal::SaveSetting(QStringLiteral("Tolvar"), QStringLiteral("Fonts"), Caption(),
                              Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (ctlObject) {
        // Detaches the engine from this screen before the viewer is destroyed, so the engine
        // writes no more lines here.
        ctlObject->SetScreen(nullptr);
        ctlObject->DropReportObject();
    }
    ctlObject = nullptr;
    rptObject.reset();
    // Also closes the processing message for a report that ended without EndDoc.
    frmMessage::CloseMessage();
}
