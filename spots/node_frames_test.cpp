/*
 * Feeds whole frames to the converters and compares the resulting lines character by character,
 * since the columns of the user line and the log line are what must not shift. The splitter and
 * the date helper are tested first on their own, then spots, WWV reports and announcements.
 * Several tests reuse the same line, spot and log line for a second frame, which also shows that
 * nothing of the first one is left.
 */
#include "spots/node_frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korval {
namespace {

using ::testing::ElementsAre;

// Five carets enclose four fields. In the second frame "hello" has a caret before it but none
// after it, so it counts as missing.
TEST(NodeFramesTest, SplitAtCaretsLeavesMissingFieldsEmpty) {
  EXPECT_THAT(SplitAtCarets("PC12^G1TLH^*^hello^ ^GB7TLH^0^H99^~", 5), ElementsAre("G1TLH", "*", "hello", " "));
  EXPECT_THAT(SplitAtCarets("PC12^G1TLH^*^hello", 5), ElementsAre("G1TLH", "*", "", ""));
  EXPECT_THAT(SplitAtCarets("no carets", 5), ElementsAre("", "", "", ""));
}

TEST(NodeFramesTest, NodeDateIsBlankPaddedToTwoColumns) {
  EXPECT_EQ(NodeDate("01-Mar-2026"), " 1-Mar-2026");
  EXPECT_EQ(NodeDate(" 1-Mar-2026"), " 1-Mar-2026");
  EXPECT_EQ(NodeDate("1-Mar-2026"), " 1-Mar-2026");
  EXPECT_EQ(NodeDate("10-Mar-2026"), "10-Mar-2026");
}

// The frame's "W3LPL-1" stands after the seventh caret and is not read; the spotter is the sixth
// field. The callsign comes back padded to twelve characters, the spotter and comment unpadded.
TEST(NodeFramesTest, SpotFrameBecomesAFullLayoutLineAndItsLogLine) {
  ClusterLine line = "PC11^14090.1^KH7X^01-Mar-2026^0022Z^RTTY^W4TG^W3LPL-1^H97^~";
  DxSpot spot;
  LogLine logLine;
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(line, "DX de W4TG:      14090.1  KH7X         RTTY                           0022Z");
  EXPECT_EQ(line.find("14090.1") + 7, 24u);  // the frequency ends in column 24
  EXPECT_EQ(line.substr(70), "0022Z");        // the time in columns 71-75
  EXPECT_EQ(logLine,
            "  14090.1  KH7X         1-Mar-26 0022Z RTTY                              <W4TG>");
  EXPECT_EQ(logLine.size(), kLogLineMax);
  EXPECT_EQ(spot.spotter, "W4TG");
  EXPECT_EQ(spot.dxCallsign, "KH7X        ");
  EXPECT_EQ(spot.comment, "RTTY");
  EXPECT_EQ(spot.time, "0022Z");
  EXPECT_EQ(spot.date, " 1-Mar-26");
}

// "DX de DL/G1TLH-15:" already takes 18 columns, so the seven of the frequency end in column 25
// instead of 24. One blank follows and the callsign still starts in column 27. With nine
// characters the prefix takes 16, which leaves room for a blank before the frequency.
TEST(NodeFramesTest, LongSpotterPushesTheFrequencyButTheCallsignKeepsColumn27) {
  ClusterLine line = "PC11^14025.0^VP8LP^01-Mar-2026^0040Z^CQ^DL/G1TLH-15^DB0SUE^H20^~";
  DxSpot spot;
  LogLine logLine;
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(line.substr(0, 32), "DX de DL/G1TLH-15:14025.0 VP8LP ");
  EXPECT_EQ(line.substr(70, 5), "0040Z");
  EXPECT_EQ(logLine.substr(0, 11), "  14025.0  ");
  EXPECT_EQ(logLine.substr(38), " CQ                         <DL/G1TLH-15>");
  // A nine-character spotter: the frequency still ends in column 24.
  line = "PC11^14086.6^KA6BIM^01-Mar-2026^0034Z^RTTY^KB2URI-21^K3LR^H97^~";
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(line.substr(0, 33), "DX de KB2URI-21: 14086.6  KA6BIM ");
}

// 10368100.0 has ten characters and loses its decimal in the log line, while the user line keeps
// it. 1296200.0 has nine and stays as sent.
TEST(NodeFramesTest, TenGigahertzIsLoggedAsWholeKilohertz) {
  ClusterLine line = "PC11^10368100.0^OK1KIR^01-Mar-2026^0040Z^JO70^G4ABC^DB0SUE^H20^~";
  DxSpot spot;
  LogLine logLine;
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(logLine.substr(0, 23), " 10368100  OK1KIR      ");
  EXPECT_EQ(line.substr(0, 26), "DX de G4ABC:  10368100.0  ");
  line = "PC11^1296200.0^OK1KIR^01-Mar-2026^0040Z^JO70^G4ABC^DB0SUE^H20^~";  // shorter: as it was
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(logLine.substr(0, 11), "1296200.0  ");
}

// The comment and the spotter mark share the last 40 columns. "<KB2URI-21>" needs 11, so 29 of the
// 31 comment characters remain.
TEST(NodeFramesTest, LongCommentMeetsTheSpotterMarkAndLoses) {
  ClusterLine line = "PC11^7003.5^VP2MDX^01-Mar-2026^1201Z^1234567890123456789012345678901^KB2URI-21^X^H9^~";
  DxSpot spot;
  LogLine logLine;
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(logLine.substr(39), "12345678901234567890123456789<KB2URI-21>");
}

// Only three carets: frequency and callsign are closed, but the date has no caret after it and is
// lost along with time and spotter.
TEST(NodeFramesTest, SpotFrameWithFewCaretsGivesEmptyFields) {
  ClusterLine line = "PC11^7083.7^W1IE^01-Mar-2026~";
  DxSpot spot;
  LogLine logLine;
  ConvertNodeSpot(line, spot, logLine);
  EXPECT_EQ(spot.dxCallsign, "W1IE        ");
  EXPECT_EQ(spot.date, "");
  EXPECT_EQ(spot.time, "");
  EXPECT_EQ(line.substr(0, 11), "DX de :    ");
}

// In the user line SFI and A are padded to three columns, while K follows its blank unpadded.
TEST(NodeFramesTest, WwvFrameBecomesAUserLineAndItsLogLine) {
  ClusterLine line = "PC23^ 1-Mar-2026^03^141^8^3^No Storms -> No Storms^AE5E^AE5E^H15^~";
  WwvReport report;
  LogLine logLine;
  ConvertNodeWwv(line, report, logLine);
  EXPECT_EQ(line, "WWV de AE5E <03> :   SFI=141, A=  8, K= 3, No Storms -> No Storms");
  EXPECT_EQ(logLine, "  1-Mar-2026  03   141   8   3  No Storms -> No Storms                  <AE5E>");
  EXPECT_EQ(logLine.size(), 78u);
  EXPECT_EQ(report.logger, "AE5E");
}

// The fourth field decides: a single blank lets the text through, a star empties the line.
TEST(NodeFramesTest, AnnounceFrameShownOnlyForEveryone) {
  ClusterLine all = "PC12^G1TLH^*^Hello all^ ^GB7TLH^0^H99^~";
  ConvertNodeAnnounce(all);
  EXPECT_EQ(all, "To ALL de G1TLH : Hello all");
  ClusterLine sysop = "PC12^G1TLH^*^sysops only^*^GB7TLH^0^H99^~";
  ConvertNodeAnnounce(sysop);
  EXPECT_EQ(sysop, "");
}

}  // namespace
}  // namespace korval
