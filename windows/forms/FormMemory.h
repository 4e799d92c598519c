#pragma once
// Form memory: where a window was (SaveForm/GetForm) and what the operator last entered in a
// report dialog (StoreForm/RecallForm), kept in the settings store under application "Tolvar",
// section "Forms_" + the window's object name. Placement is stored in twips (15 per pixel).
// Control values are keyed by the control's name and array index: "txtEmployee_0" for the
// first of an array, "chkTotals_" for a control outside an array.
#include <QString>

class QWidget;

namespace Lathmere {
// Writes "Top", "Left", "Height", "Width" (twips) and "WindowState" (0 normal, 1 minimised,
// 2 maximised). A window inside a QMdiSubWindow is placed through its sub-window.
void SaveForm(QWidget* frm);
// Places frm from the stored values; each value missing or not a number takes its default
// (twips). WindowState defaults to 0.
void GetForm(QWidget* frm, int top, int left, int height, int width);
} // namespace Lathmere

namespace TolvarGlobal {
// The section of a window: "Forms_" + its object name.
QString FormSection(const QWidget* frm);
// The key of a remembered control: name, "_" and its array index when it has one.
QString ControlKey(const QWidget* control);
// Writes the value of every remembered control of frm: entry fields and text boxes (Text),
// list and combo boxes (selected row), check boxes (0, 1, 2), option buttons ("True"/"False"),
// date pickers (the date; no date is not written). Masked edits, labels, buttons and grids
// are not remembered.
void StoreForm(QWidget* frm);
// Sets every remembered control of frm from its key, or from the default when none is stored
// ("", no selection, unchecked, "False", today). A stored value the control cannot take (a
// row beyond the list, a value that is not a number) leaves the control as it is.
void RecallForm(QWidget* frm);
} // namespace TolvarGlobal
