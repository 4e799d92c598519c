/*
 * Builds the mailing labels window and prints the chosen range of employee labels through
 * MailingLabels and PrintDevices. The constructor lays out the two employee ID fields, the printer
 * list and the four shift boxes, lets RecallForm restore what was stored, and then fills any box
 * that is still blank. Every show or activation rebuilds the printer list but keeps the current
 * choice. PRINT turns the boxes into shifts and sends the labels to the chosen printer.
 * Form_Unload stores the form and the chosen printer under the window's caption, where
 * Form_Activate looks for it on the next opening.
 */
#include "windows/reports/Labels.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "entryfield/Vantry.h"
#include "print/PrintDevices.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/FileDialogs.h"
#include "windows/forms/FormMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The application and section under which the chosen printer is stored, keyed by the window's
// caption.
const QString App = QStringLiteral("Tolvar");
const QString PrintersSection = QStringLiteral("Printers");

// An 18-character employee ID field in the txtTEXTcap style; the constructor's defaults of
// eighteen 0s and eighteen Zs fill it exactly.
Vantry* IdField(QWidget* parent, const char* name) {
    auto* field = new Vantry(parent);
    field->setObjectName(QLatin1String(name));
    field->SetSTYLE(Vantry::txtTEXTcap);
    field->SetMaxLength(18);
    field->setFixedHeight(24);
    field->setMinimumWidth(170);
    return field;
}

// A shift box with its up-down buttons.
QWidget* ShiftBox(QWidget* parent, QLineEdit*& box, int index) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    box = new QLineEdit(holder);
    box->setObjectName(QStringLiteral("txtAdj_%1").arg(index));
    box->setMaximumWidth(50);
    box->setAlignment(Qt::AlignRight);
    row->addWidget(box);
    // One button for each direction; its step is added to the box's number on each click.
    for (int step : {1, -1}) {
        auto* b = new QToolButton(holder);
        b->setObjectName(QStringLiteral("updAdj_%1_%2")
                             .arg(index)
                             .arg(step > 0 ? QStringLiteral("up") : QStringLiteral("down")));
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(18, 12);
        QObject::connect(b, &QToolButton::clicked, box, [box, step] {
            // The box's text is read as a number and rounded before the step is added, so a box
            // holding 2.6 goes up to 4 and down to 2.
            box->setText(QString::number(int(std::lround(NumberText::Val(box->text()))) + step));
        });
        row->addWidget(b);
    }
    return holder;
}
} // namespace

