#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(Ascii, UpperCaseTouchesOnlyTheAsciiLetters) {
  // The CP437 letters (0x81 u-umlaut, 0x84 a-umlaut, 0xA4 n-tilde) and the neighbours of 'a' and
  // 'z' stay as they are, whatever the locale's idea of a letter.
  EXPECT_EQ(AsciiUpper(std::string_view("az`{AZ09 \x81\x84\xA4")), "AZ`{AZ09 \x81\x84\xA4");
  EXPECT_EQ(AsciiUpper('q'), 'Q');
  EXPECT_EQ(AsciiUpper(static_cast<uint8_t>(0xE1)), 0xE1);
  std::string call = "dl1abc/p";
  MakeAsciiUpper(call);
  EXPECT_EQ(call, "DL1ABC/P");
}

TEST(Ascii, TwoDigitsAreTheLastTwoOfAnyNumber) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "00"}, {7, "07"}, {59, "59"}, {99, "99"}, {100, "00"}, {1997, "97"}, {2026, "26"}, {-1, "99"}};
  for (const auto& c : cases) EXPECT_EQ(TwoDigits(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace korval
