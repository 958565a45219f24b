#pragma once
// F2 in the DXCC list: a grid of counts by column (MIX, the modes, the bands) and status letter,
// with a selected cell; Enter or a double click lists the prefixes behind it.
#include "dxcc/dxcc_table.h"
#include "ui/display.h"

namespace korval {

void DxccSearchGrid(Display& display, const DxccTable& table);

}  // namespace korval
