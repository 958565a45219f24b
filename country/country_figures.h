#pragma once
// What the country window tells about a country: distance and bearing from the operator's
// position, the local time there, and sunrise and sunset at its reference point in UTC.
#include <string>

#include "config/settings.h"
#include "country/country_record.h"
#include "platform/clock.h"

namespace korval {

constexpr double kEarthRadiusKm = 6371.3;
constexpr double kDegreesPerRadian = 57.29577951;
inline constexpr const char* kSunNever = "NEVER";
inline constexpr const char* kSunNoTime = "-----";

struct CountryFigures {
  double qrbKm = 0;   // great-circle distance
  double qtfDeg = 0;  // bearing from the operator, 0 ... 360
  int qtrHours = 0;   // local time at the country, 0 ... 23
  int qtrMinutes = 0;
  std::string sunrise;  // "hh:mmz", "NEVER" or "-----"
  std::string sunset;
};

// `utcNow` is the system clock's UTC; settings give the operator's position (radians). The
// local time there is UTC less the country's offset and the sun times are those of the UTC date,
// whatever the machine's time zone and MYTIME say.
CountryFigures ComputeCountryFigures(const CountryRecord& country, const Settings& settings,
                                     const LocalDateTime& utcNow);

// Day of the year without leap days, as the sun times count it.
int SunDayOfYear(int month, int day);

// A time of day in hours (any value; brought into 0 ... 24) as "hh:mmz", to the nearest minute.
std::string FormatSunTime(double hours);

}  // namespace korval
