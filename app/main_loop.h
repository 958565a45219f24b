#pragma once
// The one loop of the program: clock, one key, one mouse event, one step of a file send, and
// every received byte, in that order, until the exit question is answered yes.
#include <cstddef>
#include <cstdint>

#include "app/program.h"

namespace korval {

// During a burst the screen goes out at most this often (about 60 times a second): presenting
// costs as much as handling a few dozen spots.
constexpr uint64_t kPresentIntervalMs = 16;
// The most log records one turn takes before it ends (and writes them).
constexpr std::size_t kTurnRecordsMax = 256;
// The most received bytes one pass takes (four rings' worth, some 200 spots, well under a
// millisecond): every pass costs two looks at the keyboard and a log write, and a few hundred
// microseconds between two looks at the keys are as good as none.
constexpr std::size_t kReceivePassBytes = 4 * 4096;

// The bound of one turn of the receive path: over once the turn holds kTurnRecordsMax new log
// records or has run for the present interval, so that neither the screen nor the log falls
// behind by more than that. The clock is read only after a line has finished, and as of the
// system's last tick.
class TurnBound {
 public:
  explicit TurnBound(Program& program);
  bool Over();

 private:
  Program& program_;
  uint64_t startMs_ = 0;
  std::size_t heldAtStart_ = 0;
  uint64_t linesSeen_ = 0;
};

// Before anything reads or rewrites a log (the log browser, a query, the shell, the exit): the
// log records the turn holds go to the disk (one write per log), and the next record looks at the
// logs' paths first, as the thing that follows may replace or move them. The end of a turn only
// writes (LineRecogniser::WriteLogRecords).
void WriteLogRecords(Program& program);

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
