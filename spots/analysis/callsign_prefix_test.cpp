#include "spots/analysis/callsign_prefix.h"

#include <gtest/gtest.h>

#include "spots/analysis/analysis_test_world.h"

namespace korval {
namespace {

using testing::DxCall;
using testing::kSmallCountryFile;

TEST(NormaliseCallsign, SuffixRotation) {
  struct Case {
    const char* call;
    const char* normalised;
  } cases[] = {
      {"DL1AB/HB9", "HB9/DL1AB"},  // two letters and a digit after a five-character base
      {"DL1AB/P", "DL1AB/P"},      // a single letter stays
      {"DL1AB/3", "DL1AB/3"},      // so does a digit
      {"DL1AB/A1", "A1/DL1AB"},    // one letter with a digit moves
      {"W1AW/KH6", "KH6/W1AW"},
      {"KH6/W1AW", "KH6/W1AW"},    // "/" at 4 of 8: not in the second half
      {"F/DL1AB", "F/DL1AB"},      // "/" in the first half: never rearranged
      {"G3ABC/M", "G3ABC/M"},
      {"DL1AB", "DL1AB"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> w = NormaliseCallsign(DxCall(c.call));
    ASSERT_TRUE(w) << c.call;
    EXPECT_EQ(*w, c.normalised) << c.call;
  }
  for (const char* none : {"VK2ABC/MM", "N1ABC/AM", "DL0ABC/BCN", "K1A/MM"}) {
    EXPECT_FALSE(NormaliseCallsign(DxCall(none))) << none;
  }
  EXPECT_TRUE(NormaliseCallsign(DxCall("VK2ABC/M")));  // "/M" is mobile, not maritime
}

TEST(SpecialPrefix, ReunionGuantanamoGreece) {
  struct Case {
    const char* call;
    const char* prefix;  // nullptr: the country file decides
  } cases[] = {
      {"FR5ZU/T", "FR/T"}, {"FR5ZU", "FR"},     {"FR5ZU/G", "FR/G"}, {"FR5ZU/J", "FR/J"},
      {"FR5ZU/E", "FR/J"}, {"FR5ZU/B", "FR/J"}, {"FR5ZU/P", "FR"},   {"FR/F6ABC", "FR"},
      {"KG4AB", "KG4"},    {"KG4ABC", "K"},     {"KG4AB/P", "KG4"},  {"KG4ABC/P", "K"},
      {"KG4A", "K"},       {"SV2ABC", "SV"},    {"SV2ABC/A", "SY"},  {"SV2ABC/P", "SV"},
      {"SV", "SV"},        {"SV9ABC", nullptr}, {"SV5ABC", nullptr}, {"SV9ABC/A", nullptr},
      {"DL1ABC", nullptr}, {"F5ABC", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> prefix = SpecialPrefix(c.call);
    if (c.prefix) {
      EXPECT_EQ(prefix.value_or("(none)"), c.prefix) << c.call;
    } else {
      EXPECT_FALSE(prefix) << c.call;
    }
  }
}

TEST(DeriveSpotPrefix, RulesThenTheLongestKnownPrefix) {
  const CountryIndex index(ParseCountryFileText(kSmallCountryFile));
  struct Case {
    const char* call;
    const char* prefix;  // nullptr: none derived
  } cases[] = {
      {"HB0ABC", "HB0"},    // found with three characters
      {"HB9ABC", "HB"},     // "HB9" stands on the Swiss line
      {"M0ABC", "G"},       // with one
      {"DA1AB", "DL"},
      {"SV9ABC", "SV9"},    // Crete comes from the file, not from the Greek rule
      {"DL1AB/HB0", "HB0"}, // the rotated suffix decides
      {"HB9/DL1AB", "HB"},
      {"FR5ZU/T", "FR/T"},
      {"KG4ABC", "K"},
      {"ZZ1ABC", nullptr},  // its prefix line is the file's last line
      {"XX1ABC", nullptr},
      {"DL1AB/MM", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> prefix = DeriveSpotPrefix(DxCall(c.call), index);
    if (c.prefix) {
      EXPECT_EQ(prefix.value_or("(none)"), c.prefix) << c.call;
    } else {
      EXPECT_FALSE(prefix) << c.call << " gave " << prefix.value_or("");
    }
  }
}

}  // namespace
}  // namespace korval
