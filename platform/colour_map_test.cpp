#include "platform/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace korval {
namespace {

struct Resolved {
  int foreground;
  int background;
  bool bold;
  bool blink;
  friend bool operator==(const Resolved&, const Resolved&) = default;
};

// What the terminal will show for an attribute, through the pairs defined at start.
Resolved Show(uint8_t attr, ColourScheme scheme) {
  const CellStyle style = StyleFor(attr, scheme);
  Resolved r{7, 0, style.bold, style.blink};  // pair 0: the terminal's white on black
  for (const ColourPair& p : ColourPairs(scheme)) {
    if (p.pair == style.pair) r = {p.foreground, p.background, style.bold, style.blink};
  }
  return r;
}

TEST(ColourMap, SchemeFromTheTerminal) {
  EXPECT_EQ(SchemeFor({256, 65536}), ColourScheme::Sixteen);
  EXPECT_EQ(SchemeFor({16, 256}), ColourScheme::Sixteen);
  EXPECT_EQ(SchemeFor({8, 64}), ColourScheme::Eight);     // xterm, linux console
  EXPECT_EQ(SchemeFor({16, 64}), ColourScheme::Eight);    // not pairs enough for 16 x 8
  EXPECT_EQ(SchemeFor({0, 0}), ColourScheme::Mono);
  EXPECT_EQ(SchemeFor({-1, -1}), ColourScheme::Mono);    // vt100: no colours at all
}

TEST(ColourMap, PcPaletteOrderToTerminalColours) {
  const int sixteen[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(TerminalColour(pc, ColourScheme::Sixteen), sixteen[pc]) << pc;
    EXPECT_EQ(TerminalColour(pc, ColourScheme::Eight), sixteen[pc] & 7) << pc;
  }
}

TEST(ColourMap, AttributesAsShown) {
  const struct {
    uint8_t attr;
    Resolved sixteen;
    Resolved eight;
  } cases[] = {
      {0x07, {7, 0, false, false}, {7, 0, false, false}},     // light grey on black
      {0x1E, {11, 4, false, false}, {3, 4, true, false}},     // yellow on blue
      {0x4F, {15, 1, false, false}, {7, 1, true, false}},     // white on red
      {0x08, {8, 0, false, false}, {0, 0, true, false}},      // dark grey: the shadow
      {0x70, {0, 7, false, false}, {0, 7, false, false}},     // black on light grey
      {0x36, {3, 6, false, false}, {3, 6, false, false}},     // brown on cyan
      {0x9F, {15, 4, false, true}, {7, 4, true, true}},       // blinking white on blue
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(c.attr, ColourScheme::Sixteen), c.sixteen) << std::hex << int(c.attr);
    EXPECT_EQ(Show(c.attr, ColourScheme::Eight), c.eight) << std::hex << int(c.attr);
  }
}

TEST(ColourMap, PairsFitTheTerminal) {
  const struct {
    ColourScheme scheme;
    int count;
    int limit;  // pairs must be below the terminal's COLOR_PAIRS
  } cases[] = {{ColourScheme::Sixteen, 128, 129}, {ColourScheme::Eight, 63, 64}, {ColourScheme::Mono, 0, 0}};
  for (const auto& c : cases) {
    const auto pairs = ColourPairs(c.scheme);
    EXPECT_EQ(static_cast<int>(pairs.size()), c.count);
    std::set<int> numbers;
    for (const ColourPair& p : pairs) {
      EXPECT_GT(p.pair, 0);
      EXPECT_LT(p.pair, c.limit);
      EXPECT_TRUE(numbers.insert(p.pair).second);
    }
  }
}

TEST(ColourMap, MonochromeRules) {
  const struct {
    uint8_t attr;
    CellStyle style;
  } cases[] = {
      {0x07, {}},
      {0x0F, {0, true, false, false, false, false}},
      {0x70, {0, false, false, true, false, false}},
      {0x01, {0, false, false, false, true, false}},
      {0x00, {0, false, false, false, false, true}},
      {0x87, {0, false, true, false, false, false}},
      {0x1E, {0, true, false, false, false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleFor(c.attr, ColourScheme::Mono), c.style) << std::hex << int(c.attr);
}

}  // namespace
}  // namespace korval
