#pragma once
// The question the DXCC and IOTA screens ask before they leave with changes: save them, throw
// them away (reload the file), or neither (Esc or a right click). The caller acts on the answer.
#include "ui/display.h"

namespace korval {

struct SaveChangesAnswer {
  bool answered = false;  // false: Esc or a right click
  bool yes = false;
};

// Draws the pop-up over the current screen (the caller saved it) and waits for the answer.
SaveChangesAnswer SaveChangesQuestion(Display& display);

}  // namespace korval
