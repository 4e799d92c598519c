#pragma once
// FormControls: what form binding and form memory need to know about a window's controls —
// which kind each one is, in what order the window holds them, and uniform access to their
// text, width, list selection and hidden keys.
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

namespace FormControls {

enum class Kind {
    None,         // labels, buttons, grids, frames: neither bound nor remembered
    EntryField,   // the Vantry entry field
    TextBox,      // QLineEdit (also masked through an input mask), QTextEdit, QPlainTextEdit
    ComboList,    // QComboBox, key in itemData(Qt::UserRole)
    ListBox,      // QListWidget, key in data(Qt::UserRole)
    TreeList,     // QTreeWidget, key in column 0's Qt::UserRole of a top-level item
    CheckBox,     // QCheckBox
    OptionButton, // QRadioButton
    DatePicker,   // QDateEdit
};

Kind KindOf(const QWidget* w);
bool IsList(Kind k);
// A QLineEdit with an input mask (the masked edit box).
bool IsMasked(const QWidget* w);

// The controls of a window in its child order. The inner parts of a control (the editor of an
// entry field, of a combo box or of a date picker) are left out.
QList<QWidget*> Controls(const QWidget* frm);

// The column a control is bound to: its "Tag" property, "" when it has none.
QString Tag(const QWidget* w);
// Control arrays are named name_index ("txtEmployee_0"); -1 for a control outside an array.
int Index(const QWidget* w);
// The name without the array index ("txtEmployee" for "txtEmployee_0").
QString BaseName(const QWidget* w);

// The text of an entry field or text box ("" for other kinds).
QString Text(const QWidget* w);
void SetText(QWidget* w, const QString& text);
// The field width: an entry field's MaxLength, a text box's maximum length; 0 when it has none.
int MaxLength(const QWidget* w);
// Whether the control is enabled within its window: an entry field through its Enabled
// property, any control through its own widget and the frames it sits in. The window itself
// does not count (a window disabled behind a message still saves its fields).
bool IsEnabled(const QWidget* w, const QWidget* frm);

// List selection: the selected row, -1 for none.
int ListIndex(const QWidget* w);
int ListCount(const QWidget* w);
// Selects row (-1: no selection). False, and nothing changed, when row is beyond the rows.
bool SetListIndex(QWidget* w, int row);
// The hidden key of a row; null when the row does not exist.
QVariant ListKey(const QWidget* w, int row);
// The first row whose key equals key (numbers compared by value, text with blanks trimmed); -1.
int FindKey(const QWidget* w, const QVariant& key);

} // namespace FormControls
