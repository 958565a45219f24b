#pragma once
// The one loop of the program: clock, one key, one mouse event, one step of a file send, and
// every received byte, in that order, until the exit question is answered yes.
#include "app/program.h"
#include "platform/key_codes.h"

namespace korval {

void MainLoop(Program& program);

// One pass; Quit once the program has shut down. `waitMs` is how long the pass may wait for
// something to happen when it found nothing to do (-1: until the next clock minute).
LoopResult MainLoopPass(Program& program, int waitMs = -1);

// Redraws the status line when the minute has changed since the last call.
void UpdateClock(Program& program);
void ToggleSound(Program& program);
// Says once in the monitor window (in connected mode) that late alarms were skipped.
void TellSkippedAlarms(Program& program);
void CycleAlarmLevel(Program& program);

// Key dispatch by mode (receive, receive in DX scroll-back, connected).
LoopResult DispatchKey(Program& program, KeyCode key);
// A mouse event after NoteMouseActivity: legend zones, status-line zones, scroll bar.
LoopResult DispatchMouse(Program& program, const MouseEvent& mouse);

}  // namespace korval
