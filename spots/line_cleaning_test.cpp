/*
 * Tests of the in-place cleaning steps for a received line, one step at a time, and of
 * NormaliseLine, which fixes its width. Each case edits a ClusterLine and compares the whole text,
 * so a blank too many or too few fails as surely as a wrong word.
 */
#include "spots/line_cleaning.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(LineCleaningTest, StripControlsRemovesBellsAndLineEndsEverywhere) {
  ClusterLine line = "\aTo ALL de X:\r\n net\a\a\r";
  StripControls(line);
  EXPECT_EQ(line, "To ALL de X: net");
}

TEST(LineCleaningTest, StripAnsiRemovesOnlyTheFirstOfEachCode) {
  ClusterLine line = "DX de K1AA:\x1b[0m\x1bG0 x\x1b[0m\x1bG0\x1b[1m";
  StripAnsi(line);
  EXPECT_EQ(line, "DX de K1AA: x\x1b[0m\x1bG0\x1b[1m");
}

// Eight characters go in both forms: "<1044Z> " with the blank after it, or " <1234Z>" with the
// one before it in a talk line, where the colon follows the mark directly.
TEST(LineCleaningTest, StripTimeMarkRemovesTheMarkAndOneBlank) {
  ClusterLine announce = "To ALL de CT2IDL <1044Z> : TNX qso..";
  StripTimeMark(announce, false);
  EXPECT_EQ(announce, "To ALL de CT2IDL : TNX qso..");
  ClusterLine talk = "G1TLH <1234Z>: are you QRV?";
  StripTimeMark(talk, true);
  EXPECT_EQ(talk, "G1TLH: are you QRV?");
  ClusterLine plain = "G1TLH: no mark";
  StripTimeMark(plain, true);
  EXPECT_EQ(plain, "G1TLH: no mark");
}

// Only the first "<" is looked at, and a colon ahead of it marks it as the sender's text. With two
// marks, <1044Z> goes and <2100z> stays.
TEST(LineCleaningTest, OnlyTheNodesTimeMarkIsRemoved) {
  const struct {
    const char* in;
    bool talk;
    const char* out;
  } cases[] = {
      {"To ALL de CT2IDL <1044z> : TNX", false, "To ALL de CT2IDL : TNX"},
      {"To ALL de DL1ABC: see you <tomorrow> same qrg", false, "To ALL de DL1ABC: see you <tomorrow> same qrg"},
      {"To ALL de DL1ABC: sked <2100z> on 14025", false, "To ALL de DL1ABC: sked <2100z> on 14025"},
      {"To ALL de DL1ABC <1044Z> : sked <2100z> on 14025", false, "To ALL de DL1ABC : sked <2100z> on 14025"},
      {"To ALL de DL1ABC <104Z> : short", false, "To ALL de DL1ABC <104Z> : short"},
      {"To ALL de DL1ABC <1044X> : no zone", false, "To ALL de DL1ABC <1044X> : no zone"},
      {"To ALL de DL1ABC <1044Z", false, "To ALL de DL1ABC <1044Z"},  // cut before its ">"
      {"G1TLH <1234Z>: are you QRV?", true, "G1TLH: are you QRV?"},
      {"G1TLH: a <b> c", true, "G1TLH: a <b> c"},
  };
  for (const auto& c : cases) {
    ClusterLine line = c.in;
    StripTimeMark(line, c.talk);
    EXPECT_EQ(line, c.out) << c.in;
  }
}

// Integer division rounds down: 17 / 3 * 3 = 15. In <2359> the brackets stand 5 apart, more than
// 4, so the minutes are erased first, and 23 then becomes 21.
TEST(LineCleaningTest, NormaliseWwvHourRoundsDownToTheReportHour) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"WWV de K1AB <17>:", "WWV de K1AB <15>:"},
      {"WWV de K1AB <1800>:", "WWV de K1AB <18>:"},
      {"WWV de K1AB <2359>:", "WWV de K1AB <21>:"},
      {"WWV de K1AB <09>:", "WWV de K1AB <09>:"},
      {"WWV de K1AB <00>:", "WWV de K1AB <00>:"},
      {"WWV de K1AB <1x>:", "WWV de K1AB <1x>:"},  // not a number: unchanged
      {"WWV de K1AB: No Storms -> Minor", "WWV de K1AB: No Storms -> Minor"},  // no hour mark
  };
  for (const auto& c : cases) {
    ClusterLine line = c.in;
    NormaliseWwvHour(line);
    EXPECT_EQ(line, c.out) << c.in;
  }
}

TEST(LineCleaningTest, NormaliseLineCutsAGluedSpotAndMakesSeventyNineColumns) {
  // The search for a glued spot starts at the second character, so the line's own "DX de"
  // survives.
  ClusterLine glued = "DX de W3LPL:       3505.0 HC8N         1204Z CQ CQ DX de K2BB:        3507.0 PJ4A";
  NormaliseLine(glued);
  EXPECT_EQ(glued, PadRight("DX de W3LPL:       3505.0 HC8N         1204Z CQ CQ ", kLineColumns));
  ClusterLine longLine(120, 'x');
  NormaliseLine(longLine);
  EXPECT_EQ(longLine, std::string(kLineColumns, 'x'));
  ClusterLine talk = "G1TLH: look at DX de W1AW";  // not only spots lose a glued spot
  NormaliseLine(talk);
  EXPECT_EQ(talk, PadRight("G1TLH: look at ", kLineColumns));
}

}  // namespace
}  // namespace korval
