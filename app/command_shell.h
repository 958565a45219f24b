#pragma once
// Alt-D: the operator leaves to a command shell and comes back by ending it; the screen saver is
// taken away meanwhile and put back after.
#include "app/program.h"

namespace korval {

// Installs the screen saver when SCRSAVER is not 0 (start-up, and after the shell).
void InstallScreenSaver(Program& program);
void RemoveScreenSaver(Program& program);

// Quit when the log files cannot be opened again afterwards (the program has shut down then).
LoopResult RunCommandShell(Program& program);

}  // namespace korval
