#include "spots/line_recogniser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "spots/accept_all_analysis.h"
#include "spots/log_files.h"
#include "spots/recording_targets.h"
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

TEST_F(RecogniserTest, FullTestAtSeventyFiveCharactersAbandonsBadColumns) {
  struct Case {
    std::size_t column;
    char value;
    bool shown;
  };
  const Case cases[] = {
      {75, 'z', false}, {71, '3', false}, {71, '2', true}, {39, 'x', false}, {26, 'x', false}, {23, ' ', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " = '" << c.value << "'");
    targets.dxLines.clear();
    std::string line = kFullSpot;
    line[c.column - 1] = c.value;
    Feed(line);
    EXPECT_EQ(R().Kind(), LineKind::None);  // decided either way on the 75th character
    EXPECT_EQ(R().RawLine(), "");
    Feed("\a\a\r");
    EXPECT_EQ(targets.dxLines.size(), c.shown ? 1u : 0u);
  }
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
    Feed(line + "\r");
    EXPECT_EQ(R().Layout(), SpotLayout::Undecided);
    EXPECT_THAT(targets.dxLines, IsEmpty());
    Feed(std::string(30, ' '));  // reaches 75 characters: given up
    EXPECT_EQ(R().Kind(), LineKind::None);
  }
}

TEST_F(RecogniserTest, CutOffSpotSwallowsTheNextLineAndIsAbandoned) {
  const std::string next = "DX de W3LPL-#:   18087.0  DL8NBM       CW  5 dB 20 WPM CQ             1333Z";
  const std::string after = "DX de G0LUJ-#:   10116.0  YO4NF        CW  3 dB 32 WPM CQ             1333Z";
  Feed("DX de K1TTT:  14025 JA1ABC cq\r" + next + "\a\a\r" + after + "\a\a\r");
  EXPECT_THAT(Shown(), ElementsAre(Padded(after)));
}

TEST_F(RecogniserTest, ColourCodesWithinThirtyCharactersAreRemoved) {
  const std::string clean = "DX de SQ5AM:      7170.5  E79Q                                        1117Z";
  Feed("DX de SQ5AM:\x1b[0m      7170.5  E79Q                                        1117Z\a\a\r");
  Feed("DX de SQ5AM:\a\x1bG0      7170.5  E79R                                        1117Z\a\a\r");
  std::string second = clean;
  second.replace(26, 4, "E79R");
  EXPECT_THAT(Shown(), ElementsAre(Padded(clean), Padded(second)));

  // Past the 30th character nothing is removed any more: the columns stay shifted.
  targets.dxLines.clear();
  Feed("DX de SQ5AM:      7170.5  E79Q\x1b[0m                                        1117Z\a\a\r");
  EXPECT_THAT(targets.dxLines, IsEmpty());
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

TEST_F(RecogniserTest, UserWwvNeedsBellAndCarriageReturn) {
  Feed("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet\r");
  EXPECT_EQ(R().Kind(), LineKind::WwvUser);
  EXPECT_THAT(targets.dxLines, IsEmpty());
  Feed("\a\r");
  ASSERT_THAT(targets.dxLines, SizeIs(1));
  EXPECT_EQ(targets.dxLines[0].kind, LineKind::WwvUser);
  EXPECT_EQ(targets.dxLines[0].line, Padded("WWV de K1ABC <12>:   SFI=93, A=12, K=2, Quiet"));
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
      "PC23^ 1-Mar-2026^00^141^8^2^No Storms^AE5E^AE5E^H15^~\r";
  const std::string announceLines =
      "To ALL de G1TLH: net at 20z\a\r To LOCAL de G1TLH: net at 21z\a\rPC12^G1TLH^*^net at 22z^ ^GB7TLH^0^H99^~\r";
  const std::string talkLine = "N0CALL de G1TLH: hello\r";
  struct Case {
    const char* name;
    bool Settings::*flag;
    std::size_t shownWhenOff;
  };
  for (const Case& c : {Case{"WWV", &Settings::wwvOn, 5}, Case{"ANN", &Settings::annOn, 5},
                        Case{"TALK", &Settings::talkOn, 7}}) {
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
  // Feeds the stream in reads of the given sizes (cycled), as the receive ring hands them out.
  static std::vector<std::string> Dispatch(const std::string& stream, const std::vector<std::size_t>& reads) {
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
      for (uint8_t byte : chunk) recogniser.FeedCharacter(byte);
      at += n;
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < targets.dxLines.size(); ++i) {
      lines.push_back(std::to_string(static_cast<int>(targets.dxLines[i].kind)) + "|" + targets.dxLines[i].line +
                      "|" + targets.logLines[i]);
    }
    return lines;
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
  }
  EXPECT_EQ(Dispatch(stream, {stream.size()}), expected);
}

INSTANTIATE_TEST_SUITE_P(Cluster, FixtureTest,
                         ::testing::Values("spots_full", "spots_compact", "wwv", "announce", "node_frames"));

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
