#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "country/country_figures.h"

namespace korval {
namespace {

constexpr double kRad = std::numbers::pi / 180;

Settings OperatorAt(double latDeg, double longDeg, int myTime = 0) {
  Settings settings;
  settings.myLat = latDeg * kRad;
  settings.myLong = longDeg * kRad;
  settings.myTime = static_cast<int16_t>(myTime);
  return settings;
}

CountryRecord CountryAt(double lat, double lon, double t = 0) {
  CountryRecord record;
  record.prefix = "XX";
  record.name = "Somewhere";
  record.latitude = lat;
  record.longitude = lon;
  record.timeOffset = t;
  return record;
}

LocalDateTime At(int month, int day, int hour = 12, int minute = 0) {
  LocalDateTime now;
  now.year = 2024;
  now.month = month;
  now.day = day;
  now.hour = hour;
  now.minute = minute;
  return now;
}

TEST(SunTimes, PolarDayAndNightEquatorAndMidLatitudes) {
  // The formula gives the geometric rise and set of the sun's centre: a few minutes later in the
  // morning (earlier in the evening) than an almanac that adds refraction, e.g. London on
  // 21 June 03:43z / 20:21z, on 21 December 08:04z / 15:53z; at the equator the day lasts twelve
  // hours, shifted by the equation of time.
  struct Case {
    double lat, lon;
    int month, day;
    const char* rise;
    const char* set;
  };
  const Case cases[] = {
      {78, 15, 6, 21, "-----", "NEVER"},
      {78, 15, 12, 21, "NEVER", "-----"},
      {-78, 0, 6, 21, "NEVER", "-----"},
      {78, 15, 3, 21, "05:02z", "17:12z"},
      {0, 0, 6, 21, "06:02z", "18:02z"},
      {0, 0, 12, 21, "05:58z", "17:58z"},
      {0, -77, 6, 21, "11:10z", "23:10z"},
      {51.5, 0, 6, 21, "03:50z", "20:14z"},
      {51.5, 0, 12, 21, "08:10z", "15:47z"},
      {35, 139.7, 6, 21, "19:33z", "09:54z"},
      {-33.9, 151.2, 12, 21, "18:46z", "09:01z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << "/" << c.lon << " " << c.day << "." << c.month);
    CountryFigures figures = ComputeCountryFigures(CountryAt(c.lat, c.lon), OperatorAt(50, 8), At(c.month, c.day));
    EXPECT_EQ(figures.sunrise, c.rise);
    EXPECT_EQ(figures.sunset, c.set);
  }
}

TEST(SunTimes, RoundedToTheMinuteInsideTheDay) {
  EXPECT_EQ(FormatSunTime(23.9999), "00:00z");
  EXPECT_EQ(FormatSunTime(5.999), "06:00z");
  EXPECT_EQ(FormatSunTime(6.5), "06:30z");
  EXPECT_EQ(FormatSunTime(-0.5), "23:30z");
  EXPECT_EQ(FormatSunTime(24.25), "00:15z");
  EXPECT_EQ(FormatSunTime(-1000.75), "07:15z");
  EXPECT_EQ(FormatSunTime(NAN), "-----");
  EXPECT_EQ(SunDayOfYear(1, 1), 1);
  EXPECT_EQ(SunDayOfYear(3, 1), 60);  // no leap day
  EXPECT_EQ(SunDayOfYear(12, 31), 365);
}

TEST(DistanceAndBearing, KnownPathsAndLimits) {
  // The operator's own position: no distance.
  CountryFigures own = ComputeCountryFigures(CountryAt(50.1, 8.7), OperatorAt(50.1, 8.7), At(6, 1));
  EXPECT_NEAR(own.qrbKm, 0, 0.01);
  // The antipode, and a quarter of the globe.
  EXPECT_NEAR(ComputeCountryFigures(CountryAt(-10, -170), OperatorAt(10, 10), At(6, 1)).qrbKm,
              std::numbers::pi * kEarthRadiusKm, 0.01);
  EXPECT_NEAR(ComputeCountryFigures(CountryAt(0, 90), OperatorAt(0, 0), At(6, 1)).qrbKm,
              std::numbers::pi / 2 * kEarthRadiusKm, 0.01);
  // London to New York: 5570 km on a bearing of 288 degrees.
  CountryFigures ny = ComputeCountryFigures(CountryAt(40.71, -74.01), OperatorAt(51.51, -0.13), At(6, 1));
  EXPECT_NEAR(ny.qrbKm, 5570, 10);
  EXPECT_NEAR(ny.qtfDeg, 288.3, 0.5);
  struct Bearing {
    double lat, lon, expected;
  };
  const Bearing bearings[] = {{0, 30, 90}, {30, 0, 0}, {-30, 0, 180}, {0, -30, 270}, {-20, -20, 223.2}};
  for (const Bearing& b : bearings) {
    EXPECT_NEAR(ComputeCountryFigures(CountryAt(b.lat, b.lon), OperatorAt(0, 0), At(6, 1)).qtfDeg, b.expected, 0.1)
        << b.lat << "/" << b.lon;
  }
}

TEST(LocalTime, HalfHourOffsetsAndTheDayBoundaryFromUtc) {
  struct Case {
    double t;
    int hour, minute;  // UTC
    int qtrHours, qtrMinutes;
  };
  const Case cases[] = {
      {3.5, 10, 20, 6, 50},
      {-5.75, 10, 20, 16, 5},   // a quarter-hour offset east of Greenwich
      {-5.5, 10, 40, 16, 10},
      {5, 2, 10, 21, 10},       // into the previous day
      {-10, 20, 0, 6, 0},       // into the next day
      {0, 0, 0, 0, 0},
      {-14, 23, 0, 13, 0},
      {12, 0, 5, 12, 5},
  };
  for (const Case& c : cases) {
    // MYTIME says how far the operator's own clock is from UTC; the clock here is UTC already.
    for (int myTime : {0, 1, -5, 12}) {
      SCOPED_TRACE(testing::Message() << "T=" << c.t << " MYTIME=" << myTime);
      CountryFigures f = ComputeCountryFigures(CountryAt(0, 0, c.t), OperatorAt(0, 0, myTime), At(6, 1, c.hour, c.minute));
      EXPECT_EQ(f.qtrHours, c.qtrHours);
      EXPECT_EQ(f.qtrMinutes, c.qtrMinutes);
    }
  }
}

}  // namespace
}  // namespace korval
