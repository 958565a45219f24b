/*
 * Feeds sample lines through ParseUserWwv, padded to full width and with one fixed date so that
 * the expected strings hold on any day, and checks the report fields and the finished log line.
 */
#include "spots/user_wwv.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

LocalDateTime MarchFirst() {
  LocalDateTime date;
  date.year = 2026;
  date.month = 3;
  date.day = 1;
  return date;
}

struct Parsed {
  WwvReport report;
  LogLine logLine;
};

Parsed Parse(const std::string& text) {
  Parsed parsed;
  ParseUserWwv(PadRight(text, kLineColumns), MarchFirst(), parsed.report, parsed.logLine);
  return parsed;
}

TEST(UserWwvTest, TodaysFormWithoutBlanksAfterTheEqualSigns) {
  const Parsed p = Parse("WWV de N0BBB <12>:   SFI=150, A=8, K=2, No Storms");
  EXPECT_EQ(p.report.logger, "N0BBB");
  EXPECT_EQ(p.report.hour, "12");
  EXPECT_EQ(p.report.sfi, "150");
  EXPECT_EQ(p.report.aIndex, "8");
  EXPECT_EQ(p.report.kIndex, "2");
  // The tenth character is a blank beyond the text sent: the forecast keeps trailing blanks, so
  // only its start is compared.
  EXPECT_EQ(p.report.forecast.substr(0, 10), "No Storms ");
  EXPECT_EQ(p.report.date, " 1-Mar-2026");
  EXPECT_EQ(p.logLine, "  1-Mar-2026  12   150   8   2  No Storms                              <N0BBB>");
  EXPECT_EQ(p.logLine.size(), 78u);
}

TEST(UserWwvTest, OldFormGivesTheSameRecordAsBefore) {
  // The old nodes put one blank after each "=": SFI and A right-aligned, K and the forecast as sent.
  const Parsed p = Parse("WWV de K1ABC <15>:  SFI= 93, A= 12, K= 2, Quiet");
  EXPECT_EQ(p.logLine, "  1-Mar-2026  15    93  12   2  Quiet                                  <K1ABC>");
}

// With no "=" in the line, SFI and the forecast come back empty but K is one blank. The logger's 7
// characters start at offset 71 and end the 78-column line.
TEST(UserWwvTest, MissingFieldsStayBlankAndTheLayoutHolds) {
  const Parsed p = Parse("WWV de K1ABC <15>: no figures today");
  EXPECT_EQ(p.report.sfi, "");
  EXPECT_EQ(p.report.kIndex, " ");
  EXPECT_EQ(p.report.forecast, "");
  EXPECT_EQ(p.logLine.size(), 78u);
  EXPECT_EQ(p.logLine.substr(71), "<K1ABC>");
}

// "DL0ABCDEF-15" has 12 characters, so the cut takes off its "-15".
TEST(UserWwvTest, LoggerIsCutToNineCharacters) {
  const Parsed p = Parse("WWV de DL0ABCDEF-15 <09>:   SFI=113, A=18, K=2, Minor w/G1 -> No Storms");
  EXPECT_EQ(p.report.logger, "DL0ABCDEF");
  EXPECT_EQ(p.report.forecast.substr(0, 23), "Minor w/G1 -> No Storms");
}

}  // namespace
}  // namespace korval
