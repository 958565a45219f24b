/*
 * Reads the system clocks and turns wall time into LocalDateTime. Now passes the realtime clock
 * through LocalTimeAt, which reuses the conversion kept in minute_, while UtcNow converts afresh;
 * both end in FromTm. The monotonic calls do not depend on the wall clock being set.
 */
#include "posix/posix_clock.h"

#include <time.h>

#include <cerrno>

namespace korval {

namespace {
constexpr long kNsPerMs = 1'000'000;
constexpr long kNsPerHundredth = 10'000'000;
constexpr int kTmYearBase = 1900;
}  // namespace

namespace {
LocalDateTime FromTm(const struct tm& local, const timespec& now) {
  LocalDateTime t;
  t.year = local.tm_year + kTmYearBase;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays inside the minute
  t.hundredths = static_cast<int>(now.tv_nsec / kNsPerHundredth);
  t.weekday = local.tm_wday;
  return t;
}
}  // namespace

LocalDateTime LocalTimeAt(const timespec& now, LocalMinute& minute) {
  constexpr time_t kSecondsPerMinute = 60;
  // The second modulo keeps the result in 0 to 59 for times before the epoch: -10 gives 50, so the
  // minute starts at -60.
  const time_t intoMinute = (now.tv_sec % kSecondsPerMinute + kSecondsPerMinute) % kSecondsPerMinute;
  const time_t start = now.tv_sec - intoMinute;
  // Any other minute is converted anew, an earlier one too, so setting the clock back is handled.
  if (!minute.known || minute.start != start) {
    minute.known = localtime_r(&start, &minute.local) != nullptr;
    minute.start = start;
  }
  struct tm local{};
  // A start that does not fall on second 0 local time means that adding intoMinute could pass 59,
  // so the full conversion is used.
  if (minute.known && minute.local.tm_sec == 0) {
    local = minute.local;
    local.tm_sec = static_cast<int>(intoMinute);
  } else {
    localtime_r(&now.tv_sec, &local);
  }
  return FromTm(local, now);
}

LocalDateTime PosixClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return LocalTimeAt(now, minute_);
}

LocalDateTime PosixClock::UtcNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  return FromTm(utc, now);
}

uint64_t PosixClock::MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / kNsPerMs);
}

uint64_t PosixClock::MonotonicCoarseMs() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return MonotonicMs();
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / kNsPerMs);
}

void PosixClock::SleepMs(uint32_t ms) {
  // 1500 ms becomes 1 s and 500,000,000 ns; tv_nsec must stay below one second.
  timespec rest{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * kNsPerMs};
  // A signal (resize, a reader's wake-up) must not cut a tone pause or a pacing delay short.
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

}  // namespace korval
