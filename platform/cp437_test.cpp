/*
 * Checks the code page 437 conversions in both directions: chosen glyphs, the table as a whole,
 * typed characters on their way back, and complete texts as UTF-8.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace korval {
namespace {

TEST(Cp437, DistinctiveGlyphs) {
  const struct {
    uint8_t ch;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},  {0x01, U'☺'}, {0x02, U'☻'}, {0x0E, U'♫'}, {0x0D, U'♪'}, {0x10, U'►'}, {0x11, U'◄'},
      {0x17, U'↨'},  {0x1E, U'▲'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {'A', U'A'},  {0x80, U'Ç'}, {0x9E, U'₧'},
      {0xB0, U'░'},  {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xBC, U'╝'}, {0xDA, U'┌'}, {0xD9, U'┘'},
      {0xDB, U'█'},  {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.ch), c.glyph) << "byte " << int(c.ch);
}

TEST(Cp437, EveryGlyphIsDistinctAndOneCellWide) {
  // wcwidth goes by the current LC_CTYPE, so a UTF-8 locale must be set before the widths of
  // non-ASCII glyphs mean anything.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  // Byte 0 is left out because it shares its blank with 20h and would count as a repeat.
  for (int ch = 1; ch < 256; ++ch) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(ch));
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << ch << " repeats a glyph";
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << "byte " << ch;  // or the columns shift
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, TypedCharactersMapBackButControlSymbolsDoNot) {
  for (int ch = 0x20; ch < 256; ++ch) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch) << "byte " << ch;
  }
  EXPECT_EQ(UnicodeToCp437(U'♪'), std::nullopt);  // would otherwise be 0Dh: Enter
  EXPECT_EQ(UnicodeToCp437(U'☺'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\t'), std::nullopt);
  // β is absent from the table, so this passes only through the look-alikes.
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'😀'), std::nullopt);
}

TEST(Cp437, TextToUtf8) {
  EXPECT_EQ(Cp437ToUtf8("\x01 \xC9\xCD\xBB \x82t\xE9"), "☺ ╔═╗ étΘ");
  // The explicit length keeps the zero byte inside the text; it comes out as a blank.
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "a b");
}

}  // namespace
}  // namespace korval
