#include "spots/analysis/band_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "spots/analysis/analysis_test_world.h"

namespace korval {
namespace {

using testing::AnalysisWorld;
using testing::SpotLine;

struct BandCase {
  const char* frequency;  // the line's frequency field
  const char* comment;
  bool shown;
  uint16_t band;
  char mode;
};

TEST(AnalyseBandAndMode, BandAndModeFromFrequencyAndComment) {
  const BandCase cases[] = {
      // CW below the sub-band limit, SSB from it on
      {"14099.9", "", true, 14, 'C'},   {"14100.0", "", true, 14, 'S'},
      {"3599.9", "", true, 3, 'C'},     {"3600.0", "", true, 3, 'S'},
      {"7039.9", "", true, 7, 'C'},     {"7040.0", "", true, 7, 'S'},
      {"28224.9", "", true, 28, 'C'},   {"29100.0", "", true, 29, 'S'},  // 29 uses the 10 m limit
      {"10105.0", "", true, 10, 'C'},   {"1830.0", "", true, 1, 'N'},
      // satellites
      {"145805.0", "", true, 144, 'N'}, {"145805.1", "", true, 145, 'N'},
      {"29400.0", "", true, 145, 'N'},  {"29300.0", "", true, 29, 'S'},
      {"436000.0", "", true, 145, 'N'}, {"432100.0", "", true, 432, 'N'},
      {"1296200.0", "", true, 1296, 'N'}, {"5760100.0", "", true, 5760, 'N'},
      // eight digits before the point start in column 15 and are read whole
      {"10368100.0", "", true, 10368, 'N'}, {"24048702.2", "", true, 24048, 'N'},
      // 146-148 MHz counts as 2 m; 60 m is band 5
      {"146520.0", "", true, 144, 'N'}, {"147999.9", "", true, 144, 'N'}, {"148000.0", "", true, 144, 'N'},
      {"148000.1", "", false, 144, 0},  {"5357.0", "", true, 5, 'R'},      {"5250.0", "", true, 5, 'N'},
      {"5450.0", "", true, 5, 'N'},     {"5450.1", "", false, 5, 0},       {"5249.9", "", false, 5, 0},
      // RTTY in the comment wins on the HF bands, not on 6 m and above
      {"3750.0", "rtty", true, 3, 'R'}, {"14200.0", "pse RTTY", true, 14, 'R'},
      {"1838.0", "Rtty", true, 1, 'R'}, {"10140.0", "rtty", true, 10, 'R'},
      {"50100.0", "RTTY", true, 50, 'N'},
      // blanks inside the field do not matter
      {" 14 025.0", "", true, 14, 'C'},
      // dropped: inside a known range but no band of ours, outside every range, or no number
      {"70200.0", "", false, 70, 0},     {"222100.0", "", false, 222, 0},
      {"2000.0", "", false, 2, 0},       {"13999.9", "", false, 13, 0},
      {"14025.O", "", false, 0, 0},      {"", "", false, 0, 0},
      {"inf", "", false, 0, 0},          {"1e300", "", false, 0, 0},
      {"-14025", "", false, 0, 0},
  };
  for (const BandCase& c : cases) {
    AnalysisWorld world;
    DxSpot spot;
    spot.comment = c.comment;
    const BandModeVerdict verdict = world.analyser->AnalyseBandAndMode(SpotLine(c.frequency), spot);
    SCOPED_TRACE(std::string(c.frequency) + " / " + c.comment);
    EXPECT_EQ(verdict.bandAccepted, c.shown);
    EXPECT_EQ(verdict.modeAccepted, c.shown);
    EXPECT_EQ(spot.band, c.band);
    if (c.shown) {
      EXPECT_EQ(spot.mode, c.mode);
    }
  }
}

TEST(AnalyseBandAndMode, RejectListsDropTheirBandsAndModes) {
  AnalysisWorld world;
  world.settings.spotFilter.band[static_cast<std::size_t>(BandFlagIndex('E'))] = false;  // DXREJECT=E
  world.settings.spotFilter.band[static_cast<std::size_t>(BandFlagIndex('S'))] = false;  // and satellites
  world.settings.spotFilter.mode[static_cast<std::size_t>(ModeFlagIndex('C'))] = false;  // MODEREJECT=C
  struct Case {
    const char* frequency;
    bool band, mode;
  } cases[] = {
      {"14200.0", false, true}, {"7010.0", true, false}, {"7100.0", true, true},
      {"145900.0", false, true},  // satellite letter S; mode N is never rejected
      {"5760100.0", true, true}, {"50100.0", true, true},
      {"5357.0", true, true}, {"146520.0", true, true},
  };
  for (const Case& c : cases) {
    DxSpot spot;
    const BandModeVerdict verdict = world.analyser->AnalyseBandAndMode(SpotLine(c.frequency), spot);
    SCOPED_TRACE(c.frequency);
    EXPECT_EQ(verdict.bandAccepted, c.band);
    EXPECT_EQ(verdict.modeAccepted, c.mode);
  }
  world.settings.spotFilter.band[static_cast<std::size_t>(BandFlagIndex('O'))] = false;  // DXREJECT=O
  world.settings.spotFilter.band[static_cast<std::size_t>(BandFlagIndex('K'))] = false;  // DXREJECT=K
  for (const char* frequency : {"5357.0", "146520.0", "144300.0"}) {
    DxSpot spot;
    EXPECT_FALSE(world.analyser->AnalyseBandAndMode(SpotLine(frequency), spot).bandAccepted) << frequency;
  }
  DxSpot other;
  EXPECT_TRUE(world.analyser->AnalyseBandAndMode(SpotLine("3550.0"), other).bandAccepted);  // B keeps its meaning
}

TEST(AnalyseBandAndMode, FrequencyAfterASpottersColonInTheFrequencyColumns) {
  AnalysisWorld world;
  struct Case {
    const char* line;
    double band;
  } cases[] = {
      {"DX de KB2URI-21: 14086.6  KA6BIM       RTTY", 14},
      {"DX de DL/G1TLH-15:14025.0 VP8LP        CQ", 14},
      {"DX de ON4KST/LX-#:7025.0  LX1ABC", 7},
      {"DX de KB2URI-21:144300.0  KA6BIM", 144},
  };
  for (const Case& c : cases) {
    DxSpot spot;
    const BandModeVerdict verdict = world.analyser->AnalyseBandAndMode(PadRight(c.line, kLineColumns), spot);
    EXPECT_TRUE(verdict.bandAccepted) << c.line;
    EXPECT_EQ(spot.band, c.band) << c.line;
  }
}

TEST(BandPlan, EveryHigherRangeHasItsWordAndTheSharedLetter) {
  struct Case {
    uint16_t band;
    char letter;
    const char* word;
  } cases[] = {{2300, 'N', "2G3"}, {2449, 'N', "2G3"}, {3400, 'N', "3G4"}, {5760, 'N', "5G6"},
               {10450, 'N', "10G"}, {24048, 'N', "24G"}, {1240, 'M', "1G2"}, {449, 'L', "432"},
               {28, 'I', "28"}, {29, 'I', "28"}, {53, 'J', "50"}, {145, 'S', "SAT"}, {5, 'O', "5"}};
  for (const Case& c : cases) {
    const std::optional<BandInfo> info = FindBandInfo(c.band);
    ASSERT_TRUE(info) << c.band;
    EXPECT_EQ(info->letter, c.letter) << c.band;
    EXPECT_EQ(info->word, c.word) << c.band;
  }
  EXPECT_FALSE(FindBandInfo(5)->slot);  // 60 m has no DXCC.DAT slot, as 2 m has none
  for (uint16_t none : {0, 2, 4, 6, 54, 70, 146, 220, 450, 902, 1300, 2450, 3475, 10500, 24250}) {
    EXPECT_FALSE(FindBandInfo(none)) << none;
  }
}

TEST(BandPlan, InBandTableAtEveryEdge) {
  for (const BandEdges& range : BandTable) {
    for (const double khz : {range.lowerKhz - 0.1, range.lowerKhz, (range.lowerKhz + range.upperKhz) / 2,
                             range.upperKhz, range.upperKhz + 0.1}) {
      const bool inside = std::any_of(BandTable.begin(), BandTable.end(),
                                      [khz](const BandEdges& e) { return e.lowerKhz <= khz && khz <= e.upperKhz; });
      EXPECT_EQ(InBandTable(khz), inside) << khz;
    }
  }
  EXPECT_FALSE(InBandTable(0));
  EXPECT_FALSE(InBandTable(1e12));
}

// A frequency field is read as the general decimal parse reads it, to the last bit of the double,
// whatever blanks, signs, points and exponents it holds; what is no number reads as 0.
TEST(BandPlan, FrequencyFieldsReadAsTheDecimalsTheyAre) {
  const struct {
    const char* field;
    double khz;
  } fixed[] = {{"  14025.0", 14025.0}, {"+7010.5", 7010.5}, {" 5.", 5.0},    {".5", 0.5},       {"1 4 0 2 5", 14025.0},
               {"1e3", 1000.0},       {"-5", -5.0},        {"++5", 0.0},    {"5+", 0.0},       {".", 0.0},
               {"", 0.0},             {"+", 0.0},          {"1.2.3", 0.0},  {"14025,0", 0.0},  {"inf", 0.0},
               {"10368100.0", 10368100.0}, {"0.0000000000000001", 1e-16}, {"1234567890123456789", 1234567890123456789.0}};
  for (const auto& c : fixed) EXPECT_EQ(ParseSpotFrequency(c.field), c.khz) << "\"" << c.field << "\"";
  // Digits, points and blanks at random, against the C library's reading of the same text.
  unsigned seed = 7;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string field, text;
    bool point = false;
    for (unsigned i = 0, length = 1 + next(18); i < length; ++i) {
      const unsigned pick = next(14);
      const char c = pick < 10 ? static_cast<char>('0' + pick) : pick < 12 ? ' ' : '.';
      if (c == '.' && point) continue;
      point = point || c == '.';
      field += c;
      if (c != ' ') text += c;
    }
    if (text.find_first_of("0123456789") == std::string::npos) continue;
    ASSERT_EQ(ParseSpotFrequency(field), std::strtod(text.c_str(), nullptr)) << "\"" << field << "\"";
  }
}

}  // namespace
}  // namespace korval
