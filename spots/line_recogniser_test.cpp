#include "spots/line_recogniser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <sstream>

#include "spots/accept_all_analysis.h"
#include "spots/log_files.h"
#include "spots/real_traffic.h"
#include "spots/recording_targets.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char* kMyCall = "N0CALL";
// A spot as CC Cluster sends it: 75 characters, the time ending in column 75.
const std::string kFullSpot = "DX de SJ2W-#:    14060.0  IK2JET       CW  4 dB 21 WPM CQ             1048Z";
// A Compact-layout spot: frequency point in column 24, time in columns 40-44.
const std::string kCompactSpot = "DX de W1AW:       14025.0 JA1ABC       1200Z CQ DX UP 2";

LocalDateTime Date(int year, int month, int day) {
  LocalDateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

std::string Padded(const std::string& text) { return PadRight(text, kLineColumns); }

// Band, status and IOTA results chosen by the test; counts the calls.
class FakeAnalysis : public SpotAnalysis {
 public:
  BandModeVerdict verdict{true, true};
  uint16_t band = 14;
  uint8_t status = kStatusKnown;
  bool shown = true;  // what the run's filters say of every spot
  int bandCalls = 0, prefixCalls = 0, iotaCalls = 0;

  BandModeVerdict AnalyseBandAndMode(const ClusterLine&, DxSpot& spot) override {
    ++bandCalls;
    spot.band = band;
    return verdict;
  }
  void AnalysePrefixAndStatus(DxSpot& spot) override {
    ++prefixCalls;
    spot.status = status;
  }
  void FindIotaReference(DxSpot& spot) override {
    ++iotaCalls;
    spot.status = kStatusIotaNotWorked;
  }
  bool ShownByFilters(const DxSpot&) override { return shown; }
};

// Records the LogLine of every line shown as well.
class CapturingTargets : public RecordingTargets {
 public:
  const LineRecogniser* recogniser = nullptr;
  std::vector<std::string> logLines;
  void ColourDxLine(const DxLineEntry& entry) override {
    RecordingTargets::ColourDxLine(entry);
    logLines.push_back(HasLogLine(entry.kind) ? recogniser->CurrentLogLine() : std::string());
  }
};

class RecogniserTest : public ::testing::Test {
 protected:
  RecogniserTest() {
    settings.myCall = kMyCall;
    settings.wwvOn = settings.annOn = settings.talkOn = true;
    Restart();
  }
  void Feed(std::string_view bytes) {
    for (char c : bytes) R().FeedCharacter(static_cast<uint8_t>(c));
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    for (const RecordedDxLine& line : targets.dxLines) lines.push_back(line.line);
    return lines;
  }

  ScratchDirectory dir;
  Settings settings;
  FakeAnalysis analysis;
  CapturingTargets targets;
  FaultFileStore disk;  // the logs' disk for a test that fills it; outlives the recogniser
  std::unique_ptr<LineRecogniser> recogniser;

  LineRecogniser& R() { return *recogniser; }
  // A fresh recogniser: nothing recognised, no recent lines.
  void Restart() {
    recogniser = std::make_unique<LineRecogniser>(settings, dir.path(), analysis, targets);
    targets.recogniser = recogniser.get();
    recogniser->SetCurrentDate(Date(2026, 3, 1));
  }
};

TEST_F(RecogniserTest, FullSpotIsDispatchedOnItsSeventyFifthCharacter) {
  Feed(kFullSpot.substr(0, 74));
  EXPECT_THAT(targets.dxLines, IsEmpty());
  EXPECT_EQ(R().Kind(), LineKind::SpotUser);

  Feed(kFullSpot.substr(74));
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].line, Padded(kFullSpot));
  EXPECT_EQ(targets.dxLines[0].layout, SpotLayout::Full);
  EXPECT_EQ(R().Kind(), LineKind::None);

  // The rest of the physical line arrives with nothing recognised and goes at the carriage return.
  Feed(" JO01\a\a");
  EXPECT_EQ(R().RawLine(), " JO01\a\a");
  Feed("\r");
  EXPECT_EQ(R().RawLine(), "");
  EXPECT_THAT(targets.dxLines, SizeIs(1));
}

TEST_F(RecogniserTest, SpotBehindOtherTextStillBeginsWithItsPrefix) {
  Feed("dxspider >" + kFullSpot + "\a\a\r");
  EXPECT_THAT(Shown(), ElementsAre(Padded(kFullSpot)));
}

TEST_F(RecogniserTest, FullTestAtSeventyFiveCharactersDecidesOrHandsTheLineToItsShapes) {
  enum Outcome { AtColumn75, AtLineEnd, Abandoned };
  struct Case {
    std::size_t column;
    char value;
    Outcome outcome;
  };
  const Case cases[] = {
      {75, 'z', Abandoned},  // "1048z": not a spot time
      {71, '3', Abandoned},  // hour 30
      {71, '2', AtColumn75},
      {39, 'x', AtLineEnd},  // the comment starts a column early: plainly a spot all the same
      {26, 'x', AtLineEnd},  // read as it stands: callsign "xIK2JET"
      {25, 'x', AtColumn75},  // not a column the Full test looks at
      {23, ' ', AtColumn75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " = '" << c.value << "'");
    targets.dxLines.clear();
    std::string line = kFullSpot;
    line[c.column - 1] = c.value;
    Feed(line);
    EXPECT_EQ(R().Kind(), LineKind::None);  // decided either way on the 75th character
    EXPECT_EQ(R().RawLine(), "");
    EXPECT_EQ(targets.dxLines.size(), c.outcome == AtColumn75 ? 1u : 0u);
    Feed("\a\a\r");
    EXPECT_EQ(targets.dxLines.size(), c.outcome == Abandoned ? 0u : 1u);
    if (c.outcome == AtLineEnd) {
      EXPECT_EQ(targets.dxLines[0].layout, SpotLayout::Shifted);
    }
  }
}

