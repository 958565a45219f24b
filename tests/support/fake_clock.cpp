/*
 * Derives a civil date and time from a stored offset plus the monotonic counter, so one addition
 * moves both clocks. SetNow turns a date into milliseconds since 1970 and stores the offset; Now
 * and UtcNow add the counter back and let At split the sum into fields.
 */
#include "tests/support/fake_clock.h"

#include <chrono>

namespace korval {

namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerDay = 86'400'000;

int64_t WallMsOf(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} / std::chrono::day{static_cast<unsigned>(t.day)}};
  const int64_t days = day.time_since_epoch().count();
  return days * kMsPerDay + ((t.hour * 60 + t.minute) * 60 + t.second) * kMsPerSecond + t.hundredths * 10;
}

}  // namespace

FakeClock::FakeClock() {
  LocalDateTime start;
  start.year = 1997;
  start.month = 6;
  start.day = 15;
  start.hour = 12;
  SetNow(start);
}

void FakeClock::SetNow(const LocalDateTime& dateTime) {
  // Taking the counter off here cancels the one Now() adds, so Now() returns the date just set
  // whatever the monotonic time is.
  wallMsAtZero_ = WallMsOf(dateTime) - static_cast<int64_t>(monotonicMs_);
}

LocalDateTime FakeClock::Now() { return At(wallMsAtZero_ + static_cast<int64_t>(monotonicMs_)); }

LocalDateTime FakeClock::UtcNow() {
  return At(wallMsAtZero_ + static_cast<int64_t>(monotonicMs_) - int64_t{utcOffsetMinutes_} * 60'000);
}

LocalDateTime FakeClock::At(int64_t wall) const {
  using namespace std::chrono;
  int64_t days = wall / kMsPerDay;
  int64_t msOfDay = wall % kMsPerDay;
  // Division truncates toward zero, so times before 1970 need flooring: -1 ms gives day 0 with
  // remainder -1, corrected to day -1 with 86,399,999 ms.
  if (msOfDay < 0) {
    msOfDay += kMsPerDay;
    --days;
  }
  const sys_days day{std::chrono::days{days}};
  const year_month_day ymd{day};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.weekday = static_cast<int>(weekday{day}.c_encoding());
  t.hour = static_cast<int>(msOfDay / 3'600'000);
  t.minute = static_cast<int>(msOfDay / 60'000 % 60);
  t.second = static_cast<int>(msOfDay / 1000 % 60);
  t.hundredths = static_cast<int>(msOfDay % 1000 / 10);
  return t;
}

void FakeClock::SleepMs(uint32_t ms) {
  sleptMs_ += ms;
  Advance(ms);
}

}  // namespace korval
