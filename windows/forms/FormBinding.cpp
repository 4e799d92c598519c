#include "windows/forms/FormBinding.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/database/Record.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/FormControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <cmath>
#include <limits>
#include <optional>

using Schema::ColType;
using Schema::TypeGroup;
namespace FC = FormControls;

namespace {

// A list's pick-list marker, not a column.
bool IsPickListMarker(const QString& tag) {
    return tag == QLatin1String("FP");
}

bool IsNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QString TrimRight(const QString& text) {
    int n = int(text.size());
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

QString GeneralFormat(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// A value right-aligned in the field's width. A value wider than the field (a field without a
// width) is shown whole, never blank, so that what is saved back is what was shown.
void ShowFitted(QWidget* w, const QString& text, int width) {
    FC::SetText(w, width > int(text.size()) ? Lathmere::lpad(text, width) : text);
}

QString MoneyText(const Schema::Column& c, const QVariant& v, int width) {
    const Money amount = c.type == ColType::Currency ? Money::FromStored(v) : Money::FromDouble(v.toDouble());
    // The money pattern ("####0.00") is two decimals with at least one integer digit.
    if (width > 0 && Lathmere::c_format(width).isEmpty()) return QString::number(amount.ToDouble(), 'g', 15);
    return amount.ToString();
}

QString SingleText(const QWidget* w, const QVariant& v) {
    const double value = v.toDouble();
    const QString present = FC::Text(w).trimmed();
    if (present.isEmpty()) return QString::number(double(float(value)), 'g', 7);
    return NumberText::FormatPattern(value, Lathmere::m_format(present));
}

void SelectKey(QWidget* w, const QVariant& v) {
    FC::SetListIndex(w, FC::FindKey(w, v));
}

void Show(QWidget* w, FC::Kind kind, const Schema::Column& c, const QVariant& v) {
    const bool text = kind == FC::Kind::EntryField || kind == FC::Kind::TextBox;
    const int width = FC::MaxLength(w);
    switch (c.Group()) {
    case TypeGroup::Text:
        if (FC::IsList(kind))
            SelectKey(w, v);
        else if (text && !IsNull(v))
            FC::SetText(w, TrimRight(v.toString()));
        break;
    case TypeGroup::YesNo:
        if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(!IsNull(v) && v.toBool());
        break;
    case TypeGroup::Money:
        if (FC::IsList(kind))
            SelectKey(w, v);
        else if (text)
            ShowFitted(w, IsNull(v) ? QString() : MoneyText(c, v, width), width);
        break;
    case TypeGroup::Date:
        if (auto* picker = qobject_cast<QDateEdit*>(w)) {
            DatePicker::SetValueOf(picker, v);
        } else if (text) {
            const QDate d = Lathmere::ToDate(v);
            if (IsNull(v))
                FC::SetText(w, QString());
            else if (d.isValid())
                FC::SetText(w, d.toString(QStringLiteral("MM/dd/yyyy")));
        }
        break;
    case TypeGroup::Single:
        if (FC::IsList(kind))
            SelectKey(w, v);
        else if (text)
            ShowFitted(w, IsNull(v) ? QString() : SingleText(w, v), width);
        break;
    case TypeGroup::Other:
        if (FC::IsList(kind))
            SelectKey(w, v);
        else if (text)
            FC::SetText(w, IsNull(v) ? QString() : TrimRight(GeneralFormat(v)));
        break;
    }
}

// A number in the column's stored form; nullopt when it does not fit the column.
std::optional<QVariant> StoredNumber(const Schema::Column& c, double d) {
    switch (c.type) {
    case ColType::Currency:
        return Money::FromDouble(d).ToStored();
    case ColType::Double:
    case ColType::Single:
        return QVariant(d);
    case ColType::YesNo:
        return QVariant(qlonglong(d != 0 ? 1 : 0));
    case ColType::Short:
    case ColType::Long:
    case ColType::AutoNumber: {
        const double whole = std::nearbyint(d); // a tie goes to the even number
        const double limit = c.type == ColType::Short ? 32767.0 : double(std::numeric_limits<qint32>::max());
        if (whole > limit || whole < -limit - 1) return std::nullopt;
        return QVariant(qlonglong(whole));
    }
    default:
        return std::nullopt;
    }
}

// The date in a date field's text: an invalid QDate when blank (an empty date mask counts as
// blank), nullopt when the text is no date.
std::optional<QDate> DateOfText(const QString& text) {
    const QString t = Lathmere::noNulls(text);
    if (QString(t).remove(QLatin1Char('/')).trimmed().isEmpty()) return QDate();
    const QDate d = Lathmere::ToDate(t);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// A date in the column's stored form; null for no date.
std::optional<QVariant> StoredDate(const Schema::Column& c, const QDate& d, const QVariant& old) {
    if (!d.isValid()) return QVariant();
    // A time stamp keeps its time when the day is not changed.
    if (c.type == ColType::DateTime) {
        if (Lathmere::ToDate(old) == d) return old;
        return QVariant(d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
    }
    return QVariant(d.toString(Qt::ISODate));
}

std::optional<QVariant> Read(QWidget* w, FC::Kind kind, const Schema::Column& c, const QVariant& old) {
    const bool text = kind == FC::Kind::EntryField || kind == FC::Kind::TextBox;
    if (FC::IsList(kind)) {
        if (c.Group() == TypeGroup::YesNo || c.Group() == TypeGroup::Date) return std::nullopt;
        const int row = FC::ListIndex(w);
        if (row < 0) return std::nullopt;
        const QString key = FC::ListKey(w, row).toString();
        if (key.isEmpty()) return std::nullopt;
        if (c.Group() == TypeGroup::Text) return QVariant(key);
        return StoredNumber(c, NumberText::Val(key));
    }
    switch (c.Group()) {
    case TypeGroup::Text:
        if (text) return QVariant(Lathmere::rpad(FC::Text(w), FC::MaxLength(w)));
        return std::nullopt;
    case TypeGroup::YesNo:
        if (auto* box = qobject_cast<QCheckBox*>(w)) return QVariant(qlonglong(box->isChecked() ? 1 : 0));
        return std::nullopt;
    case TypeGroup::Date:
        if (auto* picker = qobject_cast<QDateEdit*>(w))
            return StoredDate(c, DatePicker::ValueOf(picker).toDate(), old);
        if (text) {
            const std::optional<QDate> d = DateOfText(FC::Text(w));
            if (!d) return std::nullopt;
            return StoredDate(c, *d, old);
        }
        return std::nullopt;
    case TypeGroup::Money:
    case TypeGroup::Single:
    case TypeGroup::Other: {
        if (!text) return std::nullopt;
        const QString typed = Lathmere::noNulls(FC::Text(w));
        // An amount goes into money exactly as it reads; other text keeps the field's own reading.
        if (c.type == ColType::Currency)
            if (const std::optional<QString> plain = NumberText::PlainNumber(typed, false))
                if (const std::optional<Money> amount = Money::Parse(*plain)) return amount->ToStored();
        return StoredNumber(c, NumberText::Val(typed));
    }
    }
    return std::nullopt;
}

} // namespace

namespace Lathmere {

void move_tbl_scr(const Record& rs, QWidget* frm) {
    TV_PROC("Lathmere_move_tbl_scr");
    for (QWidget* w : FC::Controls(frm)) {
        const QString tag = FC::Tag(w);
        if (tag.isEmpty() || IsPickListMarker(tag)) continue;
        const FC::Kind kind = FC::KindOf(w);
        const Schema::Column* c = rs.Column(tag);
        if (kind == FC::Kind::None || !c || !rs.Has(tag)) continue;
        try {
            Show(w, kind, *c, rs.Value(tag));
        } catch (const std::exception&) {
            // A control that refuses its value keeps what it shows.
        }
    }
}

void move_scr_tbl(Record& rs, QWidget* frm) {
    TV_PROC("Lathmere_move_scr_tbl");
    for (QWidget* w : FC::Controls(frm)) {
        const QString tag = FC::Tag(w);
        if (tag.isEmpty() || IsPickListMarker(tag) || !FC::IsEnabled(w, frm)) continue;
        const FC::Kind kind = FC::KindOf(w);
        const Schema::Column* c = rs.Column(tag);
        if (kind == FC::Kind::None || !c) continue;
        try {
            if (const std::optional<QVariant> v = Read(w, kind, *c, rs.Value(tag))) rs.SetValue(c->name, *v);
        } catch (const std::exception&) {
            // A value that cannot be converted leaves its column as it was.
        }
    }
}

} // namespace Lathmere