// Shifted spot lines of real nodes: read by the shapes of their fields and shown in the columns of
// the Full layout, with the LogLine those columns give.
TEST_F(RecogniserTest, ShiftedSpotLinesAreReadByTheirShapes) {
  struct Case {
    const char* received;
    const char* shown;
    const char* logged;
  };
  const Case cases[] = {
      // DXSpider with the grid locator on: the time one column early and a locator after it.
      {"DX de XE1TS:      1851.4  XE1RCS                                     0333Z DL80",
       "DX de XE1TS:      1851.4  XE1RCS                                      0333Z",
       "   1851.4  XE1RCS       1-Mar-26 0333Z                                  <XE1TS>"},
      {"DX de W3LPL:     50313.0  PY7ZZ        FN85PR<TEP>HI21NX Tnx QSO     0034Z FN20 HI21",
       "DX de W3LPL:     50313.0  PY7ZZ        FN85PR<TEP>HI21NX Tnx QSO      0034Z",
       "  50313.0  PY7ZZ        1-Mar-26 0034Z FN85PR<TEP>HI21NX Tnx QSO        <W3LPL>"},
      // An 11-character spotter: the frequency right behind the colon (CC Cluster).
      {"DX de EA8/DF4UE-#:21149.0  IT9ATQ/B    CW  9 dB 10 WPM BEACON         1118Z",
       "DX de EA8/DF4UE-#:21149.0 IT9ATQ/B     CW  9 dB 10 WPM BEACON         1118Z",
       "  21149.0  IT9ATQ/B     1-Mar-26 1118Z CW  9 dB 10 WPM BEACON     <EA8/DF4UE-#>"},
      {"DX de IK4VET-1-#: 7039.0  DJ6UX        CW 25 dB 24 WPM CQ             1334Z",
       "DX de IK4VET-1-#: 7039.0  DJ6UX        CW 25 dB 24 WPM CQ             1334Z",
       "   7039.0  DJ6UX        1-Mar-26 1334Z CW 25 dB 24 WPM CQ          <IK4VET-1-#>"},
      // A 12-character spotter that pushes everything one column right.
      {"DX de ON4KST/LX-#:7025.0  LX1ABC        CW 12 dB 22 WPM CQ             1200Z",
       "DX de ON4KST/LX-#:7025.0  LX1ABC       CW 12 dB 22 WPM CQ             1200Z",
       "   7025.0  LX1ABC       1-Mar-26 1200Z CW 12 dB 22 WPM CQ         <ON4KST/LX-#>"},
      // A 10 GHz frequency one character wider, lower-case spotter.
      {"DX de g4abc:   10368100.0  OK1KIR        tnx 59 JO70                    1201Z",
       "DX de g4abc:  10368100.0  OK1KIR       tnx 59 JO70                    1201Z",
       " 10368100  OK1KIR       1-Mar-26 1201Z tnx 59 JO70                      <G4ABC>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    targets.dxLines.clear();
    targets.logLines.clear();
    Feed(std::string(c.received) + "\a\a\r");
    ASSERT_THAT(targets.dxLines, SizeIs(1));
    EXPECT_EQ(targets.dxLines[0].kind, LineKind::SpotUser);
    EXPECT_EQ(targets.dxLines[0].line, Padded(c.shown));
    EXPECT_EQ(targets.logLines[0], c.logged);
    EXPECT_EQ(R().Kind(), LineKind::None);
  }
}

// A DXSpider spot with the grid locator on: the time in columns 70-74, so the Full test fails.
std::string GridSpot(const std::string& head, const std::string& time, const std::string& after) {
  return PadRight(head, 69) + time + after;
}

TEST_F(RecogniserTest, LinesThatAreNotPlainlySpotsStayAbandoned) {
  const std::string head = "DX de XE1TS:      1851.4  XE1RCS       ";
  const std::string cases[] = {
      GridSpot(head, "0333Z", " DL80"),  // the control case: read
      // Two times, or a time in the comment besides the time.
      GridSpot(head + "QRV 2100Z", "0333Z", " DL80"),
      GridSpot(head + "QRV", "0333Z", " 0334Z"),
      // A spotter of 13 characters; a frequency with four decimals; a word after the time.
      GridSpot("DX de ON4KST/LX-22#:7025.0 LX1ABC       CW", "1200Z", ""),
      GridSpot("DX de XE1TS:      1851.4123  XE1RCS", "0333Z", " DL80"),
      GridSpot(head, "0333Z", " hello"),
      // A Compact line whose long spotter shifted it: its time stands before the comment.
      "DX de IK4VET-1-#: 7039.0 DJ6UX        1334Z CW 25 dB 24 WPM CQ via skimmer node",
      // Cut in the middle: no time at all.
      head + "  this spot was cut before its time, it never came",
  };
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    targets.dxLines.clear();
    Feed(line + "\a\a\r");
    EXPECT_EQ(targets.dxLines.size(), &line == &cases[0] ? 1u : 0u);
    EXPECT_EQ(R().Kind(), LineKind::None);
  }
  // A Full-test-passing line of an 11-character spotter whose shapes fail is not shown either
  // (its frequency columns hold the spotter's ":").
  targets.dxLines.clear();
  Feed("DX de EA8/DF4UE-#:21149.0  IT9ATQ/B    CW QRV 2100Z                   1118Z\a\a\r");
  EXPECT_THAT(targets.dxLines, IsEmpty());
}

