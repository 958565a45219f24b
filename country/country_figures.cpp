/*
 * Turns a country record, the operator's position and a UTC time into distance, bearing, local
 * clock time and sunrise and sunset texts. ComputeCountryFigures converts the country's degrees to
 * radians for the two spherical formulas, then LocalTime and SunTimes each fill their own fields
 * of the same result. Longitudes count east as positive, and clock values pass through Wrap before
 * they are split into hours and minutes.
 */
#include "country/country_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace korval {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;
// Days before each month of a year without a leap day.
constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Day of the year after which the time correction counts from the next year's start.
constexpr int kLastDayCountedForward = 304;
constexpr int kDaysPerYear = 365;
// Radians per day of the first declination series.
constexpr double kYearAngleStep = 0.017202;
// Hours added to both sun times by the formula.
constexpr double kSunTimeOffsetHours = 0.008;

// Brings a value into 0 <= value < period.
double Wrap(double value, double period) {
  // fmod keeps the sign of its dividend, so -170 over 1440 needs the period added to give 1270. A
  // tiny negative value can round up to the period itself, hence the last check.
  double wrapped = std::fmod(value, period);
  if (wrapped < 0) wrapped += period;
  return wrapped >= period ? 0 : wrapped;
}

double Distance(double lat1, double lat2, double deltaLong) {
  double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(deltaLong);
  // c is the cosine of the central angle. At 1 or -1, or just past them by rounding, the root
  // below would be zero or NaN.
  if (c >= 1) return 0;
  if (c <= -1) return kPi * kEarthRadiusKm;
  return (kPi / 2 - std::atan(c / std::sqrt(1 - c * c))) * kEarthRadiusKm;
}

double Bearing(double lat1, double lat2, double deltaLong) {
  double d = std::sin(lat2) / std::cos(lat2) * std::cos(lat1) - std::sin(lat1) * std::cos(deltaLong);
  double sinDelta = std::sin(deltaLong);
  double a;
  if (d == 0) {
    a = sinDelta > 0 ? kPi / 2 : (sinDelta < 0 ? 3 * kPi / 2 : 0);
  } else {
    a = std::atan(sinDelta / d);
    // atan covers only -90 to 90 degrees, so the sign of d picks the half circle. From 0/0 to
    // -20/-20, d is negative and atan gives 43.2, which becomes 223.2.
    if (d < 0) a += kPi;
    if (d > 0 && a < 0) a += 2 * kPi;
  }
  return a * kDegreesPerRadian;
}

void LocalTime(double timeOffset, const LocalDateTime& now, CountryFigures& out) {
  // trunc gives both parts the offset's sign. For 3.5 at 10:20 UTC, 7 hours and 20 - 30 minutes
  // make 410 minutes, or 06:50.
  double whole = std::trunc(timeOffset);
  double fraction = timeOffset - whole;
  // Computed in whole minutes of the day, so that any offset lands on a valid clock time.
  double hours = now.hour - whole;
  double minutes = now.minute;
  if (fraction != 0) minutes -= std::round(fraction * kMinutesPerHour);
  double total = Wrap(hours * kMinutesPerHour + minutes, kMinutesPerDay);
  int totalMinutes = static_cast<int>(total);
  out.qtrHours = totalMinutes / kMinutesPerHour;
  out.qtrMinutes = totalMinutes % kMinutesPerHour;
}

void SunTimes(const CountryRecord& country, const LocalDateTime& now, CountryFigures& out) {
  const int n = SunDayOfYear(now.month, now.day);
  const double x = (n - 1.5) * kYearAngleStep;
  const double delta1 = 0.379 - 23.267 * std::cos(x + 0.1793) - 0.381 * std::cos(2 * x + 0.1292) -
                        0.171 * std::cos(3 * x + 0.5184) - 0.008 * std::cos(4 * x + 0.4538) -
                        0.003 * std::cos(5 * x + 1.658);
  const double y = n * kPi / 180;
  const double delta2 = 0.456 - 22.915 * std::cos(y) - 0.43 * std::cos(2 * y) - 0.156 * std::cos(3 * y) +
                        3.83 * std::sin(y) + 0.06 * std::sin(2 * y) + 0.082 * std::sin(3 * y);
  const double declination = (delta1 + delta2) / 2;
  // 1 November, day 305, becomes -60 and 31 December becomes 0.
  const int shifted = n > kLastDayCountedForward ? n - kDaysPerYear : n;
  const double z = shifted * kPi / 180;
  const double correction = -(0.51 * std::cos(z) + 0.008 - 3.197 * std::cos(2 * z) - 0.106 * std::cos(3 * z) +
                              0.15 * std::cos(4 * z) - 7.137 * std::sin(z) - 9.471 * std::sin(2 * z) -
                              0.391 * std::sin(3 * z) - 0.242 * std::sin(4 * z));
  const double decRad = declination * kRadiansPerDegree;
  const double latRad = country.latitude * kRadiansPerDegree;
  const double t = std::sin(decRad) / std::cos(decRad) * (std::sin(latRad) / std::cos(latRad));
  // Returning at both limits also keeps 1 - t * t positive for the root below.
  if (t <= -1) {  // polar night
    out.sunrise = kSunNever;
    out.sunset = kSunNoTime;
    return;
  }
  if (t >= 1) {  // polar day
    out.sunrise = kSunNoTime;
    out.sunset = kSunNever;
    return;
  }
  double h = 90;
  // h becomes the arc cosine of t in degrees, between 0 and 180. A t of 0 keeps 90 and avoids the
  // division.
  if (t != 0) {
    h = std::atan(std::sqrt(1 - t * t) / t) * 180 / kPi;
    if (t < 0) h += 180;
  }
  const double shift = correction / kMinutesPerHour + kSunTimeOffsetHours;
  // Fifteen degrees make an hour. On the equator h is 90, so longitude -77 gives 167 / 15 = 11.13
  // hours, and about two minutes of shift on 21 June make it 11:10z.
  out.sunrise = FormatSunTime((h - country.longitude) / 15 + shift);
  out.sunset = FormatSunTime((-country.longitude - h) / 15 + shift);
}

}  // namespace

int SunDayOfYear(int month, int day) {
  // The month is clamped, the day is not. 29 February gives 60, the same as 1 March.
  return kDaysBeforeMonth[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)] + day;
}

std::string FormatSunTime(double hours) {
  if (!std::isfinite(hours)) return kSunNoTime;
  double minutes = std::round(Wrap(hours, kHoursPerDay) * kMinutesPerHour);
  int total = static_cast<int>(minutes) % kMinutesPerDay;  // 24:00 is 00:00
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02dz", total / kMinutesPerHour, total % kMinutesPerHour);
  return text;
}

CountryFigures ComputeCountryFigures(const CountryRecord& country, const Settings& settings,
                                     const LocalDateTime& utcNow) {
  CountryFigures figures;
  const double lat2 = country.latitude * kRadiansPerDegree;
  const double deltaLong = country.longitude * kRadiansPerDegree - settings.myLong;
  figures.qrbKm = Distance(settings.myLat, lat2, deltaLong);
  figures.qtfDeg = Bearing(settings.myLat, lat2, deltaLong);
  LocalTime(country.timeOffset, utcNow, figures);
  SunTimes(country, utcNow, figures);
  return figures;
}

}  // namespace korval
