#pragma once
// The program's one orderly way out, and the question that leads to it.
#include "app/program.h"

namespace korval {

// The exit question; Quit after ShutDown when the answer is yes.
LoopResult ConfirmExit(Program& program);

// Releases everything in order and gives the terminal back.
void ShutDown(Program& program);

}  // namespace korval
