/*
 * Lists the pre-paid checks in a read-only grid with single-row selection. It sends the buttons
 * and the right-click menu to the entry dialog, delete, the register report and the pre-paid
 * update. GetPrePaids is the one refill path. It runs on construction, whenever the window is
 * activated, after every modal entry and after a delete, and it keeps the selected check selected
 * by its key. ChosenCheck reads the key from item data rather than cell text. Placement is read
 * through Lathmere on load and saved on unload.
 */
#include "windows/cycle/frmPrePaids.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/cycle/frmPrePaid.h"
#include "windows/cycle/pr7PayUpdate.h"
#include "windows/forms/FormMemory.h"
#include "windows/reports/rptMaster.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using PrePaidChecks::Key;

frmPrePaids::frmPrePaids(QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("frmPrePaids_Form_Load");
    setWindowTitle(PrePaidChecks::ListCaption);

    grdChecks = new QTableWidget(0, 5, this);
    grdChecks->setObjectName(QStringLiteral("grdChecks"));
    grdChecks->setHorizontalHeaderLabels({QStringLiteral("Employee"), QStringLiteral("Check#"),
                                          QStringLiteral("Date"), QStringLiteral("Net"), QString()});
    // The hidden column holds the employee number. Keys are read from each item's UserRole data
    // instead.
    grdChecks->setColumnHidden(ColEmployeeNumber, true);
    grdChecks->verticalHeader()->setVisible(false);
    // No editing, with whole-row single selection, so every selected item belongs to one row.
    grdChecks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdChecks->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdChecks->setSelectionMode(QAbstractItemView::SingleSelection);
    grdChecks->horizontalHeader()->setSectionResizeMode(ColEmployee, QHeaderView::Stretch);
    grdChecks->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdChecks, &QTableWidget::cellDoubleClicked, this, [this] { edit_edit_Click(); });

    edit = new QMenu(this);
    edit->setObjectName(QStringLiteral("edit"));
    edit->addAction(QStringLiteral("Add"), this, &frmPrePaids::edit_add_Click)->setObjectName("edit_add");
    edit->addAction(QStringLiteral("Edit"), this, &frmPrePaids::edit_edit_Click)->setObjectName("edit_edit");
    edit->addAction(QStringLiteral("Delete"), this, &frmPrePaids::edit_delete_Click)
        ->setObjectName("edit_delete");
    connect(grdChecks, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { edit->popup(grdChecks->viewport()->mapToGlobal(at)); });

    // Caption index i equals the Button enum value that Cmd_Click switches on.
    const char* captions[6] = {"ADD", "EDIT", "DELETE", "EXIT", "REPORT", "POST"};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        Cmd[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        buttons->addWidget(Cmd[i]);
    }
    // The grid takes the window's height above the row of buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdChecks, 1);
    layout->addLayout(buttons);

    SetPlacement(TolvarGlobal::gMainTop + 700, TolvarGlobal::gMainLeft + 100, 4500, 7200);
    // The default placement is offset from the main window's top and left. Form_Unload saves the
    // form again through Lathmere::SaveForm.
    Lathmere::GetForm(this, TolvarGlobal::gMainTop + 700, TolvarGlobal::gMainLeft + 100, 4500, 7200);

    if (QMdiArea* workspace = Workspace()) {
        // Refills whenever this becomes the active sub-window, so checks changed elsewhere appear.
        connect(workspace, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub->widget() == this) GetPrePaids();
        });
    }
    GetPrePaids();
}

bool frmPrePaids::event(QEvent* e) {
    // A WindowActivate counts only when the window is top-level; inside the workspace, the
    // subWindowActivated hook above does the refill.
    if (e->type() == QEvent::WindowActivate && isWindow()) GetPrePaids();
    return ChildWindow::event(e);
}

