#pragma once
// F3 in the DXCC list: the award score in a box — worked, confirmed and credited countries for
// the mixed modes, each mode, each band, the sum over 160-10 m, 6 m and satellite.
#include "dxcc/dxcc_table.h"
#include "ui/display.h"

namespace korval {

void DxccScoreBox(Display& display, const DxccTable& table);

}  // namespace korval
