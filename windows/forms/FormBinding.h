#pragma once
// Form binding: a detail window's fields carry the column they show in their "Tag" property,
// and these two procedures move a whole record into the window and back. The conversion is
// chosen by the column's type group in the schema description and by the kind of control;
// see FormControls for the kinds. A control whose Tag names no column of the record, or
// whose value cannot be converted, is left as it is and the walk goes on.
class QWidget;
class Record;

namespace Lathmere {
// Shows the record in the bound controls of frm.
void move_tbl_scr(const Record& rs, QWidget* frm);
// Copies the bound, enabled controls of frm into the record. Disabled controls (key fields a
// window protects) are never written back.
void move_scr_tbl(Record& rs, QWidget* frm);
} // namespace Lathmere
