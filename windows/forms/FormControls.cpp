/*
 * Sorts a window's widgets into the control kinds that binding and form memory handle, and gives
 * those kinds one way to read and write their text, width, enabled state, list selection and
 * hidden row keys. Controls walks every descendant of the window and drops the widgets that sit
 * inside another control, so callers see each control once, in findChildren order. Each accessor
 * tests the concrete widget type with qobject_cast and returns an empty result for a widget it
 * does not handle: empty text, 0, -1 or a null QVariant. FindKey combines ListCount, ListKey and a
 * loose key comparison to turn a stored key back into a row.
 */
#include "windows/forms/FormControls.h"

#include "Vantry.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeWidget>

namespace FormControls {

Kind KindOf(const QWidget* w) {
    if (!w) return Kind::None;
    // The first cast that matches decides the kind, so a Vantry is classed as EntryField before
    // the generic text widget tests below are reached.
    if (qobject_cast<const Vantry*>(w)) return Kind::EntryField;
    if (qobject_cast<const QComboBox*>(w)) return Kind::ComboList;
    if (qobject_cast<const QListWidget*>(w)) return Kind::ListBox;
    if (qobject_cast<const QTreeWidget*>(w)) return Kind::TreeList;
    if (qobject_cast<const QCheckBox*>(w)) return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(w)) return Kind::OptionButton;
    if (qobject_cast<const QDateEdit*>(w)) return Kind::DatePicker;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return Kind::TextBox;
    return Kind::None;
}

bool IsList(Kind k) {
    return k == Kind::ComboList || k == Kind::ListBox || k == Kind::TreeList;
}

bool IsMasked(const QWidget* w) {
    const auto* e = qobject_cast<const QLineEdit*>(w);
    return e && !e->inputMask().isEmpty();
}

namespace {
// True for a widget that is a part of a control rather than a control of the window.
bool InsideControl(const QWidget* w, const QWidget* frm) {
    // Climbs from the parent up to frm, but not including it. An ancestor that is itself a known
    // kind, a spin box (QDateEdit is one) or an item view makes w an inner part. A plain frame or
    // group box in between does not, so controls placed in frames are still listed.
    for (const QWidget* p = w->parentWidget(); p && p != frm; p = p->parentWidget()) {
        if (KindOf(p) != Kind::None || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}
} // namespace

QList<QWidget*> Controls(const QWidget* frm) {
    QList<QWidget*> controls;
    if (!frm) return controls;
    // findChildren searches recursively, which reaches controls in nested frames; the filter then
    // drops parts such as the line edit inside a QComboBox or a date edit.
    for (QWidget* w : frm->findChildren<QWidget*>())
        if (!InsideControl(w, frm)) controls << w;
    return controls;
}

QString Tag(const QWidget* w) {
    return w->property("Tag").toString();
}

namespace {
const QRegularExpression& ArrayName() {
    // The first group is greedy and the digits must end the name: "txtEmployee_12" splits into
    // "txtEmployee" and "12", and "a_b_3" splits into "a_b" and "3". A name without a trailing
    // underscore and digits does not match. The static object builds the expression once.
    static const QRegularExpression re(QStringLiteral("^(.*)_(\\d+)$"));
    return re;
}
} // namespace

int Index(const QWidget* w) {
    const auto m = ArrayName().match(w->objectName());
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

QString BaseName(const QWidget* w) {
    const auto m = ArrayName().match(w->objectName());
    return m.hasMatch() ? m.captured(1) : w->objectName();
}

QString Text(const QWidget* w) {
    if (const auto* v = qobject_cast<const Vantry*>(w)) return v->Text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
}

void SetText(QWidget* w, const QString& text) {
    if (auto* v = qobject_cast<Vantry*>(w))
        v->SetText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
}

int MaxLength(const QWidget* w) {
    if (const auto* v = qobject_cast<const Vantry*>(w)) return v->MaxLength();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        // 32767 is a line edit's own default: no width was given.
        return e->maxLength() >= 32767 ? 0 : e->maxLength();
    }
    return 0;
}

bool IsEnabled(const QWidget* w, const QWidget* frm) {
    if (!w->isEnabledTo(frm)) return false;
    if (qobject_cast<const Vantry*>(w)) {
        // The entry field's Enabled is its editor's.
        const QWidget* base = w->findChild<QWidget*>(QStringLiteral("txtBase"));
        // With no child named "txtBase", only the outer widget's state decides.
        return !base || base->isEnabledTo(frm);
    }
    return true;
}

int ListIndex(const QWidget* w) {
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentIndex();
    if (const auto* l = qobject_cast<const QListWidget*>(w)) {
        const QListWidgetItem* item = l->currentItem();
        // A current item that is not selected counts as no selection. This matches what
        // SetListIndex(-1) leaves behind.
        return item && item->isSelected() ? l->row(item) : -1;
    }
    if (const auto* t = qobject_cast<const QTreeWidget*>(w)) {
        QTreeWidgetItem* item = t->currentItem();
        // Only top-level rows count. A current child item gives -1 from indexOfTopLevelItem, which
        // is the same as no selection.
        return item && item->isSelected() ? t->indexOfTopLevelItem(item) : -1;
    }
    return -1;
}

int ListCount(const QWidget* w) {
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->count();
    if (const auto* l = qobject_cast<const QListWidget*>(w)) return l->count();
    if (const auto* t = qobject_cast<const QTreeWidget*>(w)) return t->topLevelItemCount();
    return 0;
}

bool SetListIndex(QWidget* w, int row) {
    // The range is checked before any widget changes. A stored row of 5 for a 3-row combo is
    // refused, while -1 passes and clears the selection.
    if (row < -1 || row >= ListCount(w)) return false;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(row);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (row < 0) {
            // Both the selection and the current row are cleared, because ListIndex needs both a
            // current item and a selected one.
            l->clearSelection();
            l->setCurrentRow(-1);
        } else {
            l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        if (row < 0) {
            t->clearSelection();
            t->setCurrentItem(nullptr);
        } else {
            t->setCurrentItem(t->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect);
        }
    } else {
        return false;
    }
    return true;
}

QVariant ListKey(const QWidget* w, int row) {
    if (row < 0 || row >= ListCount(w)) return QVariant();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->itemData(row, Qt::UserRole);
    if (const auto* l = qobject_cast<const QListWidget*>(w)) return l->item(row)->data(Qt::UserRole);
    if (const auto* t = qobject_cast<const QTreeWidget*>(w))
        return t->topLevelItem(row)->data(0, Qt::UserRole);
    return QVariant();
}

namespace {
bool SameKey(const QVariant& a, const QVariant& b) {
    // Invalid or null values never match, not even each other, so a null key finds no row.
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull()) return false;
    const QString ta = a.toString().trimmed();
    const QString tb = b.toString().trimmed();
    bool na = false, nb = false;
    // When both trimmed texts parse as numbers they are compared as doubles: a key of 7 matches
    // item data "7.0" or " 7 ". Otherwise the trimmed texts must be equal, with case counting.
    const double da = ta.toDouble(&na);
    const double db = tb.toDouble(&nb);
    if (na && nb) return da == db;
    return ta == tb;
}
} // namespace

int FindKey(const QWidget* w, const QVariant& key) {
    const int n = ListCount(w);
    // This is a linear scan, so the first row with a duplicate key wins.
    for (int row = 0; row < n; ++row)
        if (SameKey(ListKey(w, row), key)) return row;
    return -1;
}

} // namespace FormControls
