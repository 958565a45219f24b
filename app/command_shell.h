#pragma once
// Alt-D: the operator leaves to a command shell and comes back by ending it; the screen saver is
// taken away meanwhile and put back after.
#include "app/program.h"

namespace korval {

// Quit when the log files cannot be opened again afterwards (the program has shut down then).
LoopResult RunCommandShell(Program& program);

}  // namespace korval
