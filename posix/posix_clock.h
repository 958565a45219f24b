#pragma once
// The machine's clocks: local and UTC wall time with weekday, monotonic milliseconds, sleeping.
#include "platform/clock.h"

namespace korval {

class PosixClock : public Clock {
 public:
  LocalDateTime Now() override;
  LocalDateTime UtcNow() override;
  uint64_t MonotonicMs() override;
  void SleepMs(uint32_t ms) override;
};

}  // namespace korval
