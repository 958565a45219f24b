#pragma once
// The actions of the key tables that belong to the windows, the input line and the TNC: what
// the main loop hands over once it has decided the mode.
#include "app/program.h"
#include "platform/console.h"
#include "platform/key_codes.h"

namespace korval {

// Receive-mode keys beyond the loop's own (printing, clearing, the scroll-back entry, F-keys).
LoopResult ReceiveKey(Program& program, KeyCode key);
// Connected-mode keys beyond the loop's own: monitor scrolling, history, macros, editing.
LoopResult ConnectedKey(Program& program, KeyCode key);

bool DxScrollBackActive(const Program& program);
// Esc, End and the scrolling keys while the DX window is held; every other key is ignored.
void DxScrollBackKey(Program& program, KeyCode key);

// A press or auto-repeat in column 80: the scroll bar of the window on show.
void ScrollBarMouse(Program& program, const MouseEvent& mouse);

// One line of a running file send.
void FileSendStep(Program& program);

// Every byte waiting in the receive ring: shown in connected mode, then to the line recogniser.
// True when there were bytes.
bool ReceiveBytes(Program& program);
// Received bytes wait to be handed on.
bool ReceivePending(Program& program);

void EnterConnectedMode(Program& program);
void LeaveConnectedMode(Program& program);

}  // namespace korval