void frmPrePaids::GetPrePaids() {
    TV_PROC("frmPrePaids_GetPrePaids");
    // The selection is remembered before the rows are replaced. If the read fails, rows stays
    // empty, the grid is cleared, and REPORT and POST are disabled.
    const std::optional<Key> chosen = ChosenCheck();
    QList<PrePaidChecks::ListRow> rows;
    try {
        rows = PrePaidChecks::List(TolvarGlobal::gConnection);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The pre-paid checks could not be read."), MsgStyle::Critical,
                  PrePaidChecks::ListCaption, &e);
    }
    grdChecks->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const QStringList texts{row.employeeName, QString::number(row.key.checkNumber), row.dateText,
                                row.net.ToString(), QString::number(row.key.employee)};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == ColCheck || c == ColNet) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Each row carries the check's real keys.
            item->setData(Qt::UserRole, row.key.employee);
            // The check number is stored as long long to match Key's checkNumber.
            item->setData(Qt::UserRole + 1, row.key.checkNumber);
            grdChecks->setItem(r, c, item);
        }
        // Re-selects the check that was chosen before the refill, matched on the full key.
        if (chosen && *chosen == row.key) grdChecks->selectRow(r);
    }
    Cmd[Report]->setEnabled(!rows.isEmpty());
    Cmd[Post]->setEnabled(!rows.isEmpty());
}

std::optional<Key> frmPrePaids::ChosenCheck() const {
    const QList<QTableWidgetItem*> selected = grdChecks->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    // Takes the first selected item. Column 0's items hold the same keys as the others, so any
    // cell of the row gives the key.
    return Key{selected.first()->data(Qt::UserRole).toInt(),
               selected.first()->data(Qt::UserRole + 1).toLongLong()};
}

void frmPrePaids::RunEntry(const std::optional<Key>& key) {
    // The dialog lives on the stack, and exec blocks until it closes. The list is refilled
    // whatever the outcome, including after several saves of new checks.
    frmPrePaid entry(key, this);
    entry.exec();
    GetPrePaids();
}

void frmPrePaids::edit_add_Click() {
    TV_PROC("frmPrePaids_edit_add_Click");
    RunEntry(std::nullopt);
}

void frmPrePaids::edit_edit_Click() {
    TV_PROC("frmPrePaids_edit_edit_Click");
    const std::optional<Key> key = ChosenCheck();
    if (!key) {
        ShowError(QStringLiteral("You must select a check to EDIT."), MsgStyle::OK, QString());
        return;
    }
    RunEntry(key);
}

void frmPrePaids::edit_delete_Click() {
    TV_PROC("frmPrePaids_edit_delete_Click");
    const std::optional<Key> key = ChosenCheck();
    if (!key) {
        ShowError(QStringLiteral("You must select a check to DELETE."), MsgStyle::OK, QString());
        return;
    }
    // DefaultButton2 makes No the default. Any answer but Yes keeps the check.
    if (ShowError(QStringLiteral("Are you sure you want to DELETE this check?"),
                  MsgStyle::YesNo | MsgStyle::DefaultButton2, QString()) != MsgAnswer::Yes)
        return;
    try {
        PrePaidChecks::Delete(TolvarGlobal::gConnection, *key);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The check could not be deleted."), MsgStyle::Critical,
                  PrePaidChecks::ListCaption, &e);
    }
    // The list is refilled even after a failed delete.
    GetPrePaids();
}

void frmPrePaids::Cmd_Click(int index) {
    TV_PROC("frmPrePaids_Cmd_Click");
    switch (index) {
    case Add:
        edit_add_Click();
        break;
    case Edit:
        edit_edit_Click();
        break;
    case Delete:
        edit_delete_Click();
        break;
    case Exit:
        Unload();
        break;
    case Report:
        try {
            rptMaster::Show(QStringLiteral("PrePaid"));
        } catch (const TolvarError& e) {
            ShowError(QStringLiteral("The pre-paid register could not be shown."), MsgStyle::Critical,
                      PrePaidChecks::ListCaption, &e);
        }
        break;
    case Post:
        pr7PayUpdate::Open(true);
        break;
    }
}

void frmPrePaids::Form_Unload() {
    TV_PROC("frmPrePaids_Form_Unload");
    Lathmere::SaveForm(this);
}

frmPrePaids* OpenPrePaids() {
    // ShowOnce finds the window by WindowName, so the menu opens a single list.
    return ChildWindow::ShowOnce<frmPrePaids>(frmPrePaids::WindowName);
}
