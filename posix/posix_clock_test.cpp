#include "posix/posix_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <optional>
#include <string>

#include "country/country_figures.h"

namespace korval {
namespace {

// Sets TZ for the test's lifetime and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

int MinuteOfDay(const LocalDateTime& t) { return t.hour * 60 + t.minute; }

// The DX local time of a country 3.5 hours west of UTC, with the machine in the given zone and
// the operator's MYTIME as set for that zone.
CountryFigures DxTimeIn(const char* zone, int myTime) {
  ZoneScope scope(zone);
  PosixClock clock;
  Settings settings;
  settings.myTime = static_cast<int16_t>(myTime);
  CountryRecord country;
  country.timeOffset = 3.5;
  country.latitude = 47.5;
  country.longitude = -52.7;
  return ComputeCountryFigures(country, settings, clock.UtcNow());
}

LocalDateTime Converted(time_t at) {
  struct tm local{};
  localtime_r(&at, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = std::min(local.tm_sec, 59);
  t.weekday = local.tm_wday;
  return t;
}

// Every second from a few minutes before to a few after each moment, read in order through one
// kept minute as the main loop reads the clock, equals the local time converted afresh: across
// the change to and from summer time, midnight, a new year, in a zone with an offset in seconds
// and in one that counts leap seconds, and when the clock is set back.
TEST(PosixClock, TheKeptMinuteGivesTheLocalTimeOfEverySecond) {
  struct Case {
    const char* zone;
    time_t around;
  };
  const Case cases[] = {
      {"Europe/Berlin", 1774746000},  // 2026-03-29 01:00 UTC: 02:00 becomes 03:00
      {"Europe/Berlin", 1792890000},  // 2026-10-25 01:00 UTC: 03:00 becomes 02:00
      {"IST-5:30", 1798741800},       // local midnight of a new year
      {"LMT-0:17:30", 1798761600},    // an offset with seconds: minutes do not start on :00
      {"right/Europe/Berlin", 1483228800},  // the leap second at the end of 2016
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    ZoneScope scope(c.zone);
    LocalMinute minute;
    for (time_t at = c.around - 190; at <= c.around + 190; ++at) {
      const LocalDateTime kept = LocalTimeAt(timespec{at, 0}, minute);
      const LocalDateTime fresh = Converted(at);
      ASSERT_EQ(std::tie(kept.year, kept.month, kept.day, kept.hour, kept.minute, kept.second, kept.weekday),
                std::tie(fresh.year, fresh.month, fresh.day, fresh.hour, fresh.minute, fresh.second, fresh.weekday))
          << "at " << at;
    }
    // Set back by an hour and a half: the kept minute is not taken for the new one.
    const time_t back = c.around - 5400 + 17;
    const LocalDateTime kept = LocalTimeAt(timespec{back, 0}, minute);
    EXPECT_EQ(kept.hour * 3600 + kept.minute * 60 + kept.second,
              Converted(back).hour * 3600 + Converted(back).minute * 60 + Converted(back).second);
  }
}

TEST(PosixClock, UtcIsTheSameInEveryTimeZone) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    LocalDateTime utc, other, local;
    {
      ZoneScope scope("UTC");
      utc = PosixClock().UtcNow();
    }
    {
      ZoneScope scope("IST-5:30");  // UTC + 5:30, hours and minutes both differ (no zone files needed)
      PosixClock clock;
      other = clock.UtcNow();
      local = clock.Now();
    }
    if (utc.minute != other.minute) continue;  // a minute turned between the two readings
    EXPECT_EQ(MinuteOfDay(utc), MinuteOfDay(other));
    EXPECT_EQ(utc.day, other.day);
    EXPECT_EQ((MinuteOfDay(local) - MinuteOfDay(other) + 24 * 60) % (24 * 60), 5 * 60 + 30);
    return;
  }
  FAIL() << "the minute turned on every attempt";
}

TEST(PosixClock, DxLocalTimeAndSunTimesDoNotDependOnTheMachinesZone) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const CountryFigures inUtc = DxTimeIn("UTC", 0);
    const CountryFigures inBerlin = DxTimeIn("CET-1CEST,M3.5.0,M10.5.0/3", 1);
    const CountryFigures inUtcWithMyTime = DxTimeIn("UTC", 1);  // a CET operator on a UTC machine
    if (inUtc.qtrMinutes != inUtcWithMyTime.qtrMinutes) continue;
    EXPECT_EQ(inUtc.qtrHours, inBerlin.qtrHours);
    EXPECT_EQ(inUtc.qtrMinutes, inBerlin.qtrMinutes);
    EXPECT_EQ(inUtc.qtrHours, inUtcWithMyTime.qtrHours);
    EXPECT_EQ(inUtc.sunrise, inBerlin.sunrise);
    EXPECT_EQ(inUtc.sunset, inBerlin.sunset);
    return;
  }
  FAIL() << "the minute turned on every attempt";
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// The coarse clock is the monotonic clock of the last tick: never ahead of it, never far behind,
// and never going back.
TEST(PosixClock, TheCoarseMonotonicClockFollowsTheMonotonicClockCloselyBehind) {
  PosixClock clock;
  uint64_t last = 0;
  const uint64_t until = clock.MonotonicMs() + 60;
  for (uint64_t fine = 0; fine < until;) {
    const uint64_t coarse = clock.MonotonicCoarseMs();
    fine = clock.MonotonicMs();
    EXPECT_LE(coarse, fine);
    EXPECT_LE(fine - coarse, 20u) << "more than a few ticks behind";
    EXPECT_GE(coarse, last);
    last = coarse;
  }
}

}  // namespace
}  // namespace korval
