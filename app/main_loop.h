#pragma once
// The one loop of the program: clock, one key, one mouse event, one step of a file send, and
// every received byte, in that order, until the exit question is answered yes.
#include "app/program.h"

namespace korval {

void MainLoop(Program& program);

// One pass; Quit once the program has shut down. `waitMs` is how long the pass may wait for
// something to happen when it found nothing to do (-1: until the next clock minute).
LoopResult MainLoopPass(Program& program, int waitMs = -1);

// The date and time tick, apart from drawing: at a new minute the status line's values and the
// recogniser's date follow the clock, and the status line falls due.
void TickClock(Program& program);
// Draws the status line now; ShowStatusLineIfDue once it is due and on the screen.
void ShowStatusLine(Program& program);
void ShowStatusLineIfDue(Program& program);

void ToggleSound(Program& program);
// Says once in the monitor window (in connected mode) that late alarms were skipped.
void TellSkippedAlarms(Program& program);
void CycleAlarmLevel(Program& program);

}  // namespace korval
