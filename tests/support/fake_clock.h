#pragma once
// A clock with virtual time for tests: sleeping advances it at once, so a test of a 1500 ms wait
// takes no time; the wall clock moves with the monotonic one from a settable date and time.
#include <cstdint>

#include "platform/clock.h"

namespace korval {

class FakeClock : public Clock {
 public:
  // Starts at Sunday 1997-06-15 12:00:00.00, monotonic time kStartMonotonicMs.
  FakeClock();

  LocalDateTime Now() override;
  // Now() less the time zone's offset from UTC (0 unless set).
  LocalDateTime UtcNow() override;
  void SetUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }
  uint64_t MonotonicMs() override { return monotonicMs_; }
  void SleepMs(uint32_t ms) override;

  // Moves virtual time forward (wall clock and monotonic clock together).
  void Advance(uint64_t ms) { monotonicMs_ += ms; }
  // Sets the wall clock; the weekday is computed from the date, the monotonic clock is untouched.
  void SetNow(const LocalDateTime& dateTime);
  uint64_t TotalSleptMs() const { return sleptMs_; }

  // Not zero, so code that mistakes "0" for "never" shows up.
  static constexpr uint64_t kStartMonotonicMs = 1'000'000;

 private:
  int64_t wallMsAtZero_ = 0;  // wall-clock milliseconds (civil, from 1970) at monotonic 0
  uint64_t monotonicMs_ = kStartMonotonicMs;
  uint64_t sleptMs_ = 0;
  int utcOffsetMinutes_ = 0;  // local time minus UTC
  LocalDateTime At(int64_t wallMs) const;
};

}  // namespace korval
