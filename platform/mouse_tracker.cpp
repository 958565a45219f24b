#include "platform/mouse_tracker.h"

namespace korval {

namespace {

constexpr int kReportLeft = 0;
constexpr int kReportRight = 2;
constexpr int kReportNone = 3;
constexpr int kReportWheel = 64;

uint8_t ButtonOf(int reportButton) {
  if (reportButton == kReportLeft) return kMouseLeft;
  if (reportButton == kReportRight) return kMouseRight;
  return 0;
}

}  // namespace

bool MouseTracker::Report(const MouseReport& report, uint64_t nowMs, MouseEvent& event) {
  if (report.button >= kReportWheel) return false;
  event = MouseEvent{};
  event.column = report.column;
  event.row = report.row;

  if (report.release) {
    // The old X10 form does not say which button went up: it is the one held.
    const uint8_t button = report.button == kReportNone ? held_ : ButtonOf(report.button);
    if (button == 0) return false;
    if (button == held_) held_ = 0;
    event.kind = kMouseRelease;
    event.button = button;
    return true;
  }

  const uint8_t button = ButtonOf(report.button);
  if (report.motion) {
    if (button == 0) {
      // Moves without a button are not reported by the PC driver; only the saver asks for them.
      if (!bareMoves_) return false;
      event.kind = kMouseMove;
      return true;
    }
    if (held_ == 0) nextRepeatMs_ = nowMs + kRepeatDelayMs;  // the press went unseen
    held_ = button;
    column_ = report.column;
    row_ = report.row;
    event.kind = kMouseMove;
    event.button = button;
    return true;
  }

  if (button == 0) return false;  // middle button
  const bool doubleClick = !lastWasDouble_ && button == lastPressButton_ && report.column == lastPressColumn_ &&
                           report.row == lastPressRow_ && nowMs - lastPressMs_ <= kDoubleClickMs;
  lastWasDouble_ = doubleClick;
  lastPressButton_ = button;
  lastPressColumn_ = report.column;
  lastPressRow_ = report.row;
  lastPressMs_ = nowMs;

  held_ = button;
  column_ = report.column;
  row_ = report.row;
  nextRepeatMs_ = nowMs + kRepeatDelayMs;
  event.kind = kMousePress;
  event.button = button;
  event.doubleClick = doubleClick;
  return true;
}

bool MouseTracker::Repeat(uint64_t nowMs, MouseEvent& event) {
  if (held_ == 0 || nowMs < nextRepeatMs_) return false;
  event = MouseEvent{};
  event.kind = kMouseRepeat;
  event.button = held_;
  event.column = column_;
  event.row = row_;
  // After a long busy spell the ticks that were missed are not made up in a burst.
  nextRepeatMs_ += kRepeatIntervalMs;
  if (nextRepeatMs_ <= nowMs) nextRepeatMs_ = nowMs + kRepeatIntervalMs;
  return true;
}

std::optional<uint64_t> MouseTracker::NextRepeatDueMs() const {
  if (held_ == 0) return std::nullopt;
  return nextRepeatMs_;
}

void MouseTracker::Reset() {
  held_ = 0;
  lastPressButton_ = 0;
  lastWasDouble_ = false;
}

}  // namespace korval
