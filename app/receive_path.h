#pragma once
// The receive path: the bytes of the link go to the monitor window (in connected mode) and to
// the line recogniser, which recognises, shows, sounds, logs and prints them. Beside it the one
// step a running file send takes per pass.
#include "app/program.h"

namespace korval {

// Every byte waiting in the receive ring: shown in connected mode, then to the line recogniser.
// True when there were bytes.
bool ReceiveBytes(Program& program);
// Received bytes wait to be handed on.
bool ReceivePending(Program& program);

// One line of a running file send.
void FileSendStep(Program& program);

}  // namespace korval
