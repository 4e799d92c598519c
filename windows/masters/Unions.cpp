/*
 * Lists unions from TolvarGlobal::GetUnions, with each item holding its union number under
 * Qt::UserRole. EDIT, or activating an item, opens Union::Open on the chosen number. ADD opens it
 * with none. DELETE asks first and then removes the union. The window listens for Union notices
 * from RecordNotice, so saves made in Union and its own deletes both reload the list. Each reload
 * keeps the chosen union selected when it still exists.
 */
#include "windows/masters/Unions.h"

#include "engine/core/LogError.h"
#include "engine/masters/UnionMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/PickListControls.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/MasterForm.h"
#include "windows/masters/Union.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Unions::Unions(QWidget* parent) : ChildWindow(QStringLiteral("Unions"), parent) {
    TV_PROC("Unions_Form_Load");
    setWindowTitle(Caption);
    lstUnions = new QListWidget(this);
    lstUnions->setObjectName(QStringLiteral("lstUnions"));
    cmdEdit = MasterForm::NewButton(this, "cmdEdit", QStringLiteral("EDIT"));
    cmdAdd = MasterForm::NewButton(this, "cmdAdd", QStringLiteral("ADD"));
    cmdDelete = MasterForm::NewButton(this, "cmdDelete", QStringLiteral("DELETE"));
    cmdExit = MasterForm::NewButton(this, "cmdExit", QStringLiteral("EXIT"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdEdit, cmdAdd, cmdDelete, cmdExit})
        buttons->addWidget(b);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lstUnions, 1);
    page->addLayout(buttons);
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // Activating an item, for example by double-click or Enter, acts like EDIT.
    connect(lstUnions, &QListWidget::itemActivated, this, [this] { cmdEdit_Click(); });
    // There is no save button to bind; only EXIT gets a key.
    MasterForm::BindKeys(this, nullptr, cmdExit);

    MasterForm::Place(this, 0, 0, 4875, 7350);
    LoadUnions();
    // This listener is also what refreshes the list after a DELETE, since cmdDelete_Click only
    // raises the notice.
    RecordNotice::Listen(this, RecordNotice::Kind::Union, [this](const QVariant&) { LoadUnions(); });
}

Unions* Unions::Instance() {
    return dynamic_cast<Unions*>(ChildWindow::Find(QStringLiteral("Unions")));
}

void Unions::LoadUnions() {
    TV_PROC("Unions_LoadUnions");
    // The chosen number is read before GetUnions refills the list. If that union is gone, or none
    // was chosen (-1), no row is made current here.
    const int chosen = ChosenUnion();
    TolvarGlobal::GetUnions(this);
    for (int row = 0; row < lstUnions->count(); ++row)
        if (lstUnions->item(row)->data(Qt::UserRole).toInt() == chosen) lstUnions->setCurrentRow(row);
}

int Unions::ChosenUnion() const {
    const QListWidgetItem* item = lstUnions->currentItem();
    // An item can be current without being selected; that case counts as no choice.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void Unions::cmdEdit_Click() {
    TV_PROC("Unions_cmdEdit_Click");
    const int chosen = ChosenUnion();
    if (chosen < 0) {
        ShowError(QStringLiteral("No Union Selected"), MsgStyle::OK, Caption);
        return;
    }
    // A nullptr result needs no handling here, because Union has already told the operator.
    Union::Open(chosen);
}

void Unions::cmdAdd_Click() {
    TV_PROC("Unions_cmdAdd_Click");
    Union::Open(std::nullopt);
}

void Unions::cmdDelete_Click() {
    TV_PROC("Unions_cmdDelete_Click");
    const int chosen = ChosenUnion();
    if (chosen < 0) {
        ShowError(QStringLiteral("No Union Selected"), MsgStyle::OK, Caption);
        return;
    }
    // DefaultButton2 makes No the default, so pressing Enter does not delete.
    if (ShowError(QStringLiteral("Delete this Union?"), MsgStyle::YesNo | MsgStyle::DefaultButton2,
                  Caption) != MsgAnswer::Yes)
        return;
    try {
        UnionMaintenance::DeleteUnion(TolvarGlobal::gConnection, chosen);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while deleting Union: "), MsgStyle::Critical, Caption, &e);
        return;
    }
    // Raised only after a successful delete. It reaches LoadUnions here and any other listener for
    // union changes.
    RecordNotice::Changed(RecordNotice::Kind::Union, chosen);
}

void Unions::cmdExit_Click() {
    Unload();
}
