#pragma once
// The event wait of tests. A wait with something pending returns at once; a wait with a time-out
// lets virtual time pass up to the next scripted event or the time-out; a wait without a time-out
// and nothing scripted would hang the real program, so it throws ScriptExhausted instead.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_console.h"

namespace korval {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted()
      : std::runtime_error("the program waits for an event without a time-out and the test script has none left") {}
};

class FakeEventWait : public EventWait {
 public:
  FakeEventWait(FakeClock& clock, FakeConsole& console) : clock_(clock), console_(console) {}

  void WaitForActivity(int timeoutMs) override;
  void Wake() override { woken_ = true; }

  // Another fake that can wake the program (received bytes, a shutdown request): `ready` says
  // whether it has something now, `nextDueMs` (optional) when it will have.
  void AddSource(std::function<bool()> ready, std::function<std::optional<uint64_t>()> nextDueMs = {});

  int Waits() const { return waits_; }

 private:
  struct Source {
    std::function<bool()> ready;
    std::function<std::optional<uint64_t>()> nextDueMs;
  };

  FakeClock& clock_;
  FakeConsole& console_;
  std::vector<Source> sources_;
  bool woken_ = false;
  int waits_ = 0;
};

}  // namespace korval
