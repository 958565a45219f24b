#pragma once
// F3 on the IOTA screen: the references counted by continent and status in a grid, and from
// any cell the list of its reference numbers.
#include "iota/iota_table.h"
#include "ui/display.h"

namespace korval {

// Returns when the operator leaves the grid; the IOTA screen behind it is put back.
void IotaStatistics(Display& display, const IotaTable& table);

}  // namespace korval
