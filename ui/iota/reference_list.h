#pragma once
// The reference numbers behind one cell of the IOTA statistics: a whole-screen list, or a notice
// when the cell holds none.
#include "iota/iota_table.h"
#include "ui/display.h"

namespace korval {

// Continent 1 ... 7 and one of the status letters; waits for a key or a click and puts the
// screen back as it found it.
void ReferenceList(Display& display, const IotaTable& table, int continent, char letter);

}  // namespace korval
