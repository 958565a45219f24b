#include "spots/user_spot.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "spots/real_traffic.h"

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
  ParseFullSpot(line, SpotDateText(March(1)), spot, logLine);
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
  ParseCompactSpot(line, SpotDateText(March(12)), spot, logLine);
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
  ParseFullSpot(line, SpotDateText(March(1)), spot, logLine);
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
    ParseFullSpot(PadRight(c.line, kLineColumns), SpotDateText(March(1)), spot, logLine);
    EXPECT_EQ(spot.spotter, c.spotter);
    EXPECT_EQ(logLine.substr(79 - std::string(c.mark).size()), c.mark);
  }
}

// A spot's fields go into the strings of the spot before: parsed one after another into one spot,
// the real spot lines (and copies with their fields filled to the last column) give what each
// gives parsed alone into a new spot, whatever the date and layout.
TEST(UserSpotTest, FieldsOfTheSpotBeforeLeaveNothingBehind) {
  const char* source = std::getenv("KORVAL_SOURCE_DIR");
  std::vector<std::string> lines;
  for (const std::string& line : LoadRealTraffic(source ? source : ".").spotLines) {
    if (line.rfind("DX de ", 0) != 0) continue;
    lines.push_back(line);
    std::string filled = PadRight(line, kLineColumns);
    // The last column of the callsign, of both layouts' comments and of both layouts' times.
    for (std::size_t at : {37, 43, 69, 74, 75}) filled[at] = 'W';
    lines.push_back(filled);
  }
  ASSERT_GT(lines.size(), 20u);
  DxSpot reused;
  LogLine reusedLog;
  int n = 0;
  for (const std::string& text : lines) {
    const ClusterLine line = PadRight(text.substr(0, kLineColumns), kLineColumns);
    const std::string date = ++n % 2 == 0 ? " 1-Mar-26" : "12-Dec-27";
    for (auto parse : {&ParseFullSpot, &ParseCompactSpot}) {
      SCOPED_TRACE(line);
      DxSpot alone;
      LogLine aloneLog;
      parse(line, date, alone, aloneLog);
      parse(line, date, reused, reusedLog);
      EXPECT_EQ(reused.spotter, alone.spotter);
      EXPECT_EQ(reused.frequencyText, alone.frequencyText);
      EXPECT_EQ(reused.dxCallsign, alone.dxCallsign);
      EXPECT_EQ(reused.comment, alone.comment);
      EXPECT_EQ(reused.time, alone.time);
      EXPECT_EQ(reused.date, alone.date);
      EXPECT_EQ(reusedLog, aloneLog);
    }
  }
}

}  // namespace
}  // namespace korval
