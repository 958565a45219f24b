#pragma once
// A console for tests: keeps the last presented screen and cursor, and hands out scripted key
// and mouse events, each one due at a virtual time (at once unless a delay is given).
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "ui/screen.h"

namespace korval {

class FakeConsole : public Console {
 public:
  // Delayed events fall due by this clock.
  explicit FakeConsole(Clock& clock) : clock_(clock) {}

  void Start(int rows) override;
  void Stop() override { started_ = false; }
  bool IsStarted() const override { return started_; }
  bool HasColours() const override { return colours_; }
  bool IsTerminal() const override { return terminal_; }
  // Throws std::logic_error when called before Start or with a buffer that is not rows x 80:
  // both would leave a real terminal broken.
  void Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) override;
  // Mouse events that fall due while the mouse is disabled are dropped, as the real console
  // never reports them then.
  bool PollEvent(InputEvent& event) override;
  void SetMouseEnabled(bool enabled) override { mouseEnabled_ = enabled; }
  // A scripted move without a button comes out only while these are on, as on a terminal.
  void SetMouseMotionReports(bool on) override { motionReports_ = on; }
  bool MotionReports() const { return motionReports_; }

  // Script. Delays are virtual milliseconds from now; events come out in the order they fall due.
  void PushKey(KeyCode code, uint64_t delayMs = 0);
  // One key per byte (code page 437), with the codes the keyboard would give ("\r" is Enter).
  void PushText(std::string_view text, uint64_t delayMs = 0);
  void PushMouse(uint8_t kind, uint8_t button, int column, int row, bool doubleClick = false,
                 uint64_t delayMs = 0);
  // A left click: press and release on one cell (columns and rows from 0).
  void PushClick(int column, int row, uint8_t button = kMouseLeft, uint64_t delayMs = 0);
  void ClearScript() { script_.clear(); }

  bool HasDueEvent() const;
  std::optional<uint64_t> NextEventDueMs() const;  // monotonic time of the next scripted event
  std::size_t ScriptedEvents() const { return script_.size(); }

  void SetHasColours(bool colours) { colours_ = colours; }
  void SetIsTerminal(bool terminal) { terminal_ = terminal; }
  bool MouseEnabled() const { return mouseEnabled_; }
  int StartedRows() const { return rows_; }

  // What the terminal shows now.
  const CellBuffer& Presented() const { return presented_; }
  const CursorState& PresentedCursor() const { return cursor_; }
  int PresentCount() const { return presentCount_; }

 private:
  struct Scripted {
    uint64_t dueMs;
    InputEvent event;
  };
  void Push(const InputEvent& event, uint64_t delayMs);

  Clock& clock_;
  bool started_ = false;
  bool colours_ = true;
  bool terminal_ = true;
  bool mouseEnabled_ = false;
  bool motionReports_ = false;
  int rows_ = 0;
  CellBuffer presented_{25};
  CursorState cursor_;
  int presentCount_ = 0;
  std::deque<Scripted> script_;
};

}  // namespace korval
