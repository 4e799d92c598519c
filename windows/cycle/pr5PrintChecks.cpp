/*
 * Prints the run's checks for the companies listed in a grid. Each row holds one company, with a
 * Print box and an editable first check number, and keeps the company number in a hidden column.
 * Form_Load fills the grid once, while Form_Activate refills the printer list each time the window
 * becomes active, whether inside the workspace or on its own. PRINT checks the run lock and every
 * marked row's numbering, asking before reusing numbers, then builds a device for the chosen
 * printer or a PDF file and calls PrintChecks. Any outcome or error ends with the window
 * unloading, and the chosen printer is saved on unload.
 */
#include "windows/cycle/pr5PrintChecks.h"

#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/cycle/CheckPrinting.h"
#include "engine/cycle/RunLock.h"
#include "print/PrintDevices.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/FileDialogs.h"
#include "windows/forms/GridCells.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pr5PrintChecks {

namespace {
// Application and section under which the chosen printer is stored, keyed by the window's caption.
const QString SettingsApp = QStringLiteral("Tolvar");
const QString SettingsSection = QStringLiteral("Printers");

// Restores the pointer on every way out.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
} // namespace

Window::Window(QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("pr5PrintChecks_Form_Load");
    setWindowTitle(Caption);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setVisible(false);
    QFont font = Label1->font();
    font.setPointSizeF(13.5);
    font.setBold(true);
    Label1->setFont(font);

    grdCompanies = new QTableWidget(0, 4, this);
    grdCompanies->setObjectName(QStringLiteral("grdCompanies"));
    grdCompanies->setHorizontalHeaderLabels(
        {QStringLiteral("Company"), QStringLiteral("Print"), QStringLiteral("First Check #"), QString()});
    grdCompanies->setColumnHidden(ColNumber, true);
    grdCompanies->verticalHeader()->setVisible(false);
    grdCompanies->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    grdCompanies->horizontalHeader()->setSectionResizeMode(ColPrint, QHeaderView::ResizeToContents);
    grdCompanies->horizontalHeader()->setSectionResizeMode(ColFirst, QHeaderView::ResizeToContents);
    // First check numbers are edited through a number delegate whose upper bound is the int
    // maximum; Cmd_Click still rejects anything below 1.
    grdCompanies->setItemDelegateForColumn(ColFirst,
                                           new GridCells::NumberDelegate(0, 1, 2147483647, grdCompanies));
    // Any trigger starts editing, so a typed digit goes straight into a first check number; the
    // name cells lack the editable flag and stay read-only.
    grdCompanies->setEditTriggers(QAbstractItemView::AllEditTriggers);

    lstPrinters = new QComboBox(this);
    lstPrinters->setObjectName(QStringLiteral("lstPrinters"));
    lstPrinters->setMinimumWidth(218);

    const char* captions[2] = {"PRINT", "CANCEL"};
    for (int i = 0; i < 2; ++i) {
        Cmd[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    // Cmd_Click tells the buttons apart by index: 0 prints, and 1 cancels or exits.
    Cmd[0]->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Printer:"), this));
    bottom->addWidget(lstPrinters, 1);
    bottom->addWidget(Cmd[0]);
    bottom->addWidget(Cmd[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addWidget(grdCompanies, 1);
    layout->addLayout(bottom);

    SetPlacement(0, 0, 3570, 6615);
    // Called once here; unlike Form_Activate, it is not run again when the window is reactivated.
    Form_Load();

    if (QMdiArea* workspace = Workspace()) {
        // Fires for any sub-window, so only the activation of the one holding this window
        // refreshes the printers.
        connect(workspace, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub->widget() == this) Form_Activate();
        });
    }
    Form_Activate();
}

void Window::Form_Load() {
    try {
        const QList<CompanyRow> rows = LoadCompanies(TolvarGlobal::gConnection);
        // With no companies there is nothing to print: the grid and PRINT are hidden, and CANCEL
        // becomes EXIT.
        if (rows.isEmpty()) {
            Label1->setText(NoChecksText);
            Label1->setVisible(true);
            Cmd[1]->setText(QStringLiteral("EXIT"));
            Cmd[0]->setVisible(false);
            grdCompanies->setVisible(false);
            return;
        }
        grdCompanies->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const CompanyRow& row = rows[r];
            auto* name = new QTableWidgetItem(row.Label());
            name->setFlags(Qt::ItemIsEnabled);
            grdCompanies->setItem(r, ColName, name);
            grdCompanies->setItem(r, ColNumber, new QTableWidgetItem(QString::number(row.companyNumber)));
            // Only valid rows start marked for printing, each with its suggested first number.
            if (row.valid) {
                GridCells::SetCheckCell(grdCompanies, r, ColPrint, true);
                GridCells::SetNumberCell(grdCompanies, r, ColFirst, row.firstCheck);
            } else {
                // A company number without a company cannot be printed.
                auto* plain = new QTableWidgetItem;
                plain->setFlags(Qt::ItemIsEnabled);
                grdCompanies->setItem(r, ColPrint, plain);
                // Both cells are enabled but not editable, and they carry no check box or number.
                auto* empty = new QTableWidgetItem;
                empty->setFlags(Qt::ItemIsEnabled);
                grdCompanies->setItem(r, ColFirst, empty);
            }
        }
    } catch (const TolvarError& e) {
        // The grid is then left empty while PRINT still shows.
        ShowError(QStringLiteral("The companies with checks could not be read."), MsgStyle::Critical, Caption,
                  &e);
    }
}

bool Window::event(QEvent* e) {
    // Covers the window when it stands on its own; inside the workspace, activation arrives
    // through subWindowActivated.
    if (e->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return ChildWindow::event(e);
}

void Window::Form_Activate() {
    TV_PROC("pr5PrintChecks_Form_Activate");
    // The current choice wins over the saved setting, so a refresh keeps the clerk's pick as long
    // as that printer is still listed.
    const QString chosen = lstPrinters->currentText();
    // The list is cleared and refilled without emitting its change signals.
    const QSignalBlocker block(lstPrinters);
    lstPrinters->clear();
    lstPrinters->addItems(PrintDevices::Names());
    const QString wanted = chosen.isEmpty() ? TolvarGlobal::GetSetting(SettingsApp, SettingsSection, Caption,
                                                                       lstPrinters->itemText(0))
                                            : chosen;
    // A name that is no longer listed gives findText -1, which max turns into the first printer.
    lstPrinters->setCurrentIndex(std::max(0, lstPrinters->findText(wanted, Qt::MatchExactly)));
}

void Window::Cmd_Click(int index) {
    TV_PROC("pr5PrintChecks_Cmd_Click");
    // CANCEL and EXIT close the window at once, without the run lock check or any question.
    if (index == 1) {
        Unload();
        return;
    }
    if (running_) return;
    // Another program's step: said before the clerk chooses a file or answers a question.
    if (const QString busy = RunLock::Busy(TolvarGlobal::gConnection); !busy.isEmpty()) {
        ShowError(busy, MsgStyle::OK, Caption);
        return;
    }
    QList<Choice> choices;
    // Every marked row is checked before any printing, so a refused row stops the whole print with
    // nothing sent.
    for (int r = 0; r < grdCompanies->rowCount(); ++r) {
        if (!GridCells::CheckCell(grdCompanies, r, ColPrint)) continue;
        const int first = int(GridCells::NumberCell(grdCompanies, r, ColFirst));
        // Anything below 1, such as 0, stops the print before anything is sent and names the
        // company.
        if (first < 1) {
            ShowError(QStringLiteral("The first check number of %1 must be 1 or more.")
                          .arg(grdCompanies->item(r, ColName)->text()),
                      MsgStyle::OK, Caption);
            return;
        }
        Choice choice{grdCompanies->item(r, ColNumber)->text().toInt(), first};
        if (const QString problem = NumberingProblem(TolvarGlobal::gConnection, choice.companyNumber, first);
            !problem.isEmpty()) {
            ShowError(problem, MsgStyle::OK, Caption);
            return;
        }
        // Numbering from below the last used number gives those numbers a second time.
        if (const auto used = UsedNumbers(TolvarGlobal::gConnection, choice.companyNumber, first)) {
            // No is the default button, so only an explicit Yes goes on with numbers already used;
            // any other answer ends the print.
            if (ShowError(ReuseQuestion(*used),
                          MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2,
                          Caption) != MsgAnswer::Yes)
                return;
            choice.reuseNumbers = true;
        }
        choices << choice;
    }
    const QString name = lstPrinters->currentText();
    std::shared_ptr<ReportDevice> device;
    if (name == PrintDevices::PdfPrinterName()) {
        // A preset pdfPath skips the file dialog; an empty path, including one from a cancelled
        // dialog, prints nothing.
        QString path = pdfPath;
        if (path.isEmpty())
            path =
                FileDialogs::SaveFileName(this, QStringLiteral("Print checks to PDF file"),
                                          QStringLiteral("Checks.pdf"), QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty()) return;
        device = PrintDevices::Pdf(path);
    } else {
        device = PrintDevices::Find(name);
        // A printer that has disappeared since the list was filled falls back to the default
        // device.
        if (!device) device = PrintDevices::Default();
    }
    running_ = true;
    try {
        // Declared inside try, so it is destroyed before a catch shows its message, and the
        // message appears with the normal pointer.
        Hourglass hourglass;
        NoProgress progress;
        const PrintOutcome outcome = PrintChecks(TolvarGlobal::gConnection, *device, choices, progress);
        for (const Message& failure : outcome.failures)
            ShowMessage(failure);
        QStringList notices; // deposits cut to the net pay
        for (const CompanyResult& result : outcome.companies)
            notices << result.notices;
        // The notices of all companies go into one message, one line each.
        if (!notices.isEmpty()) ShowError(notices.join(QLatin1Char('\n')), MsgStyle::OK, Caption);
    } catch (const TolvarError& e) {
        if (e.Number() == ErrorNumber::Refused) // the run lock, the step or the numbers: nothing printed
            ShowError(e.Description(), MsgStyle::OK, Caption);
        else
            ShowError(QStringLiteral("The checks could not be printed."), MsgStyle::Critical, Caption, &e);
    }
    running_ = false;
    // The window closes after printing and after a failure alike; to retry, the clerk opens it
    // again.
    Unload();
}

void Window::Form_Unload() {
    TV_PROC("pr5PrintChecks_Form_Unload");
    // An empty name is never saved, so the last stored printer survives a window that had none.
    if (!lstPrinters->currentText().isEmpty())
        TolvarGlobal::SaveSetting(SettingsApp, SettingsSection, Caption, lstPrinters->currentText());
}

Window* Open() {
    return ChildWindow::ShowOnce<Window>(WindowName);
}

} // namespace pr5PrintChecks
