#pragma once
// After a click closed a box, the release of that click is still on its way: it is taken here
// so that the screen below does not see it. A key read meanwhile stays for the screen below.
#include "ui/display.h"

namespace korval {

void DropMouseLeftover(Display& display);

}  // namespace korval
