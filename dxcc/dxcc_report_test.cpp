/*
 * Compares the report's text with expected strings written out by hand, from a single row and
 * heading up to a complete three-page file. Since the expected text does not use the formatting
 * functions, a shifted column or a changed gap shows up as a difference.
 */
#include <gtest/gtest.h>

#include <string>

#include "dxcc/dxcc_report.h"

namespace korval {
namespace {

LocalDateTime Date(int day, int month, int year) {
  LocalDateTime date;
  date.day = day;
  date.month = month;
  date.year = year;
  return date;
}

TEST(DxccReportTest, ListLinePutsTheLettersInTheirGroups) {
  DxccEntry entry = MakeDxccEntry("KG4", "Guantanamo Bay");
  // Fourteen different letters make a swapped or skipped slot visible. They are not real status
  // letters, but the line shows whatever the entry holds.
  for (std::size_t i = 0; i < entry.status.size(); ++i) entry.status[i] = "ABCDEFGHIJKLMN"[i];
  EXPECT_EQ(DxccListLine(entry),
            "KG4   Guantanamo Bay          A  B  C    D  E  F  G    H  I  J  K  L    M  N");
  EXPECT_EQ(DxccListLine(entry).size(), kDxccListLineLength);
}

TEST(DxccReportTest, HeadingCutsTheCallsignAtItsFirstDash) {
  const LocalDateTime date = Date(3, 7, 1998);
  const std::string before(26, ' ');
  const std::string after = "  -  03.07.1998" + std::string(24, ' ');
  // The cut callsign has six characters and gets three blanks in front; the next one fills all
  // nine, and the empty one leaves nine blanks.
  EXPECT_EQ(ReportPageHeading("DL1ABC-2", date, 1), before + "   DL1ABC" + after + "  1");
  EXPECT_EQ(ReportPageHeading("VP2EABCDE", date, 12), before + "VP2EABCDE" + after + " 12");
  EXPECT_EQ(ReportPageHeading("", date, 123), before + "         " + after + "123");
}

TEST(DxccReportTest, MissingPageLengthGivesSixty) {
  EXPECT_EQ(ReportPageLength(0), 60);
  EXPECT_EQ(ReportPageLength(25), 25);
}

TEST(DxccReportTest, SixtyRowsOnPagesOfTwentyFiveByteForByte) {
  DxccTable table;
  for (int i = 1; i <= 60; ++i) {
    // Deleted countries are listed like the others.
    const std::string name = (i == 7 ? "*Gone " : "Land ") + std::to_string(i);
    table.Append(MakeDxccEntry("P" + std::to_string(i), name));
  }
  // Sixty rows at 25 a page give pages of 25, 25 and 10, so the test covers full pages and a short
  // last one.
  ReportHeader header{"DL1ABC-9", "Country", Date(24, 12, 2026), 25};
  const std::string text = DxccReportText(DxccReportLines(table, header, ReportDestination::File));

  std::string expected;
  const std::string columns =
      "Pfx   Country                CW SSB RY 160 80 40 30   20 17 15 12 10    6 SAT\n";
  // Begins with the four blanks before the first group, so it can follow the 20-character name
  // directly.
  const std::string letters = "    -  -  -    -  -  -  -    -  -  -  -  -    -  -\n";
  // Runs on across the pages, as the row numbers must not start again on a new page.
  int row = 0;
  for (int page = 1; page <= 3; ++page) {
    expected += std::string(26, ' ') + "   DL1ABC  -  24.12.2026" + std::string(24, ' ') + "  " +
                std::to_string(page) + "\n";
    expected += "\n" + columns + std::string(77, '=') + "\n";
    for (int n = 0; n < (page < 3 ? 25 : 10); ++n) {
      ++row;
      std::string prefix = "P" + std::to_string(row);
      prefix.resize(4, ' ');
      std::string name = (row == 7 ? "*Gone " : "Land ") + std::to_string(row);
      name.resize(20, ' ');
      expected += prefix + "  " + name + letters;
    }
    expected += "\f\n";
  }
  EXPECT_EQ(text, expected);
}

TEST(DxccReportTest, PrinterGetsABlankInTheEmptyLineAndAnEmptyTableNoPage) {
  DxccTable table;
  ReportHeader header{"DL1ABC", "Country", Date(1, 1, 2000), 60};
  EXPECT_TRUE(DxccReportLines(table, header, ReportDestination::Printer).empty());
  table.Append(MakeDxccEntry("K", "United States"));
  const auto lines = DxccReportLines(table, header, ReportDestination::Printer);
  // Four heading lines, one row and the form feed line; index 1 is the empty line and index 5 the
  // form feed.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[5], "\f");
}

}  // namespace
}  // namespace korval
