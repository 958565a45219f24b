#pragma once
// The receive path: the bytes of the link go to the monitor window (shown in connected mode,
// kept unseen in receive mode) and to the line recogniser, which recognises, shows, sounds, logs
// and prints them. Beside it the one step a running file send takes per pass.
#include "app/program.h"

namespace korval {

// The bytes waiting in the receive ring, up to a ring's worth: to the monitor window, then to the
// line recogniser; in receive mode the status line's node-text mark follows. True when there
// were bytes.
bool ReceiveBytes(Program& program);
// Received bytes wait to be handed on.
bool ReceivePending(Program& program);

// One line of a running file send.
void FileSendStep(Program& program);

}  // namespace korval
