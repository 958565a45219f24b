/*
 * Pins the index layout, the limits and the file image of the IOTA table. Fixed cases at the block
 * borders catch a changed capacity, and a walk over all references checks that index and text
 * agree in both directions. The table test then covers the starting state and the refusal of
 * images of the wrong size.
 */
#include <gtest/gtest.h>

#include <string>

#include "iota/iota_table.h"

namespace korval {
namespace {

TEST(IotaReference, IndexLayoutAndTexts) {
  struct Case {
    int index;
    const char* text;
  };
  // The borders matter most: 180 ends EU and 181 starts AF, while 0, 1201 and -5 lie outside and
  // give empty text.
  const Case cases[] = {{1, "EU-001"},   {5, "EU-005"},   {180, "EU-180"}, {181, "AF-001"}, {365, "AN-050"},
                        {485, "AS-120"}, {566, "NA-001"}, {816, "OC-001"}, {1100, "OC-285"}, {1101, "SA-001"},
                        {1200, "SA-100"}, {0, ""},        {1201, ""},      {-5, ""}};
  for (const Case& c : cases) EXPECT_EQ(FormatIotaReference(c.index), c.text) << c.index;

  EXPECT_EQ(IotaIndexOf(IotaContinentNumber("OC"), 1), 816);
  EXPECT_EQ(IotaIndexOf(IotaContinentNumber("SA"), 100), 1200);
  EXPECT_EQ(IotaIndexOf(IotaContinentNumber("AF"), 1), 181);
  EXPECT_EQ(IotaIndexOf(IotaContinentNumber("EU"), 181), kNoIotaIndex);  // beyond the capacity
  EXPECT_EQ(IotaIndexOf(IotaContinentNumber("EU"), 0), kNoIotaIndex);
  // An unknown code becomes continent 0, whose capacity of 0 refuses even number 1.
  EXPECT_EQ(IotaIndexOf(IotaContinentNumber("XX"), 1), kNoIotaIndex);
  EXPECT_EQ(IotaContinentNumber("eu"), 0);

  // Every reference number of every continent has its own index, and its text names it.
  int expected = 0;
  for (int continent = 1; continent <= kContinentCount; ++continent) {
    for (int number = 1; number <= IotaCapacity(continent); ++number) {
      // expected runs on across continents, so a gap or overlap between blocks fails at its first
      // index.
      ASSERT_EQ(IotaIndexOf(continent, number), ++expected);
      char text[16];
      std::snprintf(text, sizeof text, "%s-%03d", kContinentCodes[static_cast<std::size_t>(continent) - 1], number);
      ASSERT_EQ(FormatIotaReference(expected), text);
    }
  }
  EXPECT_EQ(expected, kIotaEntryCount);
}

TEST(IotaReference, LimitsFollowTheSettingsWithinTheCapacity) {
  Settings settings;
  // Settings left at their defaults give the full capacity.
  EXPECT_EQ(IotaLimit(settings, 1), 180);
  EXPECT_EQ(IotaLimit(settings, 7), 100);
  settings.iotaLimit[0] = 174;
  EXPECT_EQ(IotaLimit(settings, 1), 174);
  EXPECT_EQ(IotaLimit(settings, 0), 0);
  EXPECT_EQ(IotaCapacity(8), 0);
}

TEST(IotaTableTest, StartsNotWorkedAndTakesOnlyWholeFileImages) {
  IotaTable table;
  EXPECT_EQ(table.Bytes(), std::string(kIotaEntryCount, '-'));
  EXPECT_EQ(table.lastIotaIndex, 1);
  table.SetIotaStatus(1200, 'C');
  EXPECT_EQ(table.Bytes().back(), 'C');
  // One byte short is refused, and the C set above must survive it.
  EXPECT_FALSE(table.SetBytes(std::string(kIotaEntryCount - 1, 'W')));
  EXPECT_EQ(table.IotaStatus(1200), 'C');
  EXPECT_TRUE(table.SetBytes(std::string(kIotaEntryCount, 'W')));
  EXPECT_EQ(table.IotaStatus(1), 'W');
}

}  // namespace
}  // namespace korval
