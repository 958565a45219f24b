#pragma once
// The machine's clocks: local and UTC wall time with weekday, monotonic milliseconds, sleeping.
#include <time.h>

#include "platform/clock.h"

namespace korval {

// The local time of a minute's start, kept so that the seconds of the same minute need no new
// conversion (see LocalTimeAt).
struct LocalMinute {
  bool known = false;
  time_t start = 0;
  struct tm local {};
};

// The local time at `now`. Converting to local time is the dearest part of reading the clock,
// which the main loop does every pass: a second of the minute kept in `minute` is that minute's
// local time plus its seconds, and only a new minute is converted. A zone whose minutes do not
// start on a whole minute of the epoch (an offset with seconds, a zone that counts leap seconds)
// is converted every time.
LocalDateTime LocalTimeAt(const timespec& now, LocalMinute& minute);

class PosixClock : public Clock {
 public:
  LocalDateTime Now() override;
  LocalDateTime UtcNow() override;
  uint64_t MonotonicMs() override;
  uint64_t MonotonicCoarseMs() override;
  void SleepMs(uint32_t ms) override;

 private:
  LocalMinute minute_;  // Now() is read by the main loop only
};

}  // namespace korval
