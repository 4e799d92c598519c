#pragma once
// Small pieces the master-data windows share: making entry fields, buttons and fixed lists
// the way these windows use them, and the keys of a window (Escape for the cancel button, Enter for
// the default button).
#include "engine/masters/EmployeeMaintenance.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;
class Vantry;
class ChildWindow;

namespace MasterForm {

enum class Field { Text, Upper, Numeric };

// An entry field bound to column tag, of width maxLength. Numeric fields are right-justified.
Vantry* NewField(QWidget* parent, const QString& name, const QString& tag, int maxLength,
                 Field kind = Field::Text, int decimals = 0, bool autoTab = false);
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption);
// A label and a control on one row of a form grid.
QLabel* AddRow(QGridLayout* grid, int row, const QString& label, QWidget* control, int column = 0);

// A combo box filled with a fixed list (text shown, key stored), bound to column tag.
QComboBox* NewCodeList(QWidget* parent, const QString& name, const QString& tag,
                       const QList<EmployeeMaintenance::CodeRow>& rows);
// Puts a row with its key at the top of a filled list ("<none>" 0, or an empty row 0).
void InsertFirstRow(QComboBox* list, const QString& text, const QVariant& key);

// Places a window at top/left (twips) with the given size, grown where its fields need
// more room than the size leaves them.
void Place(ChildWindow* window, int top, int left, int height, int width);

// Ends the entry of the field that has the focus as leaving it would (formatting, the date
// check); false when it is not a valid entry (the operator has been told).
bool FinishFocusedEntry();

// Escape clicks cancel; Enter and Return click defaultButton (none: Enter is left alone).
// Lists and drop-downs keep their own use of the keys.
void BindKeys(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton);

} // namespace MasterForm
