#pragma once
// Wall clock, monotonic time and sleeping. The fake clock of the tests advances virtually.
#include <cstdint>

namespace korval {

struct LocalDateTime {
  int year = 1997;   // full year
  int month = 1;     // 1-12
  int day = 1;       // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int weekday = 0;   // 0 = Sunday
};

// Hundredths of a second since midnight, as the PC's time-of-day service counted.
inline uint32_t HundredthsSinceMidnight(const LocalDateTime& t) {
  return static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

class Clock {
 public:
  virtual ~Clock() = default;
  // The wall clock in the machine's time zone: the status line and the dates of the logs.
  virtual LocalDateTime Now() = 0;
  // The same moment in UTC, for what is computed from UTC (the DX local time, sunrise and sunset).
  // A clock that knows no time zone runs on UTC.
  virtual LocalDateTime UtcNow() { return Now(); }
  virtual uint64_t MonotonicMs() = 0;
  // MonotonicMs as of the system's last tick (up to a few milliseconds behind it), for what looks
  // at the time often and needs it only roughly: a look costs a fraction of MonotonicMs's.
  virtual uint64_t MonotonicCoarseMs() { return MonotonicMs(); }
  virtual void SleepMs(uint32_t ms) = 0;
};

}  // namespace korval
