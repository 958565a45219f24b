/*
 * Table-driven tests of the two checks that decide whether a spot is shown: whether its status
 * counts as needed, and which continent its spotter is on. The first two tests pin
 * PassesNeededOnly and SpotterContinent alone; the last runs both through SpotShown, with settings
 * and a spot built from each row. Continent lookups share one small index parsed from the country
 * text below, so expected continents follow from its marks.
 */
#include "spots/analysis/spot_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/country_file.h"

namespace korval {
namespace {

// Countries with the continent marks of their blocks; Crete has none.
constexpr std::string_view kCountries =
    "#DL#DA#DJ#\n"
    "#!EU#\n"
    "DL Fed.-Rep.-of-Germany 28 14 -1.0 51.00 10.00\n"
    "#K#W#N#\n"
    "#!NA#\n"
    "K United-States 8 5 5.0 38.00 -97.00\n"
    "#JA#\n"
    "#!AS#\n"
    "JA Japan 25 45 -9.0 36.00 138.00\n"
    "#EA8#\n"
    "#!AF#\n"
    "EA8 Canary-Islands 33 36 0.0 28.10 -15.40\n"
    "#FR#\n"
    "#!AF#\n"
    "FR Reunion 39 53 -4.0 -21.10 55.60\n"
    "#SV9#\n"
    "SV9 Crete 28 20 -2.0 35.23 24.82\n"
    "#ZZ#\n";

// Parsed on the first call and kept for the rest of the run, so the returned reference stays valid
// in every test.
const CountryIndex& Countries() {
  static const CountryIndex index(ParseCountryFileText(kCountries));
  return index;
}

// Bits of Settings::spotterContinents: EU and NA together are 1 | 16 = 0x11, and a mask of 0
// filters nothing.
constexpr uint8_t kEu = 1u << 0, kAs = 1u << 3, kNa = 1u << 4;

TEST(SpotFilter, NeededOnlyKeepsTheStatusesOfEachChoice) {
  struct Row {
    uint8_t status;
    bool notWorkedOrUnconfirmed, notWorkedOnly;
  };
  // Status numbers do not rise with need: kStatusIotaUnconfirmed is 10, above kStatusNotWorked at
  // 3, yet must fail NotWorked, so a plain "at least 3" comparison would break here.
  const std::vector<Row> rows = {
      {kStatusMuted, false, false},          {kStatusKnown, false, false},
      {kStatusUnconfirmed, true, false},     {kStatusNotWorked, true, true},
      {kStatusAllTimeNew, true, true},       {kStatusIotaUnconfirmed, true, false},
      {kStatusIotaNotWorked, true, true},
  };
  for (const Row& row : rows) {
    // The cast makes a failure print the status as a number; a uint8_t would come out as a
    // character.
    SCOPED_TRACE(static_cast<int>(row.status));
    EXPECT_TRUE(PassesNeededOnly(NeededOnly::Off, row.status));
    EXPECT_EQ(PassesNeededOnly(NeededOnly::NotWorkedOrUnconfirmed, row.status), row.notWorkedOrUnconfirmed);
    EXPECT_EQ(PassesNeededOnly(NeededOnly::NotWorked, row.status), row.notWorkedOnly);
  }
}

TEST(SpotFilter, TheSpotterIsReadWithoutItsNodeSuffixAsTheDxCallIs) {
  struct Row {
    const char* spotter;
    Continent continent;
  };
  // Unknown is a result in its own right: DL1ABC/MM must give it although DL1ABC alone gives EU.
  const std::vector<Row> rows = {
      {"DL1ABC", Continent::EU},    {"DL1ABC-#", Continent::EU},  {"dl1abc-2", Continent::EU},
      {"W3LPL-@", Continent::NA},   {"K1TTT-99", Continent::NA},  {"DL1ABC/P", Continent::EU},
      {"EA8/DL1ABC", Continent::AF},  // a prefix before the call counts
      {"DL1ABC/JA", Continent::AS},   // and one after it, as the DX call's
      {"FR5DX", Continent::AF},       // a special prefix
      {"SV9ABC", Continent::Unknown},  // a block without a mark
      {"ZZ1ZZ", Continent::Unknown},   // no country at all
      {"", Continent::Unknown},       {"-#", Continent::Unknown},
      {"DL1ABC/MM", Continent::Unknown},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SpotterContinent(row.spotter, Countries()), row.continent) << row.spotter;
  }
  EXPECT_EQ(SpotterCallsign("dk0wcy-1 "), "DK0WCY");
}

// Every filter on and off, with the spots it must hide and those it must keep.
TEST(SpotFilter, EachFilterHidesAndKeepsTheRightSpots) {
  struct Row {
    const char* name;
    NeededOnly needed;
    uint8_t continents;
    const char* spotter;
    uint8_t status;
    bool shown;
  };
  // A spot must pass both filters, but the continent one lets a sought call through from anywhere
  // and keeps spotters of unknown continent. So DL1ABC/P under AS is hidden when not worked and
  // shown when sought.
  const std::vector<Row> rows = {
      {"all off", NeededOnly::Off, 0, "JA1XYZ", kStatusKnown, true},
      {"all seven continents", NeededOnly::Off, 0x7F, "JA1XYZ", kStatusKnown, true},
      {"known spot, needed only", NeededOnly::NotWorkedOrUnconfirmed, 0, "DL1ABC", kStatusKnown, false},
      {"muted spot, needed only", NeededOnly::NotWorked, 0, "DL1ABC", kStatusMuted, false},
      {"unconfirmed, not worked only", NeededOnly::NotWorked, 0, "DL1ABC", kStatusUnconfirmed, false},
      {"not worked, not worked only", NeededOnly::NotWorked, 0, "DL1ABC", kStatusNotWorked, true},
      {"sought, not worked only", NeededOnly::NotWorked, 0, "DL1ABC", kStatusSought, true},
      {"European skimmer, EU", NeededOnly::Off, kEu, "DL1ABC-#", kStatusKnown, true},
      {"American with SSID, EU", NeededOnly::Off, kEu, "W3LPL-2", kStatusKnown, false},
      {"American, EU and NA", NeededOnly::Off, kEu | kNa, "W3LPL-2", kStatusKnown, true},
      {"portable European, AS", NeededOnly::Off, kAs, "DL1ABC/P", kStatusNotWorked, false},
      {"sought, AS", NeededOnly::Off, kAs, "DL1ABC/P", kStatusSought, true},
      {"unknown continent, AS", NeededOnly::Off, kAs, "SV9ABC", kStatusKnown, true},
      {"both: needed but far", NeededOnly::NotWorked, kEu, "JA1XYZ", kStatusNotWorked, false},
      {"both: near but known", NeededOnly::NotWorked, kEu, "DL1ABC", kStatusKnown, false},
      {"both: near and needed", NeededOnly::NotWorked, kEu, "DL1ABC", kStatusAllTimeNew, true},
  };
  for (const Row& row : rows) {
    // Fresh objects for each row, so nothing set for one carries over to the next.
    Settings settings;
    settings.neededOnly = row.needed;
    settings.spotterContinents = row.continents;
    DxSpot spot;
    spot.spotter = row.spotter;
    spot.status = row.status;
    EXPECT_EQ(SpotShown(settings, spot, Countries()), row.shown) << row.name;
  }
}

}  // namespace
}  // namespace korval
