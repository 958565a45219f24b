/*
 * Stands in for a terminal by copying each presented screen into a buffer and replaying input from
 * a queue sorted by due time. The public push functions build events and pass them to Push, which
 * stamps them with the clock's present time plus the delay. PollEvent takes them from the front
 * once the clock has reached that stamp.
 */
#include "tests/support/fake_console.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace korval {

void FakeConsole::Start(int rows) {
  started_ = true;
  rows_ = rows;
  presented_ = CellBuffer(rows);
}

void FakeConsole::Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) {
  if (!started_) throw std::logic_error("FakeConsole: Present before Start");
  // The row count is tested first, so a negative one is never cast to a huge size; 25 rows need 25
  // * 80 = 2000 cells.
  if (rows <= 0 || cells.size() != static_cast<std::size_t>(rows) * kScreenColumns) {
    throw std::logic_error("FakeConsole: Present with " + std::to_string(cells.size()) + " cells for " +
                           std::to_string(rows) + " rows");
  }
  if (presented_.Rows() != rows) presented_ = CellBuffer(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) presented_.At(r, c) = cells[static_cast<std::size_t>(r) * kScreenColumns + c];
  }
  cursor_ = cursor;
  ++presentCount_;
}

bool FakeConsole::HasDueEvent() const {
  return !script_.empty() && script_.front().dueMs <= clock_.MonotonicMs();
}

std::optional<uint64_t> FakeConsole::NextEventDueMs() const {
  if (script_.empty()) return std::nullopt;
  return script_.front().dueMs;
}

bool FakeConsole::PollEvent(InputEvent& event) {
  // Loops because a filtered mouse event must not end the poll: it is removed for good and the
  // next due event is tried.
  while (HasDueEvent()) {
    const InputEvent next = script_.front().event;
    script_.pop_front();
    if (next.type == InputEvent::Type::Mouse && !mouseEnabled_) continue;
    const bool bareMove = next.type == InputEvent::Type::Mouse && next.mouse.kind == kMouseMove && next.mouse.button == 0;
    if (bareMove && !motionReports_) continue;
    event = next;
    return true;
  }
  // Clears the caller's event so that no key from an earlier poll lingers in it.
  event = InputEvent{};
  return false;
}

void FakeConsole::Push(const InputEvent& event, uint64_t delayMs) {
  const uint64_t due = clock_.MonotonicMs() + delayMs;
  // Keep the script sorted by due time; equal times stay in the order pushed.
  auto at = std::upper_bound(script_.begin(), script_.end(), due,
                             [](uint64_t t, const Scripted& s) { return t < s.dueMs; });
  script_.insert(at, Scripted{due, event});
}

void FakeConsole::PushKey(KeyCode code, uint64_t delayMs) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = code;
  Push(e, delayMs);
}

void FakeConsole::PushText(std::string_view text, uint64_t delayMs) {
  // All keys share one due time, so the text keeps its order only because Push places equal times
  // in push order. The cast keeps bytes above 127 from going negative where char is signed.
  for (char ch : text) PushKey(KeyForCharacter(static_cast<uint8_t>(ch)), delayMs);
}

void FakeConsole::PushMouse(uint8_t kind, uint8_t button, int column, int row, bool doubleClick,
                            uint64_t delayMs) {
  InputEvent e;
  e.type = InputEvent::Type::Mouse;
  e.mouse.kind = kind;
  e.mouse.button = button;
  e.mouse.column = column;
  e.mouse.row = row;
  e.mouse.doubleClick = doubleClick;
  Push(e, delayMs);
}

void FakeConsole::PushClick(int column, int row, uint8_t button, uint64_t delayMs) {
  PushMouse(kMousePress, button, column, row, false, delayMs);
  PushMouse(kMouseRelease, button, column, row, false, delayMs);
}

}  // namespace korval
