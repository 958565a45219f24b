#include "spots/analysis/mode_decision.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "spots/analysis/analysis_test_world.h"

namespace korval {
namespace {

using testing::AnalysisWorld;
using testing::SpotLine;

// The whole decision as the analysis makes it: comment word, frequency, expected letter.
TEST(DecideMode, CommentWordThenDialWindowThenBoundary) {
  const struct {
    const char* comment;
    const char* frequency;
    char mode;
  } cases[] = {
      // digital words give RTTY, in any case, on every band from 160 to 10 m
      {"FT8 -12 dB", "14025.0", 'R'},   {"ft4", "21200.0", 'R'},        {"PSK31 CQ", "14070.4", 'R'},
      {"PSK63 42 dB CQ", "14071.3", 'R'}, {"bpsk125", "7040.0", 'R'},   {"JT65 -20", "50276.0", 'N'},
      {"JT65", "14076.0", 'R'},         {"jt9 up", "10140.2", 'R'},     {"MSK144", "28145.0", 'R'},
      {"Q65", "7100.0", 'R'},           {"FST4W", "1836.6", 'R'},       {"JS8call", "14078.0", 'R'},
      {"JS8", "7078.0", 'R'},           {"Olivia 8/500", "14106.5", 'R'}, {"FT8", "1840.5", 'R'},
      {"RTTY contest", "3590.0", 'R'},  {"NA-RTTY", "14085.0", 'R'},    {"RTTYCONTEST", "7035.0", 'R'},
      // CW and phone words decide on 80 to 10 m, also inside a dial window
      {"CW 19 dB 23 WPM CQ", "14075.0", 'C'}, {"cw", "14200.0", 'C'},   {"SSB", "14025.0", 'S'},
      {"usb", "7074.5", 'S'},           {"LSB", "3700.0", 'S'},         {"cw", "10120.0", 'C'},
      // words that are no mode words: inside callsigns and other words
      {"CWOPS", "14074.5", 'R'},        {"FT8XYZ", "14025.0", 'C'},     {"SSBCONTEST", "14025.0", 'C'},
      {"K1FT8 qsl", "14200.0", 'S'},    {"PSK", "14025.0", 'C'},        {"USBDX", "14074.5", 'R'},
      // two mode words that disagree leave the frequency to decide; a digital word outranks both
      {"CW SSB", "14025.0", 'C'},       {"CW SSB", "14200.0", 'S'},     {"CW FT8", "14025.0", 'R'},
      // 160 m: RTTY only by a digital word or the FT8 window; a CW or phone word keeps "N"
      {"", "1830.0", 'N'},              {"", "1840.0", 'R'},            {"cw", "1841.0", 'N'},
      {"ssb", "1843.0", 'N'},
      // 30 m stays CW without a word or window
      {"", "10120.0", 'C'},             {"", "10137.5", 'R'},
      // 60 m: word, window, else no mode
      {"", "5357.0", 'R'},              {"", "5360.0", 'R'},            {"", "5360.1", 'N'},
      {"CW", "5354.0", 'C'},            {"USB", "5363.0", 'S'},         {"", "5403.5", 'N'},
      // 6 m and above: no mode distinction whatever the comment says
      {"FT8", "50313.0", 'N'},          {"CW", "144050.0", 'N'},
  };
  for (const auto& c : cases) {
    AnalysisWorld world;
    DxSpot spot;
    spot.comment = c.comment;
    SCOPED_TRACE(std::string(c.comment) + " on " + c.frequency);
    const BandModeVerdict verdict = world.analyser->AnalyseBandAndMode(SpotLine(c.frequency), spot);
    ASSERT_TRUE(verdict.bandAccepted && verdict.modeAccepted);
    EXPECT_EQ(spot.mode, c.mode);
  }
}

// Letters (in either case) and digits make words; every other byte ends one.
TEST(ModeWordOf, EveryByteEitherContinuesAWordOrEndsIt) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool wordCharacter = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const std::string after = std::string("FT8") + c + "x", before = std::string("x") + c + "ssb";
    EXPECT_EQ(ModeWordOf(after), wordCharacter ? ModeWord::None : ModeWord::Digital) << b;
    EXPECT_EQ(ModeWordOf(before), wordCharacter ? ModeWord::None : ModeWord::Phone) << b;
  }
  EXPECT_EQ(ModeWordOf("599 5nn 1 CW"), ModeWord::Cw);
  // A word anywhere in a blank-filled field, however many blanks follow it.
  for (std::size_t at = 0; at + 2 <= kCommentWidth; ++at) {
    for (std::size_t field = at + 2; field <= kCommentWidth + 9; ++field) {
      std::string comment = std::string(at, ' ') + "cw";
      comment.resize(field, ' ');
      ASSERT_EQ(ModeWordOf(comment), ModeWord::Cw) << at << " in " << field;
    }
  }
}

TEST(DecideMode, DialWindowsAtTheirEdges) {
  for (double dial : kDigitalDialsKhz) {
    SCOPED_TRACE(dial);
    // Two windows overlap on 80 m (3573 and 3575): only the outer edges of the pair are edges.
    if (dial != 3575) {
      EXPECT_FALSE(InDigitalWindow(dial - 0.1));
    }
    EXPECT_TRUE(InDigitalWindow(dial));
    EXPECT_TRUE(InDigitalWindow(dial + kDialWindowKhz));
    if (dial != 3573) {
      EXPECT_FALSE(InDigitalWindow(dial + kDialWindowKhz + 0.1));
    }
  }
  // Against every window in turn, in steps of 100 Hz over the HF bands.
  for (double khz = 1800; khz <= 29700; khz += 0.1) {
    const bool inside = std::any_of(kDigitalDialsKhz.begin(), kDigitalDialsKhz.end(),
                                    [khz](double dial) { return dial <= khz && khz <= dial + kDialWindowKhz; });
    ASSERT_EQ(InDigitalWindow(khz), inside) << khz;
  }
  AnalysisWorld world;
  for (const auto& [frequency, mode] : {std::pair{"14073.9", 'C'}, {"14074.0", 'R'}, {"14077.0", 'R'},
                                        {"14077.1", 'C'}, {"7047.4", 'S'}, {"7047.5", 'R'}, {"7050.6", 'S'},
                                        {"28180.0", 'R'}, {"28183.1", 'C'}, {"18103.0", 'R'}, {"18107.1", 'C'}}) {
    DxSpot spot;
    world.analyser->AnalyseBandAndMode(SpotLine(frequency), spot);
    EXPECT_EQ(spot.mode, mode) << frequency;
  }
}

TEST(DecideMode, RttyFilterLettersActOnEveryDigitalSpot) {
  AnalysisWorld world;
  world.settings.spotFilter.mode[static_cast<std::size_t>(ModeFlagIndex('R'))] = false;  // MODEREJECT=R
  for (const auto& [frequency, comment, shown] : {std::tuple{"14074.5", "", false}, {"14025.0", "FT8", false},
                                                  {"7035.0", "PSK31", false}, {"14025.0", "", true},
                                                  {"14074.5", "CW", true}, {"50313.0", "FT8", true}}) {
    DxSpot spot;
    spot.comment = comment;
    EXPECT_EQ(world.analyser->AnalyseBandAndMode(SpotLine(frequency), spot).modeAccepted, shown)
        << comment << " on " << frequency;
  }
}

}  // namespace
}  // namespace korval
