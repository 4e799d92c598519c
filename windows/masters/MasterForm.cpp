/*
 * Creates the entry fields, buttons, code lists and label rows of the master-data windows, and
 * sets up their keys. Each widget gets its object name, and bound controls also get a "Tag"
 * property holding the column they edit. Place grows a window's requested size in twips until its
 * layout fits. BindKeys and FinishFocusedEntry work together: Enter first ends the focused field's
 * entry, and the default button is clicked only when that entry is valid.
 */
#include "windows/masters/MasterForm.h"

#include "Vantry.h"
#include "engine/core/LogError.h"
#include "windows/app/ChildWindow.h"
#include "windows/forms/DatePicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace MasterForm {

Vantry* NewField(QWidget* parent, const QString& name, const QString& tag, int maxLength, Field kind,
                 int decimals, bool autoTab) {
    auto* field = new Vantry(parent);
    field->InitProperties();
    field->setObjectName(name);
    field->setProperty("Tag", tag);
    field->SetMaxLength(maxLength);
    switch (kind) {
    case Field::Text:
        field->SetSTYLE(Vantry::txtTEXT);
        break;
    case Field::Upper:
        field->SetSTYLE(Vantry::txtTEXTcap);
        break;
    case Field::Numeric:
        field->SetSTYLE(Vantry::txtNUMERIC);
        field->SetJustify(Vantry::txtRight);
        break;
    }
    // Decimals are set for every kind, narrowed to short, so Text and Upper fields get the value
    // too.
    field->SetDecimals(short(decimals));
    field->SetAutoTab(autoTab);
    field->SetText(QString());
    // Wide enough for its width in the field's fixed-pitch font, within reason.
    const int chars = qBound(4, maxLength, 24);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('W')) * chars + 12);
    field->setMinimumHeight(field->fontMetrics().height() + 10);
    return field;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel* AddRow(QGridLayout* grid, int row, const QString& label, QWidget* control, int column) {
    auto* caption = new QLabel(label);
    // The buddy lets the label's mnemonic move the focus to the control.
    caption->setBuddy(control);
    // The label sits right-aligned in the given column and the control in the next one, so each
    // pair takes two grid columns and a second pair on the row uses column 2.
    grid->addWidget(caption, row, column, Qt::AlignRight);
    grid->addWidget(control, row, column + 1);
    return caption;
}

QComboBox* NewCodeList(QWidget* parent, const QString& name, const QString& tag,
                       const QList<EmployeeMaintenance::CodeRow>& rows) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setProperty("Tag", tag);
    // The key is stored as the item's data, so callers read it back with currentData or look it up
    // with findData.
    for (const auto& r : rows)
        list->addItem(r.text, r.key);
    // Starts with nothing chosen, so an unset column does not look like the first code.
    list->setCurrentIndex(-1);
    return list;
}

void InsertFirstRow(QComboBox* list, const QString& text, const QVariant& key) {
    // The blocker stops the combo's signals during the insert and the reselect, and lets them
    // through again when it goes out of scope.
    const QSignalBlocker quiet(list);
    const int chosen = list->currentIndex();
    list->insertItem(0, text, key);
    // The insert pushes the chosen item down one place, so index 2 becomes 3. No choice (-1) stays
    // -1 and does not turn into the new top row.
    list->setCurrentIndex(chosen < 0 ? -1 : chosen + 1);
}

void Place(ChildWindow* window, int top, int left, int height, int width) {
    const QSize need = window->minimumSizeHint();
    // The layout's minimum in pixels, plus 30 in height and 10 in width, is converted to twips,
    // and the larger of that and the requested size is used.
    height = qMax(height, ChildWindow::PixelsToTwips(need.height() + 30));
    width = qMax(width, ChildWindow::PixelsToTwips(need.width() + 10));
    window->SetPlacement(top, left, height, width);
}

bool FinishFocusedEntry() {
    // Walks up from the focus widget, since the focus can sit on an inner child of a Vantry or a
    // DatePicker. The walk stops at the window boundary.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        // The Vantry's own FinishEntry result is returned without any further message here.
        if (auto* field = qobject_cast<Vantry*>(w)) return field->FinishEntry();
        if (auto* picker = qobject_cast<DatePicker*>(w)) {
            if (picker->FinishEntry()) return true;
            ShowError(QStringLiteral("Invalid Date"), MsgStyle::OK, QStringLiteral("Date Entry"));
            return false;
        }
        if (w->isWindow()) break;
    }
    // No focus, or focus outside any field, counts as a valid entry.
    return true;
}

void BindKeys(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton) {
    if (cancelButton) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        // The shortcut fires only while the focus is inside this window.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(escape, &QShortcut::activated, cancelButton, &QPushButton::click);
    }
    if (defaultButton) {
        defaultButton->setDefault(true);
        // Covers both the main Return key and the keypad Enter key.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* enter = new QShortcut(QKeySequence(key), window);
            enter->setContext(Qt::WidgetWithChildrenShortcut);
            // The button is the connection's context, so the lambda is dropped along with the
            // button.
            QObject::connect(enter, &QShortcut::activated, defaultButton, [defaultButton] {
                // A focused button answers Enter itself.
                if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()))
                    focused->click();
                else if (FinishFocusedEntry())
                    defaultButton->click();
            });
        }
    } else if (cancelButton) {
        // With no default button only this marking is made, and no Enter shortcut is created.
        cancelButton->setDefault(true);
    }
}

} // namespace MasterForm
