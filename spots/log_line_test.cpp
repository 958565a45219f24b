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