TEST_F(RecogniserTest, ALineRecognisedBeforeTheLineEndEndsTheShiftedReading) {
  // A spot given up at 75 characters whose rest holds another line: the rest is read as the design
  // reads it, the given-up line is not read by its shapes.
  const std::string cut = GridSpot("DX de XE1TS:      1851.4  XE1RCS", "0333Z", " DL80").substr(0, 75);
  Feed(cut + "To ALL de G1TLH: node restart at 0400Z 1851.4\a\a\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].kind, LineKind::AnnounceAll);
}

TEST_F(RecogniserTest, CompactSpotWaitsForItsCarriageReturn) {
  Feed(kCompactSpot + "\a");
  EXPECT_THAT(targets.dxLines, IsEmpty());
  EXPECT_EQ(R().Layout(), SpotLayout::Compact);
  Feed("\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].line, Padded(kCompactSpot));
  EXPECT_EQ(targets.dxLines[0].layout, SpotLayout::Compact);
  EXPECT_EQ(R().Spot().dxCallsign, "JA1ABC      ");
  EXPECT_EQ(R().Spot().time, "1200Z");
  EXPECT_EQ(R().Spot().comment, PadRight("CQ DX UP 2", kCommentWidth));
  EXPECT_EQ(R().Layout(), SpotLayout::Undecided);
}

TEST_F(RecogniserTest, CompactTestNeedsAllFourColumns) {
  for (std::size_t column : {24u, 26u, 39u, 44u}) {
    SCOPED_TRACE(testing::Message() << "column " << column);
    targets.dxLines.clear();
    std::string line = kCompactSpot;
    line[column - 1] = column == 24 ? '5' : 'x';
    Feed(line);
    EXPECT_EQ(R().Layout(), SpotLayout::Undecided);
    // Its line end ends it; its time before the comment makes its shapes no plain reading.
    Feed("\r");
    EXPECT_THAT(targets.dxLines, IsEmpty());
    EXPECT_EQ(R().Kind(), LineKind::None);
  }
}

TEST_F(RecogniserTest, ColourCodesWithinThirtyCharactersAreRemoved) {
  const std::string clean = "DX de SQ5AM:      7170.5  E79Q                                        1117Z";
  Feed("DX de SQ5AM:\x1b[0m      7170.5  E79Q                                        1117Z\a\a\r");
  Feed("DX de SQ5AM:\a\x1bG0      7170.5  E79R                                        1117Z\a\a\r");
  std::string second = clean;
  second.replace(26, 4, "E79R");
  EXPECT_THAT(Shown(), ElementsAre(Padded(clean), Padded(second)));

  // Past the 30th character nothing is removed any more: the columns stay shifted, the Full test
  // fails, and the line is read by its shapes at its line end.
  targets.dxLines.clear();
  Feed("DX de SQ5AM:      7170.5  E79S\x1b[0m                                        1117Z");
  EXPECT_THAT(targets.dxLines, IsEmpty());
  Feed("\a\a\r");
  std::string third = clean;
  third.replace(26, 4, "E79S");
  EXPECT_THAT(Shown(), ElementsAre(Padded(third)));
}

TEST_F(RecogniserTest, LengthLimitAbandonsAndStartsTheNextLineUndecided) {
  // A Compact spot without its line end grows past 140 characters and is given up.
  Feed(kCompactSpot + std::string(100, '.'));
  EXPECT_EQ(R().Kind(), LineKind::None);
  EXPECT_EQ(R().Layout(), SpotLayout::Undecided);
  Feed(kFullSpot);
  EXPECT_THAT(Shown(), ElementsAre(Padded(kFullSpot)));
}

TEST_F(RecogniserTest, BellBeforeWwvMakesTheBellFormBeforeTheBlankArrives) {
  Feed("\aWWV de");
  EXPECT_EQ(R().Kind(), LineKind::WwvBell);
  // Completed by a carriage return after three commas, without a closing bell.
  Feed(" K1ABC <12>:   SFI=93, A=12\r");
  EXPECT_THAT(targets.dxLines, IsEmpty());
  Feed(", K=2, Quiet\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].kind, LineKind::WwvBell);
  EXPECT_EQ(targets.dxLines[0].line, Padded("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet"));
}

TEST_F(RecogniserTest, UserWwvEndsAtItsLineEndWithOrWithoutBells) {
  Feed("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet");
  EXPECT_EQ(R().Kind(), LineKind::WwvUser);
  EXPECT_THAT(targets.dxLines, IsEmpty());
  Feed("\r");
  Feed("WWV de K1ABC <15>:   SFI=93, A=12, K=2, Quiet\a\a\r");
  EXPECT_THAT(Shown(), ElementsAre(Padded("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet"),
                                   Padded("WWV de K1ABC <15>:   SFI=93, A=12, K=2, Quiet")));
  EXPECT_EQ(targets.dxLines[0].kind, LineKind::WwvUser);
}

// A node's lines for a user with beeps off (unset/beep): no bells anywhere, CR LF line ends.
TEST_F(RecogniserTest, NodeWithBeepsOffLosesNoLine) {
  const std::string stream =
      "To ALL de EA8CEN-9: carnaval de tenerife ea8urt\r\n"
      "DX de SJ2W-#:    14060.0  IK2JET       CW  4 dB 21 WPM CQ             1048Z\r\n"
      "WWV de VE7CC <09>:   SFI=113, A=18, K=2, Minor w/G1 -> No Storms\r\n"
      "DX de SQ5AM:      7170.5  E79Q                                        1117Z\r\n"
      "To LOCAL de N5UXT <1405Z> : rebooting\r\n"
      "N0CALL de G1TLH <1234Z>: are you QRV on 20m tonight?\r\n"
      "DX de IZ1HHT:    21229.0  RA3VLA       TnX Nickolay 73                1118Z\r\n"
      "DX de XE1TS:      1851.4  XE1RCS                                     0333Z DL80\r\n"
      "N0CALL de AI3I-15  1-Mar-2026 0335Z dxspider >\r\n";
  Feed(stream);
  std::vector<LineKind> kinds;
  for (const RecordedDxLine& line : targets.dxLines) kinds.push_back(line.kind);
  EXPECT_THAT(kinds, ElementsAre(LineKind::AnnounceAll, LineKind::SpotUser, LineKind::WwvUser, LineKind::SpotUser,
                                 LineKind::AnnounceLocal, LineKind::TalkToMe, LineKind::SpotUser,
                                 LineKind::SpotUser));
  EXPECT_EQ(targets.dxLines[4].line, Padded("To LOCAL de N5UXT : rebooting"));
  EXPECT_EQ(targets.dxLines[5].line, Padded("G1TLH: are you QRV on 20m tonight?"));
}

TEST_F(RecogniserTest, SpotAfterMidnightCarriesTheNewDate) {
  Feed(kFullSpot + "\a\a\r");
  ASSERT_THAT(targets.logLines, SizeIs(1));
  EXPECT_EQ(targets.logLines[0].substr(23, 9), " 1-Mar-26");
  R().SetCurrentDate(Date(2026, 3, 2));  // the clock refresh of the first minute after midnight
  Feed("DX de SJ2W-#:    14060.0  IK2JET       CW  4 dB 21 WPM CQ             0001Z\a\a\r");
  Feed("DX de XE1TS:      1851.4  XE1RCS                                     0002Z DL80\r");
  ASSERT_THAT(targets.logLines, SizeIs(3));
  EXPECT_EQ(targets.logLines[1].substr(23, 9), " 2-Mar-26");
  EXPECT_EQ(targets.logLines[2].substr(23, 9), " 2-Mar-26");
  EXPECT_EQ(R().Spot().date, " 2-Mar-26");
}

TEST_F(RecogniserTest, WwvHourMarksAreRoundedToTheReportHour) {
  Feed("WWV de K1ABC <17>:   SFI=93, A=12, K=2, Quiet\a\r");
  Feed("WWV de K1ABC <1800>:   SFI=93, A=12, K=2, Quiet\a\r");
  EXPECT_THAT(Shown(), ElementsAre(Padded("WWV de K1ABC <15>:   SFI=93, A=12, K=2, Quiet"),
                                   Padded("WWV de K1ABC <18>:   SFI=93, A=12, K=2, Quiet")));
  EXPECT_EQ(R().Wwv().hour, "18");
}

TEST_F(RecogniserTest, SwitchesDropWholeLineKinds) {
  const std::string wwvLines =
      "WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet\a\r\aWWV de K1ABC <15>: SFI=93, A=12, K=2, Quiet\r"
      "PC23^ 1-Mar-2026^00^141^8^2^No Storms^AE5E^AE5E^H15^~\r"
      "WCY de DK0WCY-2 <20> : K=3 expK=3 A=23 R=88 SFI=113 SA=eru GMF=min Au=no\a\a\r";
  const std::string announceLines =
      "To ALL de G1TLH: net at 20z\a\r To LOCAL de G1TLH: net at 21z\a\rPC12^G1TLH^*^net at 22z^ ^GB7TLH^0^H99^~\r"
      "To Local de N5UXT <1405Z> : rebooting\a\a\rWX de VA3SAE: va3sub\a\a\r";
  const std::string talkLine = "N0CALL de G1TLH: hello\r";
  struct Case {
    const char* name;
    bool Settings::*flag;
    std::size_t shownWhenOff;
  };
  for (const Case& c : {Case{"WWV", &Settings::wwvOn, 7}, Case{"ANN", &Settings::annOn, 6},
                        Case{"TALK", &Settings::talkOn, 10}}) {
    SCOPED_TRACE(c.name);
    settings.wwvOn = settings.annOn = settings.talkOn = true;
    settings.*c.flag = false;
    targets.dxLines.clear();
    Restart();
    Feed(wwvLines + announceLines + talkLine + kFullSpot + "\a\a\r");
    EXPECT_EQ(targets.dxLines.size(), c.shownWhenOff);
    for (const RecordedDxLine& line : targets.dxLines) {
      const bool switchedOff = c.flag == &Settings::wwvOn   ? IsWwvKind(line.kind)
                               : c.flag == &Settings::annOn ? IsAnnounceKind(line.kind)
                                                            : line.kind == LineKind::TalkToMe;
      EXPECT_FALSE(switchedOff) << static_cast<int>(line.kind);
    }
  }
}

TEST_F(RecogniserTest, TalkColonMustArriveWithinEighteenCharactersOfTheCallsign) {
  // The counter passes 18 on the 19th character; a ":" that is that character still counts.
  Feed(std::string("N0CALL de ") + std::string(18, 'A') + ": hi\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].line, Padded(std::string(18, 'A') + ": hi"));

  Feed(std::string("N0CALL de ") + std::string(19, 'B'));
  EXPECT_EQ(R().Kind(), LineKind::None);
  Feed(": hi\r");
  EXPECT_THAT(targets.dxLines, SizeIs(1));

  // The node's prompt is such a line.
  Feed("N0CALL de AI3I-15  1-Mar-2026 0333Z dxspider >\r");
  EXPECT_THAT(targets.dxLines, SizeIs(1));
}

TEST_F(RecogniserTest, TalkLineLosesCallsignAndTimeMark) {
  const std::string talk = "N0CALL de G1TLH <1234Z>: are you QRV?\a";
  Feed("some text " + talk + "\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].kind, LineKind::TalkToMe);
  EXPECT_EQ(targets.dxLines[0].line, Padded("G1TLH: are you QRV?"));
  EXPECT_EQ(targets.dxLines[0].talkLength, static_cast<int>(talk.size()));
  EXPECT_EQ(R().Recent()[1], Padded("G1TLH: are you QRV?"));
}

TEST_F(RecogniserTest, TalkLineMayGrowPastTheLimitOfOtherLines) {
  Feed("N0CALL de G1TLH: " + std::string(200, 'x') + "\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].line, "G1TLH: " + std::string(72, 'x'));

  Feed("N0CALL de G1TLH: " + std::string(240, 'y'));
  EXPECT_EQ(R().Kind(), LineKind::None);  // past 250 characters
  Feed("\r");
  EXPECT_THAT(targets.dxLines, SizeIs(1));

  // Any other kind is given up past 140 characters.
  Feed("To ALL de G1TLH: " + std::string(123, 'z'));
  EXPECT_EQ(R().Kind(), LineKind::AnnounceAll);
  Feed("z");
  EXPECT_EQ(R().Kind(), LineKind::None);
}

TEST_F(RecogniserTest, NodeFrameAndUserLineOfOneSpotAreShownOnce) {
  // Same frequency text, callsign, time, comment and spotter; the user line's spotter in lower
  // case so that only the LogLines agree.
  const std::string user = "DX de w4tg:      14090.1  KH7X         RTTY                           0022Z";
  for (const char* date : {"01-Mar-2026", " 1-Mar-2026"}) {
    SCOPED_TRACE(date);
    const std::string frame = std::string("PC11^14090.1^KH7X^") + date + "^0022Z^RTTY^W4TG^W3LPL-1^H97^~\r";
    for (bool nodeFirst : {true, false}) {
      Restart();
      targets.dxLines.clear();
      Feed(nodeFirst ? frame + user + "\a\a\r" : user + "\a\a\r" + frame);
      ASSERT_THAT(targets.dxLines, SizeIs(1));
      EXPECT_EQ(targets.dxLines[0].kind, nodeFirst ? LineKind::SpotNode : LineKind::SpotUser);
    }
  }
  // On another day the user line is another spot.
  Restart();
  R().SetCurrentDate(Date(2026, 3, 2));
  targets.dxLines.clear();
  Feed("PC11^14090.1^KH7X^01-Mar-2026^0022Z^RTTY^W4TG^W3LPL-1^H97^~\r" + user + "\a\a\r");
  EXPECT_THAT(targets.dxLines, SizeIs(2));
}

TEST_F(RecogniserTest, DuplicateTestLooksBackTwentyLines) {
  auto announce = [](int n) { return "To ALL de G1TLH: bulletin " + std::to_string(n) + "\a\r"; };
  for (int n = 1; n <= 20; ++n) Feed(announce(n));
  Feed(announce(1));  // still entry 20
  EXPECT_THAT(targets.dxLines, SizeIs(20));
  EXPECT_EQ(R().Recent()[1], Padded("To ALL de G1TLH: bulletin 20"));  // a rejected line is not stored
  Feed(announce(21));
  Feed(announce(1));  // dropped out of the twenty
  EXPECT_THAT(targets.dxLines, SizeIs(22));
  EXPECT_EQ(R().Recent()[1], Padded("To ALL de G1TLH: bulletin 1"));
  EXPECT_EQ(R().Recent()[20], Padded("To ALL de G1TLH: bulletin 3"));
}

TEST_F(RecogniserTest, DispatchRunsItsStepsInOrder) {
  settings.soundOn = true;
  targets.saverActive = true;
  Feed(kFullSpot);
  EXPECT_THAT(targets.events, ElementsAre("ColourDxLine", "EndScreenSaver", "ResetIdleTicks", "ScrollDx 6",
                                          "SoundAlarm 1", "PrintSpotLine"));
  EXPECT_EQ(R().Recent()[1], R().CurrentLogLine());
  EXPECT_THAT(targets.printed, ElementsAre(Padded(kFullSpot)));

  // Connected mode leaves the DX window where it is; without SOUND there is no alarm.
  targets.events.clear();
  targets.receiveMode = false;
  settings.soundOn = false;
  Feed(kCompactSpot + "\r");
  EXPECT_THAT(targets.events, ElementsAre("ColourDxLine", "PrintSpotLine"));
}

TEST_F(RecogniserTest, AnalysisDecidesWhatIsShownAndItsStatus) {
  analysis.verdict = {true, false};
  Feed(kFullSpot);
  EXPECT_THAT(targets.dxLines, IsEmpty());
  EXPECT_EQ(analysis.prefixCalls, 0);

  // A rejected spot is not remembered: shown once the filter lets it through.
  analysis.verdict = {true, true};
  analysis.status = kStatusNotWorked;
  settings.soundOn = true;
  Feed(kFullSpot);
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].status, kStatusNotWorked);
  EXPECT_THAT(targets.events, ::testing::Contains("SoundAlarm 3"));
  EXPECT_EQ(R().Spot().status, kStatusKnown);

  // WWV reports and announcements never go through the analysis.
  Feed("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet\a\rTo ALL de G1TLH: net\a\r");
  EXPECT_EQ(analysis.bandCalls, 2);
  EXPECT_THAT(targets.dxLines, SizeIs(3));
  EXPECT_EQ(targets.dxLines[1].status, kStatusKnown);
}

TEST_F(RecogniserTest, IotaSearchOnlyForSpotsBelowSixMetresNotAlreadyAlarmed) {
  struct Case {
    bool iotaOn;
    uint16_t band;
    uint8_t status;
    bool searched;
  };
  const Case cases[] = {
      {true, 14, kStatusKnown, true},        {true, 14, kStatusUnconfirmed, true},
      {true, 14, kStatusNotWorked, false},   {true, 50, kStatusKnown, false},
      {false, 14, kStatusKnown, false},      {true, 29, kStatusMuted, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    settings.iotaOn = c.iotaOn;
    analysis.band = c.band;
    analysis.status = c.status;
    analysis.iotaCalls = 0;
    std::string spot = kFullSpot;
    spot[70 + 2] = static_cast<char>('0' + n++);  // another minute: not a repeat
    Feed(spot);
    EXPECT_EQ(analysis.iotaCalls, c.searched ? 1 : 0);
  }
}

TEST_F(RecogniserTest, LogIsWrittenBeforeTheAlarm) {
  OpenLogFiles(dir.path(), MessageTable{}, true);
  settings.diskOn = true;
  settings.soundOn = true;
  struct Checking : CapturingTargets {
    std::filesystem::path log;
    std::uintmax_t sizeAtAlarm = 0;
    void SoundAlarm(const DxSpot& spot, LineKind kind) override {
      CapturingTargets::SoundAlarm(spot, kind);
      sizeAtAlarm = std::filesystem::file_size(log);
    }
  } checking;
  checking.log = dir.path() / kDxLogName;
  LineRecogniser withDisk(settings, dir.path(), analysis, checking);
  checking.recogniser = &withDisk;
  for (char c : kFullSpot) withDisk.FeedCharacter(static_cast<uint8_t>(c));
  EXPECT_EQ(checking.sizeAtAlarm, kLogRecordSize);
  for (char c : std::string("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet\a\rTo ALL de G1TLH: net\a\r")) {
    withDisk.FeedCharacter(static_cast<uint8_t>(c));
  }
  EXPECT_EQ(std::filesystem::file_size(dir.path() / kWwvLogName), kLogRecordSize);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / kDxLogName), kLogRecordSize);
}

// The disk fills while spots arrive: the spots go on being shown, sounded and printed, the log
// keeps every record written before, shows that it is not written, and takes the next spot
// once there is room again.
TEST_F(RecogniserTest, AFullDiskLeavesTheLogWholeAndLoggingResumesWhenSpaceReturns) {
  recogniser = std::make_unique<LineRecogniser>(settings, dir.path(), analysis, targets, &disk);
  targets.recogniser = recogniser.get();
  recogniser->SetCurrentDate(Date(2026, 3, 1));
  settings.diskOn = true;
  settings.soundOn = true;
  OpenLogFiles(dir.path(), MessageTable{}, true);
  const auto spotAt = [](char minute) {
    std::string spot = kFullSpot;
    spot[72] = minute;  // another minute: not a repeat
    return spot;
  };
  Feed(spotAt('1'));
  const std::string written = dir.Read(kDxLogName);
  ASSERT_EQ(written.size(), kLogRecordSize);
  disk.spaceLeft = static_cast<int64_t>(kLogRecordSize / 2);
  Feed(spotAt('2'));
  EXPECT_TRUE(R().LogNotWritten());
  Feed(spotAt('3'));
  EXPECT_TRUE(R().LogNotWritten());
  EXPECT_THAT(targets.dxLines, SizeIs(3));
  EXPECT_THAT(targets.printed, SizeIs(3));
  EXPECT_EQ(dir.Read(kDxLogName), written);
  disk.spaceLeft = -1;
  R().LookAtLogsBeforeNextWrite();
  Feed(spotAt('2'));  // the spot that was not logged is no repeat of a logged one
  EXPECT_FALSE(R().LogNotWritten());
  const std::string now = dir.Read(kDxLogName);
  ASSERT_EQ(now.size(), 2 * kLogRecordSize);
  EXPECT_EQ(now.substr(0, kLogRecordSize), written);
  EXPECT_THAT(targets.dxLines, SizeIs(4));
}

TEST_F(RecogniserTest, LineWhoseLogCannotBeOpenedIsNotLoggedButStillSoundsAndPrints) {
  settings.diskOn = true;  // and no DXINFO.DAT in the directory
  settings.soundOn = true;
  analysis.status = kStatusNotWorked;
  Feed(kFullSpot);
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_THAT(targets.events, ::testing::Contains("SoundAlarm 3"));
  EXPECT_THAT(targets.printed, SizeIs(1));
  EXPECT_TRUE(R().LogNotWritten());
  EXPECT_EQ(R().Spot().status, kStatusKnown);
  EXPECT_EQ(R().Recent()[1], "") << "an unlogged line is not remembered";
  Feed(kFullSpot);  // so it is shown again
  EXPECT_THAT(targets.dxLines, SizeIs(2));
  OpenLogFiles(dir.path(), MessageTable{}, true);
  std::string next = kFullSpot;
  next[72] = '9';  // another minute
  Feed(next);
  EXPECT_FALSE(R().LogNotWritten()) << "the first record written clears the mark";
  EXPECT_EQ(std::filesystem::file_size(dir.path() / kDxLogName), kLogRecordSize);
}

// A spot the run's filters hide is logged and remembered as ever, but nothing of it reaches the
// screen, the speaker or the printer; talk and WWV lines pass whatever the filters say.
TEST_F(RecogniserTest, AHiddenSpotIsLoggedButNotShownSoundedOrPrinted) {
  OpenLogFiles(dir.path(), MessageTable{}, true);
  settings.diskOn = true;
  settings.soundOn = true;
  targets.saverActive = true;
  analysis.status = kStatusNotWorked;
  analysis.shown = false;
  Feed(kFullSpot);
  EXPECT_THAT(targets.events, IsEmpty());
  EXPECT_TRUE(targets.saverActive) << "nothing to show: the saver goes on";
  EXPECT_EQ(R().LinesFinished(), 1u);
  EXPECT_EQ(R().Spot().status, kStatusKnown);
  const std::string logged = dir.Read(kDxLogName);
  ASSERT_EQ(logged.size(), kLogRecordSize);
  EXPECT_NE(logged.find("IK2JET"), std::string::npos);
  // Remembered: the repeat is dropped as a repeat, shown or not.
  analysis.shown = true;
  Feed(kFullSpot);
  EXPECT_THAT(targets.dxLines, IsEmpty());
  EXPECT_EQ(dir.Read(kDxLogName), logged);

  analysis.shown = false;
  Feed("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet\a\r");
  Feed(std::string(kMyCall) + " de DL1ABC: hello\r");
  ASSERT_THAT(targets.dxLines, SizeIs(2));
  EXPECT_EQ(targets.dxLines[1].kind, LineKind::TalkToMe);
  EXPECT_EQ(targets.alarms, 2) << "the WWV line's (known) and the talk's";
}

TEST(AcceptAllAnalysisTest, AcceptsEveryBandAndModeAndKeepsTheStatusKnown) {
  AcceptAllAnalysis analysis;
  DxSpot spot;
  const BandModeVerdict verdict = analysis.AnalyseBandAndMode(Padded(kFullSpot), spot);
  EXPECT_TRUE(verdict.bandAccepted);
  EXPECT_TRUE(verdict.modeAccepted);
  spot.status = kStatusNotWorked;  // left over from an earlier stage
  analysis.AnalysePrefixAndStatus(spot);
  analysis.FindIotaReference(spot);
  EXPECT_EQ(spot.status, kStatusKnown);
}

// Feeds the stream in reads of the given sizes (cycled), as the receive ring hands them out: a
// byte at a time, or each read in runs as the receive loop hands them over without the monitor.
// The lines recognised and finished go to `counts` when given.
std::vector<std::string> Dispatch(const std::string& stream, const std::vector<std::size_t>& reads,
                                  bool inRuns = false, std::pair<uint64_t, uint64_t>* counts = nullptr) {
  Settings settings;
  settings.myCall = kMyCall;
  settings.wwvOn = settings.annOn = settings.talkOn = true;
  AcceptAllAnalysis analysis;
  CapturingTargets targets;
  ScratchDirectory dir;
  LineRecogniser recogniser(settings, dir.path(), analysis, targets);
  targets.recogniser = &recogniser;
  recogniser.SetCurrentDate(Date(2026, 3, 1));
  std::size_t at = 0, read = 0;
  std::vector<uint8_t> chunk;
  while (at < stream.size()) {
    const std::size_t n = std::min(reads[read++ % reads.size()], stream.size() - at);
    chunk.assign(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
    if (inRuns) {
      for (std::span<const uint8_t> rest(chunk); !rest.empty();) {
        const std::size_t linesBefore = targets.dxLines.size();
        const std::size_t taken = recogniser.FeedCharacters(rest);
        EXPECT_GE(taken, 1u);
        EXPECT_LE(targets.dxLines.size(), linesBefore + 1) << "a run goes no further than one line's end";
        if (taken < rest.size()) {
          EXPECT_EQ(targets.dxLines.size(), linesBefore + 1) << "a run stops at a line's end";
        }
        rest = rest.subspan(std::min(taken, rest.size()));
      }
    } else {
      for (uint8_t byte : chunk) recogniser.FeedCharacter(byte);
    }
    at += n;
  }
  if (counts != nullptr) *counts = {recogniser.LinesRecognised(), recogniser.LinesFinished()};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < targets.dxLines.size(); ++i) {
    lines.push_back(std::to_string(static_cast<int>(targets.dxLines[i].kind)) + "|" + targets.dxLines[i].line +
                    "|" + targets.logLines[i]);
  }
  return lines;
}

// A short spot line ends at its line end: read by its shapes or dropped alone, and the standard
// spot after it is read whole, wherever the reads split the two.
TEST(ShortSpotLineTest, EndsAtItsLineEndAndTheNextSpotIsReadAtEverySplit) {
  const std::string next = "DX de W3LPL-#:   18087.0  DL8NBM       CW  5 dB 20 WPM CQ             1333Z";
  const std::string nextShown =
      "1|" + Padded(next) + "|  18087.0  DL8NBM       1-Mar-26 1333Z CW  5 dB 20 WPM CQ             <W3LPL-#>";
  struct Case {
    std::string line;
    std::string shown;  // empty: dropped
  };
  const Case cases[] = {
      {"DX de K1TTT:  14025 JA1ABC cq", ""},  // cut before its time
      {"DX de W1AW: 14025.0 JA1ABC 1200Z CQ DX", ""},  // a time before words: Compact or not?
      {"DX de ", ""},
      {"DX de K1TTT: 14025.0 JA1ABC CQ 1200Z",
       "1|" + Padded("DX de K1TTT:     14025.0  JA1ABC       CQ                             1200Z") +
           "|  14025.0  JA1ABC       1-Mar-26 1200Z CQ                               <K1TTT>"},
      {PadRight("DX de G4ABC:      3525.0  ON4UN        cq", 64) + "0800Z",  // 69 columns
       "1|" + Padded("DX de G4ABC:      3525.0  ON4UN        cq                             0800Z") +
           "|   3525.0  ON4UN        1-Mar-26 0800Z cq                               <G4ABC>"},
  };
  for (const Case& c : cases) {
    for (const char* end : {"\r", "\a\a\r", "\r\n", "\n"}) {
      const std::string stream = c.line + end + next + "\a\a\r\n";
      SCOPED_TRACE(testing::PrintToString(c.line + end));
      std::vector<std::string> expected;
      if (!c.shown.empty()) expected.push_back(c.shown);
      expected.push_back(nextShown);
      ASSERT_EQ(Dispatch(stream, {stream.size()}), expected);
      for (std::size_t split = 1; split < stream.size(); ++split) {
        EXPECT_EQ(Dispatch(stream, {split, stream.size()}), expected) << "split at " << split;
        EXPECT_EQ(Dispatch(stream, {split, stream.size()}, true), expected) << "in runs, split at " << split;
      }
      EXPECT_EQ(Dispatch(stream, {stream.size()}, true), expected);
    }
  }
}

// The fixture streams: every dispatched line as "kind|ClusterLine|LogLine".
class FixtureTest : public ::testing::TestWithParam<const char*> {
 protected:
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::filesystem::path FixtureDir() {
    const char* source = std::getenv("KORVAL_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "fixtures" / "cluster";
  }
};

TEST_P(FixtureTest, GivesTheExpectedLinesHoweverTheBytesAreSplit) {
  const std::string stream = Read(FixtureDir() / (std::string(GetParam()) + ".cap"));
  ASSERT_FALSE(stream.empty());
  std::vector<std::string> expected;
  std::istringstream expectedText(Read(FixtureDir() / (std::string(GetParam()) + ".expected")));
  for (std::string line; std::getline(expectedText, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty());

  EXPECT_EQ(Dispatch(stream, {1}), expected);
  std::mt19937 random(20260301);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::size_t> reads(16);
    for (std::size_t& n : reads) n = std::uniform_int_distribution<std::size_t>(1, 40)(random);
    EXPECT_EQ(Dispatch(stream, reads), expected) << "round " << round;
    EXPECT_EQ(Dispatch(stream, reads, true), expected) << "in runs, round " << round;
  }
  EXPECT_EQ(Dispatch(stream, {stream.size()}), expected);
  EXPECT_EQ(Dispatch(stream, {stream.size()}, true), expected);
}

INSTANTIATE_TEST_SUITE_P(Cluster, FixtureTest,
                         ::testing::Values("spots_full", "spots_compact", "spots_short", "wwv", "announce", "node_frames"));

// The real lines and variants of their spots that the quick ways of taking a line must leave to
// the byte-by-byte steps: a byte changed in a column a layout test reads, a control character or a
// colour code put in, other text before the spot (a longer raw line). In runs, in reads that keep
// whole lines together or split them anywhere, they give what they give a byte at a time.
TEST(RunsTest, RealTrafficAndItsVariantsGiveInRunsWhatTheyGiveByteByByte) {
  const char* source = std::getenv("KORVAL_SOURCE_DIR");
  const RealTraffic traffic = LoadRealTraffic(source ? source : ".");
  ASSERT_FALSE(traffic.spotLines.empty());
  std::mt19937 random(20261226);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::size_t columns[] = {23, 25, 38, 43, 70, 74};  // 0-based: where the layout tests look
  const std::string bytes = " Z.0129:\a\r\n\x1b";
  const std::string inserts[] = {"\x1b[0m", "\x1bG0", "\a", "\r", "DX de "};
  std::string stream;
  for (int round = 0; round < 12; ++round) {
    for (const std::string& line : traffic.spotLines) {
      std::string variant = line;
      if (variant.rfind("DX de ", 0) == 0) {
        switch (pick(6)) {
          case 0: variant[columns[pick(std::size(columns))] % variant.size()] = bytes[pick(bytes.size())]; break;
          case 4:  // the Compact test's columns as well as the Full test's
            variant.resize(std::max<std::size_t>(variant.size(), 44), ' ');
            variant[23] = '.';
            variant[43] = 'Z';
            break;
          case 1: variant.insert(6 + pick(variant.size() - 5), inserts[pick(std::size(inserts))]); break;
          case 2: variant.insert(0, std::string(1 + pick(80), 'x') + " "); break;
          case 3: variant[6 + pick(variant.size() - 6)] = bytes[pick(bytes.size())]; break;
          default: break;  // as it came
        }
      }
      stream += AsReceived(variant, pick(2) == 0);
    }
    for (const std::string& line : traffic.otherLines) stream += AsReceived(line, pick(2) == 0);
  }
  std::pair<uint64_t, uint64_t> expectedCounts, counts;
  const std::vector<std::string> expected = Dispatch(stream, {1}, false, &expectedCounts);
  ASSERT_GT(expected.size(), traffic.spotLines.size());
  EXPECT_EQ(Dispatch(stream, {stream.size()}, true, &counts), expected);
  EXPECT_EQ(counts, expectedCounts) << "lines recognised and finished";
  for (int round = 0; round < 10; ++round) {
    std::vector<std::size_t> reads(32);
    for (std::size_t& n : reads) n = 1 + pick(round < 5 ? 100 : 400);
    EXPECT_EQ(Dispatch(stream, reads, true, &counts), expected) << "round " << round;
    EXPECT_EQ(counts, expectedCounts) << "round " << round;
  }
}

TEST_F(RecogniserTest, AnyBytesStayWithinTheLimits) {
  settings.diskOn = false;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::vector<std::string> seeds = {"DX de ", "PC11^", "\aWWV de", "PC23^", "To ALL de ", "PC12^",
                                          "To LOCAL de ", "WWV de ", "N0CALL de ", "^", "~", "\a\r", "<", ">"};
  std::size_t longestRaw = 0, longestCluster = 0;
  constexpr std::size_t kBurst = 10 * 1024 * 1024;
  for (std::size_t i = 0; i < kBurst; ++i) {
    const int b = byte(random);
    if (b < 8) {
      Feed(seeds[static_cast<std::size_t>(byte(random)) % seeds.size()]);
    } else {
      R().FeedCharacter(static_cast<uint8_t>(b));
    }
    longestRaw = std::max(longestRaw, R().RawLine().size());
    longestCluster = std::max(longestCluster, R().CurrentClusterLine().size());
  }
  EXPECT_LE(longestRaw, kRawLineTalkLimit);
  EXPECT_LE(longestCluster, kClusterLineMax);
  for (const RecordedDxLine& line : targets.dxLines) EXPECT_EQ(line.line.size(), kLineColumns);

  // Megabytes without a line end, inside a recognised line and outside one.
  for (const std::string& start : {std::string("To ALL de "), std::string("N0CALL de X: "), std::string()}) {
    Feed(start);
    for (int i = 0; i < 4 * 1024 * 1024; ++i) {
      R().FeedCharacter('A');
      ASSERT_LE(R().RawLine().size(), kRawLineTalkLimit);
    }
  }
}

}  // namespace
}  // namespace korval