// "Labels" is the same name that OpenLabels passes to ShowOnce.
Labels::Labels(QWidget* parent) : ChildWindow(QStringLiteral("Labels"), parent) {
    TV_PROC("Labels_Form_Load");
    setWindowTitle(Caption);
    auto* grid = new QGridLayout(this);
    txtStart = IdField(this, "txtStart");
    txtEnd = IdField(this, "txtEnd");
    grid->addWidget(new QLabel(QStringLiteral("Starting Employee ID"), this), 0, 0);
    grid->addWidget(txtStart, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ending Employee ID"), this), 1, 0);
    grid->addWidget(txtEnd, 1, 1);
    lstPrinters = new QComboBox(this);
    lstPrinters->setObjectName(QStringLiteral("lstPrinters"));
    grid->addWidget(new QLabel(QStringLiteral("Printer"), this), 2, 0);
    grid->addWidget(lstPrinters, 2, 1);

    auto* frame = new QGroupBox(QStringLiteral("Printer Adjustments"), this);
    frame->setObjectName(QStringLiteral("fraAdjust"));
    auto* shifts = new QGridLayout(frame);
    const QString captions[4] = {QStringLiteral("Column 1"), QStringLiteral("Column 2"),
                                 QStringLiteral("Column 3"), QStringLiteral("Top Magin")};
    // The top margin box goes first, in grid column 0, and label columns 0 to 2 follow in grid
    // columns 1 to 3, while txtAdj keeps index 3 for the top margin, as Shifts expects.
    for (int i : {3, 0, 1, 2}) {
        // For example, i 3 goes to grid column 0, i 0 to column 1 and i 2 to column 3.
        const int at = i == 3 ? 0 : i + 1;
        shifts->addWidget(new QLabel(captions[i], frame), 0, at);
        shifts->addWidget(ShiftBox(frame, txtAdj[i], i), 1, at);
    }
    grid->addWidget(frame, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    const QString cmd[2] = {QStringLiteral("PRINT"), QStringLiteral("EXIT")};
    for (int i = 0; i < 2; ++i) {
        Cmd[i] = new QPushButton(cmd[i], this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        buttons->addWidget(Cmd[i]);
    }
    Cmd[0]->setDefault(true);
    grid->addLayout(buttons, 4, 0, 1, 2);
    // Kept at their natural size in the top left corner when the window is larger.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);

    // Stored values come back first; the defaults below fill only the boxes still blank, so a
    // stored range or shift is never overwritten.
    TolvarGlobal::RecallForm(this);
    if (txtStart->Text().trimmed().isEmpty()) txtStart->SetText(QString(18, QLatin1Char('0')));
    if (txtEnd->Text().trimmed().isEmpty()) txtEnd->SetText(QString(18, QLatin1Char('Z')));
    for (QLineEdit* box : txtAdj)
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
    // 7740 by 2775 twips, or taller when this display's fonts need it.
    const int height = std::max(2775, PixelsToTwips(sizeHint().height() + 30));
    // Placed 50 twips below and to the right of the main window's stored top left corner.
    SetPlacement(TolvarGlobal::gMainTop + 50, TolvarGlobal::gMainLeft + 50, height, 7740);
}

// Refreshing on activation as well as on show lists any printer added while the window sat behind
// others.
bool Labels::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Form_Activate();
    return ChildWindow::event(e);
}

void Labels::Form_Activate() {
    // Read before clear(), which would empty it.
    const QString chosen = lstPrinters->currentText();
    // Signals stay blocked while the list is rebuilt, so its listeners see no change from the
    // clear or the refill.
    const QSignalBlocker block(lstPrinters);
    lstPrinters->clear();
    lstPrinters->addItems(PrintDevices::Names());
    // On the first fill nothing is chosen yet, so the stored printer is used, or the first listed
    // printer when none was stored; after that the operator's choice is kept.
    const QString wanted =
        chosen.isEmpty() ? TolvarGlobal::GetSetting(App, PrintersSection, Caption, lstPrinters->itemText(0))
                         : chosen;
    // A printer no longer listed makes findText return -1, which becomes 0, the first printer.
    lstPrinters->setCurrentIndex(std::max(0, int(lstPrinters->findText(wanted, Qt::MatchExactly))));
}

MailingLabels::Shifts Labels::Shifts() const {
    MailingLabels::Shifts s;
    // Box 3 gives the top margin and boxes 0 to Across-1 give the label columns, each rounded to a
    // whole number.
    s.top = int(std::lround(NumberText::Val(txtAdj[3]->text())));
    for (int c = 0; c < MailingLabels::Across; ++c)
        s.column[std::size_t(c)] = int(std::lround(NumberText::Val(txtAdj[c]->text())));
    return s;
}

void Labels::Cmd_Click(int index) {
    TV_PROC("Labels_Cmd_Click");
    if (index == 1) {
        Unload();
        return;
    }
    const QString printer = lstPrinters->currentText();
    QString path = pdfPath;
    // For the PDF printer with no pdfPath, a file is asked for; cancelling returns without
    // printing. The chosen path is used for this print only and pdfPath is left as it was.
    if (printer == PrintDevices::PdfPrinterName() && path.isEmpty()) {
        path = FileDialogs::SaveFileName(this, QStringLiteral("Print to PDF file"),
                                         QStringLiteral("Labels.pdf"), QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty()) return;
    }
    // The wait cursor is restored on both paths: in the handler before the error box and after a
    // successful print.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const auto labels =
            MailingLabels::Labels(TolvarGlobal::gConnection, txtStart->Text(), txtEnd->Text(), Shifts());
        PrintDevices::PrintPlaced(printer, path, Caption, labels, MailingLabels::FontSize);
    } catch (const TolvarError& error) {
        QApplication::restoreOverrideCursor();
        ShowError(QString(), MsgStyle::Critical, Caption, &error);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void Labels::Form_Unload() {
    TolvarGlobal::StoreForm(this);
    // An empty printer list stores nothing, so the stored printer survives a session with no
    // printers.
    if (!lstPrinters->currentText().isEmpty())
        TolvarGlobal::SaveSetting(App, PrintersSection, Caption, lstPrinters->currentText());
}

void OpenLabels() {
    ChildWindow::ShowOnce<Labels>(QStringLiteral("Labels"));
}
