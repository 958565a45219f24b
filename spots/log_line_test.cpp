#include "spots/log_line.h"

#include <gtest/gtest.h>

#include "spots/wwv_report.h"

namespace korval {
namespace {

TEST(LogLineTest, DatesHaveABlankPaddedDay) {
  LocalDateTime date;
  date.year = 2026;
  date.month = 12;
  date.day = 5;
  EXPECT_EQ(SpotDateText(date), " 5-Dec-26");
  EXPECT_EQ(WwvDateText(date), " 5-Dec-2026");
  date.day = 31;
  date.year = 2000;
  date.month = 1;
  EXPECT_EQ(SpotDateText(date), "31-Jan-00");
  // A clock that gives nonsense still gives a date of the record's width.
  const struct {
    int year, month, day;
    const char* text;
  } odd[] = {{2026, 13, 0, " 0-\?\?\?-26"}, {1999, 0, 32, " 0-\?\?\?-99"}, {-1, 2, 10, "10-Feb-99"}};
  for (const auto& c : odd) {
    date.year = c.year;
    date.month = c.month;
    date.day = c.day;
    EXPECT_EQ(SpotDateText(date), c.text);
  }
}

TEST(LogLineTest, TailPutsTheMarkAtItsEndAndTheMarkWins) {
  EXPECT_EQ(LogTail("CQ", "K1AA", 12), "CQ    <K1AA>");
  EXPECT_EQ(LogTail("123456789", "K1AA", 12), "123456<K1AA>");
  EXPECT_EQ(LogTail("", "", 4), "  <>");
  // A mark wider than the tail keeps its end.
  EXPECT_EQ(LogTail("CQ", "ABCDEFG", 5), "DEFG>");
  EXPECT_EQ(LogTail("CQ", "ABC", 4), "ABC>");
  EXPECT_EQ(LogTail("CQ", "ABC", 1), ">");
  EXPECT_EQ(LogTail("CQ", "ABC", 0), "");
}

// The fields at their usual widths and at others (a 10 GHz frequency, a shifted line's, a field
// cut short): the line is the fields one after the other, the tail after them, cut to 79.
TEST(LogLineTest, SpotLineIsItsFieldsInTurnWhateverTheirWidths) {
  const struct {
    const char *frequency, *call, *date, *time;
  } cases[] = {
      {"  14025.0  ", "3B8CW       ", " 1-Mar-26", "1120Z"},
      {" 10368100  ", "3B8CW       ", " 1-Mar-26", "1120Z"},
      {"  14025.0   ", "3B8CW       ", " 1-Mar-26", "1120Z"},
      {"14025", "3B8CW", "1-Mar-26", "112"},
      {"", "", "", ""},
      {"  14025.0  ", "VERYLONGCALL/P", "12-Mar-2026", "1120Z"},
  };
  for (const auto& c : cases) {
    for (const char* comment : {"tnx qso 73", "", "a comment of forty-one characters, no less"}) {
      SCOPED_TRACE(std::string(c.frequency) + "|" + c.call + "|" + c.date + "|" + c.time + "|" + comment);
      const std::string plain = std::string(c.frequency) + c.call + c.date + " " + c.time + " " +
                                LogTail(comment, "EA4BQ", kSpotLogTailWidth);
      for (LogLine line : {std::string("the spot before"), std::string(100, '#')}) {
        BuildSpotLogLine(line, c.frequency, c.call, c.date, c.time, comment, "EA4BQ");
        EXPECT_EQ(line, plain.substr(0, kLogLineMax));
      }
    }
  }
}

TEST(LogLineTest, WwvLineColumns) {
  WwvReport report;
  report.date = " 1-Mar-2026";
  report.hour = "15";
  report.sfi = "93";
  report.aIndex = "5";
  report.kIndex = "1";
  report.forecast = std::string(60, 'f');
  report.logger = "K1ABC";
  const LogLine line = WwvLogLine(report);
  ASSERT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(0, 12), "  1-Mar-2026");  // column 1 blank, date in 2-12
  EXPECT_EQ(line.substr(14, 2), "15");            // hour in 15-16
  EXPECT_EQ(line.substr(19, 3), " 93");           // SFI in 20-22
  EXPECT_EQ(line.substr(23, 3), "  5");           // A in 24-26
  EXPECT_EQ(line[29], '1');                       // K in 30
  EXPECT_EQ(line.substr(32), std::string(39, 'f') + "<K1ABC>");  // 46-column tail from 33
}

}  // namespace
}  // namespace korval
