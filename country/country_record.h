#pragma once
// One data line of COUNTRY.DAT, parsed: main prefix, name, zones, time offset and position; and
// the continent its block names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "country/continent.h"

namespace korval {

constexpr std::size_t kCountryPrefixMax = 6;
constexpr std::size_t kCountryNameMax = 40;

struct CountryRecord {
  std::string prefix;    // at most kCountryPrefixMax characters
  std::string name;      // at most kCountryNameMax characters, hyphens where the country has blanks
  int16_t ituZone = 0;
  int16_t wazZone = 0;
  double timeOffset = 0;  // T in hours: local time there = UTC - T
  double latitude = 0;    // degrees, north positive
  double longitude = 0;   // degrees, east positive
  Continent continent = Continent::Unknown;  // from the block's mark, not from the data line
};

// Each field is the text up to the next space once leading spaces are skipped; the longitude is
// all that remains of the line. A missing field, or one that is not a number, gives 0 (numbers)
// or an empty text.
CountryRecord ParseCountryRecord(std::string_view dataLine);

// Number conversion as the data file needs it: the whole text must be the number (an optional
// sign, decimal digits; reals may have a fraction and an exponent). Anything else gives 0, as
// does an integer outside 16 bits or a real too large to hold.
int16_t ParseCountryInteger(std::string_view text);
double ParseCountryReal(std::string_view text);

}  // namespace korval
