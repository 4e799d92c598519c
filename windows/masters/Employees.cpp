/*
 * Builds the employee list window: a list, an Order By choice between ID and name, and EDIT, ADD
 * and EXIT buttons. Each reload goes through Reload, which refills the list with
 * TolvarGlobal::GetEmployees in the checked order and reselects the chosen employee. Reloads
 * happen on every activation, on an order change, and on each employee RecordNotice. The window's
 * placement is read with Lathmere::GetForm on opening and written back by Lathmere::SaveForm on
 * unload. EDIT and ADD open the Employee window with the selected row's number or with none.
 */
#include "windows/masters/Employees.h"

#include "engine/core/LogError.h"
#include "windows/forms/FormMemory.h"
#include "windows/forms/PickListControls.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/Employee.h"
#include "windows/masters/MasterForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Employees::Employees(QWidget* parent) : ChildWindow(QStringLiteral("Employees"), parent) {
    TV_PROC("Employees_Form_Load");
    setWindowTitle(Caption);
    lstEmployees = new QListWidget(this);
    lstEmployees->setObjectName(QStringLiteral("lstEmployees"));
    lstEmployees->setProperty("Tag", QStringLiteral("FP"));
    // Courier New is a fixed-pitch font, so every character takes the same width.
    lstEmployees->setFont(QFont(QStringLiteral("Courier New"), 9));
    auto* order = new QGroupBox(QStringLiteral("Order By:"), this);
    order->setObjectName(QStringLiteral("fraOrder"));
    optOrder[0] = new QRadioButton(QStringLiteral("Employee ID"), order);
    optOrder[1] = new QRadioButton(QStringLiteral("Employee Name"), order);
    auto* orderRow = new QHBoxLayout(order);
    for (int i = 0; i < 2; ++i) {
        optOrder[i]->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        orderRow->addWidget(optOrder[i]);
        // Changing the order reloads the list at once.
        connect(optOrder[i], &QRadioButton::clicked, this, [this] { Form_Activate(); });
    }
    // Checked before the first Form_Activate, so the list first loads in Employee ID order.
    optOrder[0]->setChecked(true);
    cmdEdit = MasterForm::NewButton(this, "cmdEdit", QStringLiteral("EDIT"));
    cmdAdd = MasterForm::NewButton(this, "cmdAdd", QStringLiteral("ADD"));
    cmdExit = MasterForm::NewButton(this, "cmdExit", QStringLiteral("EXIT"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(order);
    buttons->addStretch();
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdExit);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lstEmployees, 1);
    page->addLayout(buttons);
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(lstEmployees, &QListWidget::itemActivated, this, [this] { cmdEdit_Click(); });
    MasterForm::BindKeys(this, cmdEdit, cmdExit);

    Lathmere::GetForm(this, 0, 0, 4875, 9075);
    Form_Activate();
    RecordNotice::Listen(this, RecordNotice::Kind::Employee, [this](const QVariant& key) { Reload(key); });
}

Employees* Employees::Instance() {
    return dynamic_cast<Employees*>(ChildWindow::Find(QStringLiteral("Employees")));
}

bool Employees::event(QEvent* e) {
    // In the workspace the frame is activated, not this widget: watch it once it exists.
    if (e->type() == QEvent::ParentChange) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame != watchedFrame_) {
            watchedFrame_ = frame;
            connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { Form_Activate(); });
        }
    } else if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(parentWidget())) {
        Form_Activate();
    }
    return ChildWindow::event(e);
}

void Employees::Form_Activate() {
    // An empty key means only the current item is kept.
    Reload(QVariant());
}

void Employees::Reload(const QVariant& employeeNumber) {
    TV_PROC("Employees_Form_Activate");
    // The current item's number wins over the one passed in. For example, a notice for new
    // employee 42 selects row 42 only when nothing was current. When no row matches after the
    // refill, no row is made current.
    const QVariant chosen =
        lstEmployees->currentItem() ? lstEmployees->currentItem()->data(Qt::UserRole) : employeeNumber;
    TolvarGlobal::GetEmployees(this, optOrder[0]->isChecked());
    for (int row = 0; row < lstEmployees->count(); ++row)
        if (lstEmployees->item(row)->data(Qt::UserRole) == chosen) {
            lstEmployees->setCurrentRow(row);
            break;
        }
}

void Employees::cmdEdit_Click() {
    TV_PROC("Employees_cmdEdit_Click");
    const QListWidgetItem* item = lstEmployees->currentItem();
    // A current item may exist without being selected; that case also counts as no choice.
    if (!item || !item->isSelected()) {
        ShowError(QStringLiteral("No Employee Selected"), MsgStyle::OK, Caption);
        return;
    }
    Employee::Open(item->data(Qt::UserRole).toInt());
}

void Employees::cmdAdd_Click() {
    TV_PROC("Employees_cmdAdd_Click");
    Employee::Open(std::nullopt);
}

void Employees::cmdExit_Click() {
    Unload();
}

void Employees::Form_Unload() {
    Lathmere::SaveForm(this);
}
