/*
 * Lays out the result box of the country window without touching the screen.
 * BuildCountryWindowText finds the width the title and the labelled lines ask for, centres the
 * frame on column 40 and then forms the lines with their start columns. FormatFixed supplies the
 * numbers, so what is printed follows its rounding.
 */
#include "ui/country_window_text.h"

#include <cmath>
#include <cstdio>

#include "platform/ascii.h"

namespace korval {
namespace {

constexpr int kScreenMiddle = 40;
constexpr uint8_t kDegreeSign = 0xF8;  // code page 437
// Column 40 less half of the position line's 24 fixed characters.
constexpr int kPositionMiddle = 28;
constexpr int kCoordinateWidth = 5;
constexpr int kCoordinateDecimals = 1;
constexpr int kDistanceWidth = 5;
constexpr int kBearingWidth = 3;
// Fixed text around the labels of the position and sun lines, and the frame margin.
constexpr int kLabelRowExtra = 21;
// The position line without its labels: 3 + 5 + 2 for each coordinate and 4 blanks between them
// make 24.
constexpr int kPositionRowWidening = 24;
// A frame column and a blank on either side.
constexpr int kFrameMargin = 4;

int Len(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Rounding before printing settles exact halves: 135.25 becomes 135.3 and 2.5 becomes 3, where
  // printf alone would usually give 135.2 and 2.
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0"
  // Room for the 309 digits of the largest double with sign, point and up to 40 decimals; snprintf
  // cuts off anything longer.
  char text[352];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, rounded);
  return text;
}

CountryWindowText BuildCountryWindowText(std::string_view input, const CountryRecord& country,
                                         const CountryFigures& figures, const MessageTable& messages) {
  const std::string& latLabel = messages[kLatitudeLabelMessage];
  const std::string& longLabel = messages[kLongitudeLabelMessage];
  const std::string& riseLabel = messages[kSunriseLabelMessage];
  const std::string& setLabel = messages[kSunsetLabelMessage];

  CountryWindowText text;
  text.title = std::string(input) + " = " + country.name + " (" + country.prefix + ")";
  int width = Len(text.title);  // input + name + prefix + 6
  if (Len(latLabel) + Len(longLabel) + kLabelRowExtra > width) width = Len(latLabel) + Len(longLabel) + kPositionRowWidening;
  if (Len(riseLabel) + Len(setLabel) + kLabelRowExtra > width) width = Len(riseLabel) + Len(setLabel) + kLabelRowExtra;
  width += kFrameMargin;
  // An odd width is centred exactly. An even one has its extra column on the right: 44 gives
  // columns 18 to 61.
  text.left = kScreenMiddle - width / 2;
  text.right = text.left + width - 1;
  text.titleColumn = kScreenMiddle - Len(text.title) / 2;

  text.zoneLine = "WAZ = " + std::to_string(country.wazZone) + "    ITU = " + std::to_string(country.ituZone) +
                  "    QTR = " + TwoDigits(figures.qtrHours) + ":" + TwoDigits(figures.qtrMinutes);

  // The letter carries the sign and is chosen from the unrounded value, so -0.04 prints as 0.0 S,
  // while zero itself counts as N and E.
  text.positionLine = latLabel + " = " + FormatFixed(std::fabs(country.latitude), kCoordinateWidth, kCoordinateDecimals) +
                      (country.latitude < 0 ? " S" : " N") + "    " + longLabel + " = " +
                      FormatFixed(std::fabs(country.longitude), kCoordinateWidth, kCoordinateDecimals) +
                      (country.longitude < 0 ? " W" : " E");
  text.positionColumn = kPositionMiddle - (Len(latLabel) + Len(longLabel)) / 2;

  text.distanceLine = "QRB : " + FormatFixed(figures.qrbKm, kDistanceWidth, 0) + " km       QTF : " +
                      FormatFixed(figures.qtfDeg, kBearingWidth, 0) + " " + static_cast<char>(kDegreeSign);

  text.sunLine = riseLabel + " = " + figures.sunrise + "   " + setLabel + " = " + figures.sunset;
  text.sunColumn = kScreenMiddle - (Len(riseLabel) + Len(setLabel) + kLabelRowExtra) / 2;
  return text;
}

}  // namespace korval
