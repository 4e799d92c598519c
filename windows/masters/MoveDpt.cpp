/*
 * A modal dialog that shows one department's number and name above a sorted list of companies. The
 * constructor reads the department and fills the list. If that fails, it reports the error and
 * leaves Loaded() false. SAVE, or activating a list item, moves the department to the selected
 * company's number through CompanyMaintenance::MoveDepartment and then accepts. CANCEL rejects.
 */
#include "windows/masters/MoveDpt.h"

#include "engine/core/LogError.h"
#include "engine/masters/CompanyMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"
#include "windows/forms/PickListControls.h"
#include "windows/masters/MasterForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

MoveDpt::MoveDpt(int departmentNumber, QWidget* parent)
    : QDialog(parent), departmentNumber_(departmentNumber) {
    TV_PROC("MoveDpt_Form_Load");
    setObjectName(QStringLiteral("MoveDpt"));
    setWindowTitle(Caption);
    lblDepartment = new QLabel(this);
    lblDepartment->setObjectName(QStringLiteral("lblDepartment"));
    lstCompanies = new QListWidget(this);
    lstCompanies->setObjectName(QStringLiteral("lstCompanies"));
    lstCompanies->setFont(QFont(QStringLiteral("Courier New"), 9));
    cmdSave = MasterForm::NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdCancel = MasterForm::NewButton(this, "cmdCancel", QStringLiteral("CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lblDepartment);
    page->addWidget(lstCompanies, 1);
    page->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Double-clicking an item or pressing Enter on it goes through the same checks as SAVE.
    connect(lstCompanies, &QListWidget::itemActivated, this, [this] { cmdSave_Click(); });

    // The dialog is 7110 by 3840 twips and opens at the main window's stored left and top.
    resize(ChildWindow::TwipsToPixels(7110), ChildWindow::TwipsToPixels(3840));
    move(ChildWindow::TwipsToPixels(TolvarGlobal::gMainLeft),
         ChildWindow::TwipsToPixels(TolvarGlobal::gMainTop));
    try {
        const std::optional<Record> row =
            CompanyMaintenance::ReadDepartment(TolvarGlobal::gConnection, departmentNumber_);
        // A missing department becomes a TolvarError, so one catch handles both it and a failed
        // read.
        if (!row) throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("No current record."));
        // The name's surrounding blanks are trimmed. For example, department 12 named "Sales  "
        // shows as "12:Sales".
        lblDepartment->setText(QString::number(departmentNumber_) + QLatin1Char(':') +
                               row->Value(QStringLiteral("Name")).toString().trimmed());
        TolvarGlobal::GetCompanies(this);
        lstCompanies->sortItems();
    } catch (const TolvarError& e) {
        ShowError(e.Description(), MsgStyle::Critical, Caption, &e);
        loaded_ = false;
    }
}

void MoveDpt::cmdSave_Click() {
    TV_PROC("MoveDpt_cmdSave_Click");
    const QListWidgetItem* item = lstCompanies->currentItem();
    // A list can have a current item that is not selected, so both conditions are checked.
    if (!item || !item->isSelected()) {
        ShowError(QStringLiteral("You must select and Company."), MsgStyle::OK, Caption);
        return;
    }
    try {
        CompanyMaintenance::MoveDepartment(TolvarGlobal::gConnection, departmentNumber_,
                                           item->data(Qt::UserRole).toInt());
    } catch (const TolvarError& e) {
        ShowError(e.Description(), MsgStyle::Critical, Caption, &e);
        // After a failed move the dialog stays open for another choice.
        return;
    }
    accept();
}

void MoveDpt::cmdCancel_Click() {
    reject();
}
