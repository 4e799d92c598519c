/*
 * Lists the stored tax tables, one line per table with its code kept as the item's key, and sends
 * EDIT and ADD to the single-table window and DELETE to TaxTableMaintenance. The list reloads
 * whenever a TaxTable record notice arrives, including the one sent after a delete here and after
 * a save in TaxTableOne, and each reload reselects the table chosen before it.
 */
#include "windows/masters/TaxTableList.h"

#include "engine/app/PickLists.h"
#include "engine/core/LogError.h"
#include "engine/masters/TaxTableMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/MasterForm.h"
#include "windows/masters/TaxTableOne.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TaxTableList::TaxTableList(QWidget* parent) : ChildWindow(QStringLiteral("TaxTableList"), parent) {
    TV_PROC("TaxTableList_Form_Load");
    setWindowTitle(Caption);
    lstTaxtables = new QListWidget(this);
    lstTaxtables->setObjectName(QStringLiteral("lstTaxtables"));
    // A fixed-pitch font keeps the descriptions, padded to 50 by Pad50, lined up after each code.
    lstTaxtables->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Double-clicking a line edits it, exactly as EDIT does.
    connect(lstTaxtables, &QListWidget::itemDoubleClicked, this, &TaxTableList::cmdEdit_Click);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const QString& text,
                            void (TaxTableList::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(cmdEdit, "cmdEdit", QStringLiteral("EDIT"), &TaxTableList::cmdEdit_Click);
    button(cmdAdd, "cmdAdd", QStringLiteral("ADD"), &TaxTableList::cmdAdd_Click);
    button(cmdDelete, "cmdDelete", QStringLiteral("DELETE"), &TaxTableList::cmdDelete_Click);
    button(cmdExit, "cmdExit", QStringLiteral("EXIT"), &TaxTableList::cmdExit_Click);
    // EXIT is the default and the cancel button.
    MasterForm::BindKeys(this, nullptr, cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstTaxtables);
    layout->addLayout(buttons);

    // Room for a code and its whole description, and a dozen tables, without scrolling sideways.
    const QFontMetrics metrics(lstTaxtables->font());
    // The width fits 56 fixed-pitch characters, enough for the code, the colon and the padded
    // description, plus a vertical scrollbar.
    lstTaxtables->setMinimumSize(metrics.horizontalAdvance(QString(56, QLatin1Char('0'))) +
                                     lstTaxtables->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                 metrics.lineSpacing() * 12);
    MasterForm::Place(this, 0, 0, 2835, 4800);
    LoadList();
    // The list follows every saved or deleted table without the operator asking for a refresh.
    RecordNotice::Listen(this, RecordNotice::Kind::TaxTable, [this](const QVariant&) { LoadList(); });
}

void TaxTableList::LoadList() {
    TV_PROC("TaxTableList_Form_Load");
    // The code chosen before the clear is reselected if it is still listed; after a delete it is
    // gone, so nothing is selected.
    const QString chosen = SelectedCode();
    lstTaxtables->clear();
    try {
        for (const auto& t : TaxTableMaintenance::ListTaxTables(TolvarGlobal::gConnection)) {
            auto* item = new QListWidgetItem(t.taxCode + QLatin1Char(':') + PickLists::Pad50(t.description),
                                             lstTaxtables);
            item->setData(Qt::UserRole, t.taxCode);
            if (!chosen.isEmpty() && t.taxCode == chosen) lstTaxtables->setCurrentItem(item);
        }
    } catch (const TolvarError&) {
        // The list shows what could be read.
    }
}

QString TaxTableList::SelectedCode() const {
    const QListWidgetItem* item = lstTaxtables->currentItem();
    // The item must be selected, not only current: a current item whose selection was cleared
    // yields an empty code, which EDIT and DELETE treat as nothing chosen.
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

void TaxTableList::cmdEdit_Click() {
    TV_PROC("TaxTableList_cmdEdit_Click");
    const QString code = SelectedCode();
    if (code.isEmpty()) {
        ShowError(QStringLiteral("You must select a Tax Table to edit."), MsgStyle::OK,
                  QStringLiteral("TaxTableList"));
        return;
    }
    OpenTaxTableOne(code);
}

void TaxTableList::cmdAdd_Click() {
    TV_PROC("TaxTableList_cmdAdd_Click");
    // An empty code opens the window for a new table.
    OpenTaxTableOne(QString());
}

void TaxTableList::cmdDelete_Click() {
    TV_PROC("TaxTableList_cmdDelete_Click");
    const QString code = SelectedCode();
    if (code.isEmpty()) {
        ShowError(QStringLiteral("You must select a Tax Table to delete."), MsgStyle::OK,
                  QStringLiteral("TaxTableList"));
        return;
    }
    try {
        QString question =
            QStringLiteral("Are you sure you want to delete tax table %1 and its brackets?").arg(code);
        // The use count is read before asking, so the question can warn how many employees still
        // name the table.
        const int users = TaxTableMaintenance::TaxTableUseCount(TolvarGlobal::gConnection, code);
        if (users > 0)
            question += QStringLiteral(
                            " %1 employee(s) still name this table as their federal, state or local table.")
                            .arg(users);
        // No is the default; anything but Yes keeps the table. A failure in counting or deleting
        // ends in the same error message.
        if (ShowError(question, MsgStyle::YesNo | MsgStyle::DefaultButton2, QStringLiteral("TaxTableList")) !=
            MsgAnswer::Yes)
            return;
        TaxTableMaintenance::DeleteTaxTable(TolvarGlobal::gConnection, code);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The tax table was not deleted."), MsgStyle::Critical,
                  QStringLiteral("TaxTableList"), &e);
        return;
    }
    // Sent only after a delete succeeds; it reloads this list through the listener set up in the
    // constructor.
    RecordNotice::Changed(RecordNotice::Kind::TaxTable, code);
}

void TaxTableList::cmdExit_Click() {
    Unload();
}

TaxTableList* OpenTaxTableList() {
    return ChildWindow::ShowOnce<TaxTableList>(QStringLiteral("TaxTableList"));
}
