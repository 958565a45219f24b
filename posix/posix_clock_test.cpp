#include "posix/posix_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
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
