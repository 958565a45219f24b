#pragma once
// The switch between receive and connected mode (Alt-M): the mode itself and the screen of each.
#include "app/program.h"

namespace korval {

void EnterConnectedMode(Program& program);
// Refused with the busy notice while a capture or a file send runs; sends Ctrl-X to the TNC.
void LeaveConnectedMode(Program& program);

}  // namespace korval
