/*
 * Decides how far virtual time moves in a wait: not at all when a wake, a due console event or a
 * ready source is pending, otherwise to the earliest known due time or the time-out.
 */
#include "tests/support/fake_event_wait.h"

#include <algorithm>
#include <utility>

namespace korval {

void FakeEventWait::AddSource(std::function<bool()> ready, std::function<std::optional<uint64_t>()> nextDueMs) {
  sources_.push_back({std::move(ready), std::move(nextDueMs)});
}

void FakeEventWait::WaitForActivity(int timeoutMs) {
  ++waits_;
  if (woken_) {
    woken_ = false;
    return;
  }
  if (console_.HasDueEvent()) return;
  for (const Source& s : sources_) {
    if (s.ready && s.ready()) return;
  }

  std::optional<uint64_t> next = console_.NextEventDueMs();
  for (const Source& s : sources_) {
    if (!s.nextDueMs) continue;
    if (const auto due = s.nextDueMs(); due && (!next || *due < *next)) next = due;
  }

  const uint64_t now = clock_.MonotonicMs();
  if (timeoutMs < 0) {
    if (!next) throw ScriptExhausted();
    clock_.Advance(*next - now);
    return;
  }
  // At time 1000 with a 500 ms time-out, an event due at 1300 moves the clock by 300.
  const uint64_t deadline = now + static_cast<uint64_t>(timeoutMs);
  clock_.Advance((next && *next < deadline ? *next : deadline) - now);
}

}  // namespace korval
