/*
 * Keeps a window's placement and the last values of its controls in the settings store through
 * TolvarGlobal::SaveSetting and GetSetting. SaveForm and GetForm convert between pixels and twips,
 * and they use the enclosing QMdiSubWindow when there is one. GetForm falls back to the caller's
 * default for each value separately. StoreForm and RecallForm walk FormControls::Controls with the
 * same Remembered filter and the same ControlKey, writing and reading one text value per control,
 * so what one writes the other reads back by kind. Numbers are read through Number, which rejects
 * text that is not a number instead of taking it as 0.
 */
#include "windows/forms/FormMemory.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/FormControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QWidget>
#include <cmath>
#include <optional>

namespace FC = FormControls;

namespace {
const QString App = QStringLiteral("Tolvar");
constexpr int TwipsPerPixel = 15;

// The widget that carries the window's placement.
QWidget* Placed(QWidget* frm) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frm->parentWidget())) return sub;
    return frm;
}

// A stored whole number; nullopt when the text is not a number.
std::optional<int> Number(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // Decimal text is rounded, so "1234.6" gives 1235. NaN, infinity and anything beyond ±2e9 are
    // refused, which keeps the conversion to int from overflowing.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2e9) return std::nullopt;
    return int(std::lround(d));
}

int StoredNumber(const QString& section, const QString& key, int defaultValue) {
    const QString text = TolvarGlobal::GetSetting(App, section, key, QString::number(defaultValue));
    // A stored text that is not a number falls back to the default, the same as a missing key.
    return Number(text).value_or(defaultValue);
}

// A check box's value: 0 unchecked, 1 checked, 2 greyed (Qt counts checked as 2).
int CheckValue(Qt::CheckState state) {
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}
Qt::CheckState CheckStateOf(int value) {
    // Any value other than 1 or 2 maps to Unchecked. RecallForm checks the range before it calls
    // this.
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

bool Remembered(const QWidget* w, FC::Kind kind) {
    if (kind == FC::Kind::None || w->objectName().isEmpty()) return false;
    // An unnamed widget has no key to store under. Masked line edits are TextBox kind but are
    // still skipped.
    return !(kind == FC::Kind::TextBox && FC::IsMasked(w));
}
} // namespace

namespace Lathmere {

void SaveForm(QWidget* frm) {
    TV_PROC("Lathmere_SaveForm");
    const QWidget* w = Placed(frm);
    const QString section = TolvarGlobal::FormSection(frm);
    // Pixels are multiplied by 15, so a window at y = 40 stores a Top of 600.
    TolvarGlobal::SaveSetting(App, section, QStringLiteral("Top"), QString::number(w->y() * TwipsPerPixel));
    TolvarGlobal::SaveSetting(App, section, QStringLiteral("Left"), QString::number(w->x() * TwipsPerPixel));
    TolvarGlobal::SaveSetting(App, section, QStringLiteral("Height"),
                              QString::number(w->height() * TwipsPerPixel));
    TolvarGlobal::SaveSetting(App, section, QStringLiteral("Width"),
                              QString::number(w->width() * TwipsPerPixel));
    // Minimised is tested first, so a window reporting both states stores 1.
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    TolvarGlobal::SaveSetting(App, section, QStringLiteral("WindowState"), QString::number(state));
}

void GetForm(QWidget* frm, int top, int left, int height, int width) {
    TV_PROC("Lathmere_GetForm");
    QWidget* w = Placed(frm);
    const QString section = TolvarGlobal::FormSection(frm);
    const int t = StoredNumber(section, QStringLiteral("Top"), top);
    const int l = StoredNumber(section, QStringLiteral("Left"), left);
    const int h = StoredNumber(section, QStringLiteral("Height"), height);
    const int wd = StoredNumber(section, QStringLiteral("Width"), width);
    // Integer division brings the values back to pixels: 600 twips gives 40, and 610 also gives 40
    // because the remainder is dropped.
    w->move(l / TwipsPerPixel, t / TwipsPerPixel);
    w->resize(wd / TwipsPerPixel, h / TwipsPerPixel);
    // Any other stored state, including text that is not a number, restores the normal state.
    switch (StoredNumber(section, QStringLiteral("WindowState"), 0)) {
    case 1:
        w->setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        w->setWindowState(Qt::WindowMaximized);
        break;
    default:
        w->setWindowState(Qt::WindowNoState);
        break;
    }
}

} // namespace Lathmere

