#pragma once
// A right click on a DX window line: why its spot has its colour, in a one-line box next to the
// line, until a key or a click. A line that is no spot (talk, WWV, an announcement) says nothing.
#include "app/program.h"

namespace korval {

// The words of the line on screen row `row` (counted from 0, as a mouse event gives it); true
// when a box was shown.
bool ShowDxLineWords(Program& program, int row);

}  // namespace korval
