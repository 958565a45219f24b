/*
 * Turns elapsed monotonic time into timer ticks and runs those that fell due, however late the
 * call comes. ServeTicks advances the idle count and calls Tick at multiples of 30, where Tick
 * either starts the saver or draws one character. MsUntilDue predicts the next such tick from the
 * same counters, so both must agree on the boundary rule. Start copies the screen before blanking
 * it, and End puts the copy back.
 */
#include "ui/screen_saver.h"

#include <algorithm>
#include <limits>

namespace korval {

namespace {

// 18.2 ticks per second: one tick is 5000 / 91 milliseconds.
constexpr uint64_t kTickMsNumerator = 5000, kTickMsDenominator = 91;
constexpr uint32_t kTenthsPerSecond = 10, kTickTenthsPerSecond = 182;
constexpr int kFirstGlyph = 32, kLastGlyph = 255;
constexpr int kLastAttribute = 127;  // nothing blinks
constexpr Cell kBlankCell{0, 0};

}  // namespace

uint32_t SaverThreshold(uint16_t seconds) {
  // Adding half the divisor rounds to nearest: 3 seconds give (546 + 5) / 10 = 55.
  return (static_cast<uint32_t>(seconds) * kTickTenthsPerSecond + kTenthsPerSecond / 2) / kTenthsPerSecond;
}

uint64_t SaverTickMs(uint64_t tick) {
  // Rounds up so that TicksElapsed, which rounds down, has reached the tick at this moment: tick 1
  // falls at 55 ms, while at 54 ms the count is still 0.
  return (tick * kTickMsNumerator + kTickMsDenominator - 1) / kTickMsDenominator;
}

ScreenSaver::ScreenSaver(Display& display, Clock& clock)
    : display_(display), clock_(clock), saved_(display.screen().Rows()) {}

void ScreenSaver::End() {
  if (!active_) return;
  display_.HideMousePointer();
  Screen& screen = display_.screen();
  // The copy goes back only while the row count still matches; otherwise the screen keeps its
  // present cells.
  if (saved_.Rows() == screen.Rows()) screen.Cells() = saved_;
  display_.UseColours(display_.CurrentText(), display_.CurrentBackground());
  active_ = false;
  display_.ReportBareMouseMoves(false);
  if (display_.Connected()) display_.ShowTextCursor();
  display_.ShowMousePointer();
}

void ScreenSaver::Install(uint16_t seconds) {
  installed_ = seconds > 0;
  threshold_ = SaverThreshold(seconds);
  startMs_ = clock_.MonotonicMs();
  served_ = 0;
  idleTicks_ = 0;
  idleLeft_ = 0;
  drawCount_ = 0;
  random_.seed(static_cast<std::minstd_rand::result_type>(HundredthsSinceMidnight(clock_.Now()) + 1));
}

uint64_t ScreenSaver::TicksElapsed() {
  return (clock_.MonotonicMs() - startMs_) * kTickMsDenominator / kTickMsNumerator;
}

void ScreenSaver::ServeTicks() {
  if (!installed_) return;
  const uint64_t elapsed = TicksElapsed();
  // NoteActivity changes idleTicks_ but not idleLeft_, so a difference between them reveals
  // activity since the last serving.
  if (idleTicks_ != idleLeft_) {
    // Activity reset the count since the last tick ran: it counts from now.
    served_ = elapsed;
    idleLeft_ = idleTicks_;
    return;
  }
  // Between two boundaries a tick only counts; the loop jumps from boundary to boundary.
  uint64_t pending = elapsed - served_;
  while (pending > 0) {
    const uint32_t idle = idleTicks_;
    // Ticks that can be skipped before the one that finds a multiple of 30: an idle count of 1092
    // leaves 18, landing on 1110.
    const uint32_t toBoundary = (kSaverTicksPerDraw - idle % kSaverTicksPerDraw) % kSaverTicksPerDraw;
    // On equality the count reaches the boundary, but the tick that acts on it is one later and
    // not yet due.
    if (toBoundary >= pending) {
      idleTicks_ = idle + static_cast<uint32_t>(pending);
      break;
    }
    idleTicks_ = idle + toBoundary;
    // The extra 1 is the boundary tick itself, which Tick runs and counts.
    pending -= toBoundary + 1;
    Tick();
  }
  served_ = elapsed;
  idleLeft_ = idleTicks_;
}

void ScreenSaver::Tick() {
  const uint32_t idle = idleTicks_;
  if (idle % kSaverTicksPerDraw == 0) {
    if (active_) {
      Draw();
    } else if (idle > threshold_) {
      Start();
    }
  }
  // Also counts the tick that started the saver: Start sets 0 and this makes it 1, so the first
  // character comes exactly 30 ticks after the start.
  ++idleTicks_;
}

void ScreenSaver::Start() {
  idleTicks_ = 0;
  drawCount_ = 0;
  active_ = true;
  display_.ReportBareMouseMoves(true);
  display_.HideMousePointer();
  display_.HideTextCursor();
  CellBuffer& cells = display_.screen().Cells();
  saved_ = cells;
  for (int r = 0; r < cells.Rows(); ++r) {
    for (int c = 0; c < kScreenColumns; ++c) cells.At(r, c) = kBlankCell;
  }
}

void ScreenSaver::Draw() {
  CellBuffer& cells = display_.screen().Cells();
  const int rows = cells.Rows();
  if (drawCount_ >= kSaverDrawsBeforeBlank) {
    drawCount_ = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < kScreenColumns; ++c) cells.At(r, c) = kBlankCell;
    }
  }
  ++drawCount_;
  const auto draw = [this](int first, int last) { return std::uniform_int_distribution<int>(first, last)(random_); };
  // Both ends of the range are included, so column 80 and a row one past the last can come up. Row
  // 3 with column 80 gives cell 320, the first cell of row 4.
  const int column = draw(0, kScreenColumns);
  const int row = draw(0, rows);
  const auto glyph = static_cast<uint8_t>(draw(kFirstGlyph, kLastGlyph));
  const auto attribute = static_cast<uint8_t>(draw(0, kLastAttribute));
  // Column 80 runs on into the next row; a cell past the last one draws nothing.
  const int cell = row * kScreenColumns + column;
  if (cell < rows * kScreenColumns) cells.At(cell / kScreenColumns, cell % kScreenColumns) = Cell{glyph, attribute};
}

int ScreenSaver::MsUntilDue() {
  if (!installed_) return -1;
  const uint32_t idle = idleTicks_;
  // The next boundary at which something happens: any while the saver runs, else the first one
  // past the threshold.
  uint32_t target = (idle + kSaverTicksPerDraw - 1) / kSaverTicksPerDraw * kSaverTicksPerDraw;
  if (!active_ && target <= threshold_) {
    // Tick compares strictly, so a boundary equal to the threshold does not start the saver. For
    // 1092 this gives (36 + 1) * 30 = 1110.
    target = (threshold_ / kSaverTicksPerDraw + 1) * kSaverTicksPerDraw;
  }
  // The 1 is there because a tick tests the count before raising it: from a fresh install, the
  // count of 1110 is found by tick 1111.
  const uint64_t dueTick = served_ + 1 + (target - idle);
  const uint64_t dueMs = startMs_ + SaverTickMs(dueTick);
  const uint64_t now = clock_.MonotonicMs();
  if (dueMs <= now) return 0;
  return static_cast<int>(std::min<uint64_t>(dueMs - now, std::numeric_limits<int>::max()));
}

}  // namespace korval
