#pragma once
// The texts of the country window and where they go, as pure functions of the looked-up country,
// its figures and the language file.
#include <string>
#include <string_view>

#include "config/message_table.h"
#include "country/country_figures.h"
#include "country/country_record.h"

namespace korval {

// Messages of the country window.
constexpr int kLatitudeLabelMessage = 9;
constexpr int kLongitudeLabelMessage = 10;
constexpr int kSunriseLabelMessage = 11;
constexpr int kSunsetLabelMessage = 12;
constexpr int kCountryPromptMessage = 71;
constexpr int kCountryNotFoundMessage = 72;

// Screen columns counted from 1.
constexpr int kZoneLineColumn = 22;
constexpr int kDistanceLineColumn = 23;

struct CountryWindowText {
  int left = 0, right = 0;  // frame columns of the result box
  std::string title;        // "input = name (prefix)"
  int titleColumn = 0;
  std::string zoneLine;     // WAZ, ITU and local time, at kZoneLineColumn
  std::string positionLine;
  int positionColumn = 0;
  std::string distanceLine;  // QRB and QTF, at kDistanceLineColumn
  std::string sunLine;
  int sunColumn = 0;
};

CountryWindowText BuildCountryWindowText(std::string_view input, const CountryRecord& country,
                                         const CountryFigures& figures, const MessageTable& messages);

// A real right-aligned in `width` with `decimals` decimals, halves rounded away from zero.
std::string FormatFixed(double value, int width, int decimals);

}  // namespace korval
