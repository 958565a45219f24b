#pragma once
// The screen saver: after SCRSAVER idle seconds the screen is put away and a few random characters
// appear on black, one about every 1.65 s, until a key, the mouse or new traffic brings the screen
// back. It counts PC timer ticks (18.2 a second) from the monotonic clock; every wait of Display
// and the main loop serves the ticks that fell due and sleeps no longer than the next tick that
// matters, so an idle program is woken only when the saver has something to do.
#include <cstdint>
#include <random>

#include "platform/clock.h"
#include "ui/display.h"

namespace korval {

constexpr uint32_t kSaverTicksPerDraw = 30;
constexpr int kSaverDrawsBeforeBlank = 10;

// SCRSAVER seconds as a tick count, rounded to the nearest tick.
uint32_t SaverThreshold(uint16_t seconds);
// Monotonic milliseconds from the start of the count at which tick `tick` (1 = the first) falls.
uint64_t SaverTickMs(uint64_t tick);

class ScreenSaver {
 public:
  ScreenSaver(Display& display, Clock& clock);

  // Starts counting with a fresh threshold and seed; the saver acts from now on.
  void Install(uint16_t seconds);
  // Stops counting (before the command shell, at exit); a running saver has been ended by then.
  void Remove() { installed_ = false; }

  // Runs every tick that has fallen due since the last call.
  void ServeTicks();
  // Milliseconds until the next tick that starts the saver or draws (0: due now; -1: never).
  int MsUntilDue();

  bool Active() const { return active_; }
  // Ticks since the last activity (or since the saver started), as the last served tick left it.
  uint32_t IdleTicks() const { return idleTicks_; }
  // A key, a mouse press, a received CR or an accepted spot: the idle count starts again.
  void NoteActivity() { idleTicks_ = 0; }
  // Puts back the screen the saver put away; nothing while it does not run.
  void End();
  const CellBuffer& SavedScreen() const { return saved_; }

 private:
  void Tick();
  void Start();
  void Draw();
  uint64_t TicksElapsed();

  Display& display_;
  Clock& clock_;
  bool installed_ = false;
  uint32_t threshold_ = 0;
  uint64_t startMs_ = 0;
  uint64_t served_ = 0;       // ticks run since Install
  uint32_t idleLeft_ = 0;     // the idle count as the last tick left it
  int drawCount_ = 0;         // characters drawn since the last blanking
  // Wider than the PC's 16 bits: at SCRSAVER=3600 a 16-bit count wraps before the start boundary.
  uint32_t idleTicks_ = 0;
  bool active_ = false;
  CellBuffer saved_;          // the screen as the saver found it
  std::minstd_rand random_;
};

}  // namespace korval
