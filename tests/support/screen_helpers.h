#pragma once
// Reading a screen in tests. Rows and columns are counted from 0 here, as cells are.
#include <cstdint>
#include <string>

#include "ui/screen.h"

namespace korval {

// The characters of one row from column `first` to `last` (both included, clipped to the row);
// character 0 reads as a blank, as the terminal shows it.
std::string RowText(const CellBuffer& buffer, int row, int first = 0, int last = kScreenColumns - 1);
uint8_t AttrAt(const CellBuffer& buffer, int row, int column);
// Every row, each followed by '\n': handy in a failure message.
std::string ScreenText(const CellBuffer& buffer);

}  // namespace korval
