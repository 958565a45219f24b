#pragma once
// Editing the highlighted row of the DXCC list in place, field by field: the prefix (upper case,
// the characters of a prefix only), the name (as typed), and the 14 status letters ("-", "A",
// "C", "W" only). Enter or a double click accepts, Esc or a right click cancels.
namespace korval {

class DxccEditor;

// Edits the current row starting in `field` (1 prefix, 2 name, 3 ... 16 the slots). The caller
// has saved the list in slot 2 and put the row's copy aside; `insertMode`: the row is new.
void RowEditor(DxccEditor& editor, int field, bool insertMode);

}  // namespace korval
