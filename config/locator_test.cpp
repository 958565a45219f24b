#include "config/locator.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

// The centres worked out by hand. A field is 20 x 10 degrees from 180 W / 90 S, a square 2 x 1
// degrees, a subsquare 5' x 2.5', an extended square 0.5' x 0.25'; the centre is the south-west
// corner plus half the last size.
//   JO40HC:   J = 9, O = 14: 0 E, 50 N; 4, 0: 8 E, 50 N; H = 7, C = 2: + 35', + 5'
//             -> corner 8 35' E, 50 05' N -> centre 8 37.5' E, 50 06.25' N.
//   FN31pr:   F = 5, N = 13: 80 W, 40 N; 3, 1: 74 W, 41 N; P = 15, R = 17: + 75', + 42.5'
//             -> corner 72 45' W, 41 42.5' N -> centre 72 42.5' W, 41 43.75' N.
//   JO62:     0 E, 50 N; 6, 2: 12 E, 52 N -> centre 13 E, 52.5 N.
//   JO62QM15: 12 E, 52 N; Q = 16, M = 12: + 80', + 30'; 1, 5: + 0.5', + 1.25'
//             -> corner 13 20.5' E, 52 31.25' N -> centre 13 20.75' E, 52 31.375' N.
//   AA00:     180 W, 90 S -> centre 179 W, 89.5 S.   RR99XX99: the last cell before 180 E, 90 N.
TEST(ParseLocator, GivesTheCentreAndSizeOfTheSquare) {
  const struct {
    const char* text;
    double latitude, longitude, height, width;
  } cases[] = {
      {"JO40HC", 50 + 6.25 / 60, 8 + 37.5 / 60, 2.5 / 60, 5.0 / 60},
      {"FN31pr", 41 + 43.75 / 60, -(72 + 42.5 / 60), 2.5 / 60, 5.0 / 60},
      {"fn31PR", 41 + 43.75 / 60, -(72 + 42.5 / 60), 2.5 / 60, 5.0 / 60},
      {"JO62", 52.5, 13, 1, 2},
      {"JO62QM15", 52 + 31.375 / 60, 13 + 20.75 / 60, 0.25 / 60, 0.5 / 60},
      {"AA00", -89.5, -179, 1, 2},
      {"RR99XX99", 90 - 0.125 / 60, 180 - 0.25 / 60, 0.25 / 60, 0.5 / 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<LocatorSquare> square = ParseLocator(c.text);
    ASSERT_TRUE(square.has_value());
    EXPECT_NEAR(square->latitude, c.latitude, 1e-9);
    EXPECT_NEAR(square->longitude, c.longitude, 1e-9);
    EXPECT_NEAR(square->height, c.height, 1e-9);
    EXPECT_NEAR(square->width, c.width, 1e-9);
  }
}

TEST(ParseLocator, RefusesWrongLengthsAndCharactersOutOfTheirPlaces) {
  for (const char* text : {"", "JO", "JO4", "JO40H", "JO40HC1", "JO40HC123", "SO40", "JS40", "J040", "JOA0",
                           "JO4A", "JO40YC", "JO40HY", "JO40H1", "JO40HCA1", "JO40HC1A", "JO40 HC", "-O40"}) {
    EXPECT_FALSE(ParseLocator(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace korval
