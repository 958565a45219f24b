#pragma once
// The whole-screen list behind one count of the DXCC and IOTA statistics grids: a single frame
// over the screen in yellow on green, two titles, the entries fifteen to a line five columns
// apart, a wait for a key or a click; and the notice when a count has nothing behind it.
#include <string>
#include <vector>

#include "ui/display.h"

namespace korval {

inline constexpr int kEntryListPerLine = 15;

// Screen row (counted from 0, as DrawBox counts) and column (from 1) of entry k (from 0), the
// first entry standing on row `firstRow`.
struct EntryCell {
  int row, column;
};
EntryCell EntryListCell(int k, int firstRow);

struct EntryListTitles {
  int row;  // counted from 0: 0 is the top border
  std::string left, right;  // from column 20 and from column 50
};

// Draws the list over the whole screen, shows the pointer and waits for a key or a click (the
// release of a click is dropped). The caller keeps and puts back what it covers.
InputEvent ShowEntryList(Display& display, const EntryListTitles& titles, const std::vector<std::string>& entries,
                         int firstRow);

// Messages 64 and 65 in a box of the list's colours with the error sound; the covered screen is
// kept in `slot` and put back.
void ShowNothingToList(Display& display, int slot);

}  // namespace korval
