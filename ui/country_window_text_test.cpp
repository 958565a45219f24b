/*
 * Checks the texts and columns of the result box against fixed figures, first with labels that
 * decide the width and then with a title that does. The figures are set by hand, so no clock or
 * sun calculation takes part.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/country_window_text.h"

#include "country/country_figures.h"

namespace korval {
namespace {

TEST(CountryWindowText, RowsAndColumnsOfTheResultBox) {
  MessageTable messages;
  messages.text[kLatitudeLabelMessage] = "Latitude";
  messages.text[kLongitudeLabelMessage] = "Longitude";
  messages.text[kSunriseLabelMessage] = "Sunrise";
  messages.text[kSunsetLabelMessage] = "Sunset";
  CountryRecord country;
  country.prefix = "VK";
  country.name = "Australia";
  country.ituZone = 55;
  country.wazZone = 29;
  // This rounds down to 25.0, while the longitude is an exact half and goes up to 135.3.
  country.latitude = -25.04;
  country.longitude = 135.25;
  CountryFigures figures;
  figures.qrbKm = 14832.6;
  figures.qtfDeg = 71.5;
  figures.qtrHours = 6;
  figures.qtrMinutes = 5;
  figures.sunrise = "20:51z";
  figures.sunset = "NEVER";

  CountryWindowText text = BuildCountryWindowText("VK2", country, figures, messages);
  EXPECT_EQ(text.title, "VK2 = Australia (VK)");
  // The title has 20 characters: 40 - 20 / 2 = 30.
  EXPECT_EQ(text.titleColumn, 30);
  EXPECT_EQ(text.zoneLine, "WAZ = 29    ITU = 55    QTR = 06:05");
  EXPECT_EQ(text.positionLine, "Latitude =  25.0 S    Longitude = 135.3 E");
  EXPECT_EQ(text.positionColumn, 20);
  EXPECT_EQ(text.distanceLine, "QRB : 14833 km       QTF :  72 \xF8");
  EXPECT_EQ(text.sunLine, "Sunrise = 20:51z   Sunset = NEVER");
  // 40 - (7 + 6 + 21) / 2 = 23.
  EXPECT_EQ(text.sunColumn, 23);
  // The labels decide the width: 8 + 9 + 24 + 4 = 45 columns.
  EXPECT_EQ(text.left, 18);
  EXPECT_EQ(text.right, 62);

  // A long name widens the box to the title.
  country.name = std::string(40, 'N');
  country.latitude = 0.04;
  // The longitude is half a tenth: it rounds away from zero to 0.1, and its sign survives only as
  // W.
  country.longitude = -0.05;
  text = BuildCountryWindowText("VK2", country, figures, messages);
  EXPECT_EQ(text.left, 13);  // 51 + 4 columns
  EXPECT_EQ(text.right, 67);
  EXPECT_EQ(text.positionLine, "Latitude =   0.0 N    Longitude =   0.1 W");
}

}  // namespace
}  // namespace korval
