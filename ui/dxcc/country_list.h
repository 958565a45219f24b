#pragma once
// The prefixes behind one count of the search grid, fifteen to a line over the whole screen, or
// a notice when there are none. More prefixes than the screen holds come a page at a time.
#include "dxcc/dxcc_table.h"
#include "ui/display.h"

namespace korval {

// Column 0 MIX, 1 ... 14 the slots; letter '-', 'W', 'C' or 'A'. The caller saved the list
// behind it in slot 2, which comes back at the end.
void CountryList(Display& display, const DxccTable& table, int column, char letter);

// Screen row (from 1) and column of entry n (from 1) of a list of `found` prefixes.
struct ListCell {
  int row, column;
};
ListCell CountryListCell(int n, int found);

}  // namespace korval
