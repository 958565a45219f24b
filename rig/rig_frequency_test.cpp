/*
 * Pins the rounding on both sides of a half step, and the text for zero and for a frequency beyond
 * 32 bits.
 */
#include "rig/rig_frequency.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(FrequencyKhzText, KilohertzWithOneDecimalRounded) {
  EXPECT_EQ(FrequencyKhzText(14025000), "14025.0");
  EXPECT_EQ(FrequencyKhzText(14025349), "14025.3");
  EXPECT_EQ(FrequencyKhzText(14025350), "14025.4");
  // Rounds to 38000 tenths, so the carry reaches the whole kilohertz.
  EXPECT_EQ(FrequencyKhzText(3799999), "3800.0");
  EXPECT_EQ(FrequencyKhzText(1830000), "1830.0");
  EXPECT_EQ(FrequencyKhzText(10368100000), "10368100.0");
  EXPECT_EQ(FrequencyKhzText(0), "0.0");
}

}  // namespace
}  // namespace korval
