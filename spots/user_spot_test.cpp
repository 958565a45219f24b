#include "spots/user_spot.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

LocalDateTime March(int day) {
  LocalDateTime date;
  date.year = 2026;
  date.month = 3;
  date.day = day;
  return date;
}

TEST(UserSpotTest, FullSpotFieldsAndLogLine) {
  const ClusterLine line =
      PadRight("DX de ea4bq:     14025.0  3B8CW        tnx qso 73                     1120Z", kLineColumns);
  DxSpot spot;
  LogLine logLine;
  ParseFullSpot(line, March(1), spot, logLine);
  EXPECT_EQ(spot.spotter, "ea4bq");
  EXPECT_EQ(spot.frequencyText, "  14025.0  ");  // columns 16-26
  EXPECT_EQ(spot.dxCallsign, "3B8CW       ");
  EXPECT_EQ(spot.comment, PadRight("tnx qso 73", kCommentWidth));
  EXPECT_EQ(spot.time, "1120Z");
  EXPECT_EQ(spot.date, " 1-Mar-26");
  // Frequency point in column 8, callsign from 12, date from 24, time 34-38, spotter mark ending in 79.
  EXPECT_EQ(logLine, "  14025.0  3B8CW        1-Mar-26 1120Z tnx qso 73                       <EA4BQ>");
  EXPECT_EQ(logLine[7], '.');
  EXPECT_EQ(logLine.size(), kLogLineMax);
}

TEST(UserSpotTest, CompactSpotKeepsTheSpotterAsReceived) {
  const ClusterLine line = PadRight("DX de k1ttt:       7003.5 VP2MDX       1201Z qsx 7005", kLineColumns);
  DxSpot spot;
  LogLine logLine;
  ParseCompactSpot(line, March(12), spot, logLine);
  EXPECT_EQ(spot.dxCallsign, "VP2MDX      ");
  EXPECT_EQ(spot.time, "1201Z");
  EXPECT_EQ(spot.comment, PadRight("qsx 7005", kCommentWidth));
  EXPECT_EQ(logLine, "   7003.5  VP2MDX      12-Mar-26 1201Z qsx 7005                         <k1ttt>");
}

TEST(UserSpotTest, LongSpotterMarkWinsOverTheComment) {
  // Comment in columns 40-70, time in 71-75.
  const ClusterLine line = PadRight(PadRight("DX de W3LPL-12345:14025.0  JA1ABC", 39) +
                                        "1234567890123456789012345678901" + "1200Z",
                                    kLineColumns);
  DxSpot spot;
  LogLine logLine;
  ParseFullSpot(line, March(1), spot, logLine);
  EXPECT_EQ(spot.spotter, "W3LPL-12345");
  EXPECT_EQ(logLine.substr(39), "123456789012345678901234567<W3LPL-12345>");
}

// Some node programs write no colon after the spotter: it ends at the first blank then, and a
// colon further on belongs to the comment.
TEST(UserSpotTest, SpotterEndsAtItsColonOrWithoutOneAtTheFirstBlank) {
  const struct {
    const char* line;
    const char* spotter;
    const char* mark;
  } cases[] = {
      {"DX de W3LPL      14025.0  JA1ABC       CW 599", "W3LPL", "<W3LPL>"},
      {"DX de w3lpl      14025.0  JA1ABC       QSX: 14030", "w3lpl", "<W3LPL>"},
      {"DX de W3LPL:     14025.0  JA1ABC       QSX: 14030", "W3LPL", "<W3LPL>"},
      {"DX de W3LPL :    14025.0  JA1ABC", "W3LPL ", "<W3LPL >"},  // a blank before the colon stays
      {"DX de  :         14025.0  JA1ABC", " ", "< >"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DxSpot spot;
    LogLine logLine;
    ParseFullSpot(PadRight(c.line, kLineColumns), March(1), spot, logLine);
    EXPECT_EQ(spot.spotter, c.spotter);
    EXPECT_EQ(logLine.substr(79 - std::string(c.mark).size()), c.mark);
  }
}

}  // namespace
}  // namespace korval