namespace TolvarGlobal {

QString FormSection(const QWidget* frm) {
    return QStringLiteral("Forms_") + frm->objectName();
}

QString ControlKey(const QWidget* control) {
    const int index = FC::Index(control);
    return FC::BaseName(control) + QLatin1Char('_') + (index >= 0 ? QString::number(index) : QString());
}

void StoreForm(QWidget* frm) {
    TV_PROC("TolvarGlobal_StoreForm");
    const QString section = FormSection(frm);
    for (QWidget* w : FC::Controls(frm)) {
        const FC::Kind kind = FC::KindOf(w);
        if (!Remembered(w, kind)) continue;
        QString value;
        switch (kind) {
        case FC::Kind::EntryField:
        case FC::Kind::TextBox:
            value = FC::Text(w);
            break;
        case FC::Kind::ComboList:
        case FC::Kind::ListBox:
        case FC::Kind::TreeList:
            // No selection is stored as "-1", and on recall SetListIndex(-1) clears the selection.
            value = QString::number(FC::ListIndex(w));
            break;
        case FC::Kind::CheckBox:
            value = QString::number(CheckValue(qobject_cast<QCheckBox*>(w)->checkState()));
            break;
        case FC::Kind::OptionButton:
            value = qobject_cast<QRadioButton*>(w)->isChecked() ? QStringLiteral("True")
                                                                : QStringLiteral("False");
            break;
        case FC::Kind::DatePicker: {
            const QVariant date = DatePicker::ValueOf(qobject_cast<QDateEdit*>(w));
            if (date.isNull()) continue; // no date has no text to store
            value = date.toDate().toString(Qt::ISODate);
            break;
        }
        case FC::Kind::None:
            continue;
        }
        // Every value is written as text, and RecallForm parses it back according to the control's
        // kind.
        SaveSetting(App, section, ControlKey(w), value);
    }
}

void RecallForm(QWidget* frm) {
    TV_PROC("TolvarGlobal_RecallForm");
    const QString section = FormSection(frm);
    for (QWidget* w : FC::Controls(frm)) {
        const FC::Kind kind = FC::KindOf(w);
        if (!Remembered(w, kind)) continue;
        const QString key = ControlKey(w);
        switch (kind) {
        case FC::Kind::EntryField:
        case FC::Kind::TextBox:
            FC::SetText(w, GetSetting(App, section, key, QString()));
            break;
        case FC::Kind::ComboList:
        case FC::Kind::ListBox:
        case FC::Kind::TreeList:
            // A missing or non-numeric value becomes -1, which clears the selection. A row past
            // the end is refused by SetListIndex, and the list stays as it is.
            FC::SetListIndex(w, StoredNumber(section, key, -1));
            break;
        case FC::Kind::CheckBox: {
            const int state = StoredNumber(section, key, 0);
            // Non-numeric text becomes 0, which unchecks the box. Numbers outside 0 to 2 leave the
            // box unchanged.
            if (state >= 0 && state <= 2) qobject_cast<QCheckBox*>(w)->setCheckState(CheckStateOf(state));
            break;
        }
        case FC::Kind::OptionButton: {
            const QString text = GetSetting(App, section, key, QStringLiteral("False")).trimmed();
            // The match ignores case, so "true" counts. A missing key reads as "False". Any other
            // text leaves the button untouched.
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                qobject_cast<QRadioButton*>(w)->setChecked(true);
            else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                qobject_cast<QRadioButton*>(w)->setChecked(false);
            break;
        }
        case FC::Kind::DatePicker: {
            const QDate stored = Lathmere::ToDate(GetSetting(App, section, key, QString()));
            DatePicker::SetValueOf(qobject_cast<QDateEdit*>(w),
                                   stored.isValid() ? stored : QDate::currentDate());
            break;
        }
        case FC::Kind::None:
            break;
        }
    }
}

} // namespace TolvarGlobal
