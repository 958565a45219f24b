#pragma once
// Turns the terminal's mouse reports into the events the PC mouse driver's event layer gave:
// press, release, moves while a button is held, auto-repeat while it is held, double click.
// Pure: the caller passes the time.
#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/key_decoder.h"

namespace korval {

class MouseTracker {
 public:
  static constexpr uint64_t kRepeatDelayMs = 250;     // first auto-repeat after a press
  static constexpr uint64_t kRepeatIntervalMs = 55;   // then one per timer tick
  static constexpr uint64_t kDoubleClickMs = 440;     // eight timer ticks between two presses

  // False when the report means nothing to the program (wheel, middle button, a bare move unless
  // bare moves are asked for).
  bool Report(const MouseReport& report, uint64_t nowMs, MouseEvent& event);
  // A move without a button becomes a kMouseMove without a button (see SetMouseMotionReports).
  void PassBareMoves(bool on) { bareMoves_ = on; }
  // An auto-repeat event when one is due.
  bool Repeat(uint64_t nowMs, MouseEvent& event);
  std::optional<uint64_t> NextRepeatDueMs() const;
  // Forgets the held button (the mouse was switched off or the terminal lost it).
  void Reset();

 private:
  uint8_t held_ = 0;  // MouseButton held, 0 for none
  int column_ = 0;
  int row_ = 0;
  uint64_t nextRepeatMs_ = 0;

  uint8_t lastPressButton_ = 0;
  int lastPressColumn_ = -1;
  int lastPressRow_ = -1;
  uint64_t lastPressMs_ = 0;
  bool lastWasDouble_ = false;
  bool bareMoves_ = false;
};

}  // namespace korval
