/*
 * Checks the reading of a challenge on its own, then the whole answer through a world whose
 * monitor hands out a chosen line. The reader returns at most five numbers; AnswerPassword picks
 * the password characters at those positions, counted from 1, and sends them with a CR, or shows a
 * notice and sends nothing. The fixture turns on echo and capture beforehand, so an answer that
 * reached the monitor or the file would show there.
 */
#include "ui/input/password_challenge.h"

#include <gtest/gtest.h>

#include "config/configuration_file.h"
#include "tests/support/fake_memory.h"
#include "tests/support/scratch_directory.h"
#include "ui/input/input_test_world.h"

namespace korval {
namespace {

using testing::InputWorld;

// A monitor line as the buffer holds it: the text, then character 0 up to column 79.
std::string MonitorLine(std::string text) {
  // Fills or cuts to exactly 79 characters; the reader stops at the first character 0, so the fill
  // ends a list of numbers.
  text.resize(79, '\0');
  return text;
}

struct ChallengeCase {
  const char* name;
  std::string line;
  std::vector<int> want;
};

void PrintTo(const ChallengeCase& c, std::ostream* os) { *os << c.name; }

class ReadChallengeTest : public ::testing::TestWithParam<ChallengeCase> {};

TEST_P(ReadChallengeTest, ReadsThePositions) {
  EXPECT_EQ(ReadChallengePositions(GetParam().line), GetParam().want);
}

// Everything up to the > is dropped, so the digits of DB0XY 1-2 are not read; without a prompt the
// text before the first digit is skipped. At most two digits make a number, so 123 gives 12 and
// then 3. After 68 dashes the 11 characters end in column 79 and the 5 is still read; after 73
// only the first six fit, which leaves the numbers 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadChallengeTest,
    ::testing::Values(
        ChallengeCase{"afterThePrompt", MonitorLine("DB0ABC-5> 12 3 5 17 9"), {12, 3, 5, 17, 9}},
        ChallengeCase{"promptDigitsAreSkipped", MonitorLine("DB0XY 1-2> 4 5 6 7"), {4, 5, 6, 7}},
        ChallengeCase{"withoutPrompt", MonitorLine("Password: 12 3 5 17 9"), {12, 3, 5, 17, 9}},
        ChallengeCase{"fourFollowedByBlanks", MonitorLine("> 12 3 5 17     "), {12, 3, 5, 17}},
        ChallengeCase{"onlyTwo", MonitorLine("> 12 3"), {12, 3}},
        ChallengeCase{"punctuationSeparates", MonitorLine(">(12),(3);<5>=17?9"), {12, 3, 5, 17, 9}},
        ChallengeCase{"atMostFive", MonitorLine("> 1 2 3 4 5 6 7"), {1, 2, 3, 4, 5}},
        ChallengeCase{"twoDigitsAtMost", MonitorLine("> 123 45 6"), {12, 3, 45, 6}},
        ChallengeCase{"aLetterEndsTheReading", MonitorLine("> 12 3 x 5 7"), {12, 3}},
        ChallengeCase{"noNumbers", MonitorLine("*** CONNECTED to node"), {}},
        ChallengeCase{"emptyLine", MonitorLine(""), {}},
        ChallengeCase{"shortLineFromTheMonitor", "> 1 2 3 4", {1, 2, 3, 4}},
        ChallengeCase{"lastNumberInColumn79", std::string(68, '-') + "> 1 2 3 4 5", {1, 2, 3, 4, 5}},
        ChallengeCase{"onlyColumnsUpTo79", std::string(73, '-') + "> 1 2 3 4 5", {1, 2}}),
    [](const ::testing::TestParamInfo<ChallengeCase>& info) { return std::string(info.param.name); });

// ---- AnswerPassword ----

constexpr char kPassword[] = "ABCDEFGHIJKLMNOPQRST";  // 20 characters

struct AnswerPasswordTest : ::testing::Test {
  AnswerPasswordTest() {
    w.settings().password = kPassword;
    w.settings().echoOn = true;
    w.settings().soundOn = true;
    w.capture.running = true;
    w.state().text = "typed";
    w.state().cursorIndex = 6;
    w.line.DrawInputLine();
    // Taken after the line is drawn, since AnswerPassword is expected to leave this very screen
    // behind.
    before = w.ui.cells();
  }
  // The screen while the notice waits for its key or time-out.
  void WatchScreen() {
    w.d().SetTickService([this] { shown = w.ui.cells(); });
  }
  static bool Contains(const CellBuffer& cells, const std::string& text) {
    return ScreenText(cells).find(text) != std::string::npos;
  }
  InputWorld w;
  CellBuffer before{25};
  CellBuffer shown{25};
};

TEST_F(AnswerPasswordTest, AnswersWithTheCharactersAskedForAndNothingElse) {
  // Position 12 is L, 3 is C, 5 is E, 17 is Q and 9 is I: the answer follows the order of the
  // challenge, not that of the password.
  w.monitor.previousLine = MonitorLine("DB0ABC-5> 12 3 5 17 9");
  w.line.AnswerPassword();
  EXPECT_EQ(w.device->Accepted(), "LCEQI\r");
  // The answer goes to the TNC only.
  EXPECT_TRUE(w.monitor.transmitted.empty());
  EXPECT_TRUE(w.monitor.macros.empty());
  EXPECT_EQ(w.capture.file, "");
  EXPECT_EQ(w.capture.writes, 0);
  EXPECT_EQ(w.line.HistoryCount(), 0);
  EXPECT_EQ(w.state().text, "typed") << "the input line is left alone";
  EXPECT_EQ(w.ui.cells(), before);
  EXPECT_FALSE(Contains(w.ui.cells(), "LCEQI"));
  EXPECT_FALSE(Contains(w.ui.fake.console.Presented(), "LCEQI"));
  EXPECT_FALSE(Contains(w.ui.fake.console.Presented(), kPassword));
}

// The node checks the answer letter for letter: a password with small letters is answered in the
// case KORVAL.CFG gives it, blanks taken out as from every line.
TEST_F(AnswerPasswordTest, AMixedCasePasswordFromTheConfigurationIsAnsweredInItsCase) {
  ScratchDirectory dir;
  dir.Write(kConfigurationFileName,
            "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\npassword = Kx7 pQ\n");
  ColourTable colours;
  FakeMemory memory;
  // Replaces the password set by the fixture. Without its blank it reads Kx7pQ, so position 4 is
  // the p and 5 the Q; a kept blank would shift both.
  ReadConfiguration(dir.path(), w.settings(), colours, MessageTable(), memory);
  w.monitor.previousLine = MonitorLine("DB0ABC-5> 1 3 5 2 4");
  w.line.AnswerPassword();
  EXPECT_EQ(w.device->Accepted(), "K7Qxp\r");
}

TEST_F(AnswerPasswordTest, FourNumbersGiveFourCharacters) {
  // 20 is the last position of the 20-character password and still valid; the trailing blanks add
  // no number.
  w.monitor.previousLine = MonitorLine("> 1 20 2 19    ");
  w.line.AnswerPassword();
  EXPECT_EQ(w.device->Accepted(), "ATBS\r");
}

TEST_F(AnswerPasswordTest, IsPacedLikeAMacro) {
  w.settings().charDelay = 30;
  w.monitor.previousLine = MonitorLine("> 1 2 3 4");
  const uint64_t start = w.clock().MonotonicMs();
  w.line.AnswerPassword();
  ASSERT_EQ(w.device->offered.size(), 5u);
  EXPECT_EQ(w.device->offered[4].atMs, start + 4 * 30);
  // Four characters and the CR make five pauses of 30, so the CR goes out at 120 and the call ends
  // at 150.
  EXPECT_EQ(w.clock().MonotonicMs(), start + 5 * 30);
}

struct NoticeCase {
  const char* name;
  std::string line;
  std::string password;
  int message;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class AnswerPasswordNoticeTest : public AnswerPasswordTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(AnswerPasswordNoticeTest, ShowsTheNoticeAndSendsNothing) {
  const NoticeCase& c = GetParam();
  w.settings().password = c.password;
  w.monitor.previousLine = MonitorLine(c.line);
  WatchScreen();
  const uint64_t start = w.clock().MonotonicMs();
  w.line.AnswerPassword();

  EXPECT_TRUE(w.device->offered.empty());
  const std::string& text = w.ui.messages.text[static_cast<std::size_t>(c.message)];
  const int m = static_cast<int>(text.size());
  // The first notice text has 31 characters, so m / 2 is 15 and the frame runs from column 23 to
  // column 57.
  const int left = 38 - m / 2, right = m / 2 + 42;  // columns counted from 1
  EXPECT_EQ(shown.At(11, left - 1).ch, 0xDA);
  EXPECT_EQ(shown.At(13, right - 1).ch, 0xD9);
  EXPECT_EQ(RowText(shown, 12, left + 1, left + m), text);
  EXPECT_EQ(AttrAt(shown, 12, left + 1), testing::TestAttribute(kFile));
  if (!c.password.empty()) {
    EXPECT_FALSE(Contains(shown, c.password));
  }
  // The confirm sound, then the notice stays up to two seconds.
  const std::vector<ToneRecord> confirm = {{1000, 60}, {0, 25}, {1100, 60}, {0, 25}, {1200, 60}};
  EXPECT_EQ(w.ui.fake.speaker.Tones(), confirm);
  // The sound takes 60 + 25 + 60 + 25 + 60 = 230 ms and is over before the wait of 2000 ms begins.
  EXPECT_EQ(w.clock().MonotonicMs(), start + 230 + 2000);
  EXPECT_EQ(w.ui.cells(), before);
  EXPECT_EQ(w.d().screen().WindowTop(), w.InputRow() + 1);
  EXPECT_EQ(w.d().screen().Cursor().column, 5) << "back at the input line's cursor";
}

// Two numbers are below the minimum of four, which gives message 110; position 25 lies beyond the
// 20 characters, which gives 111.
INSTANTIATE_TEST_SUITE_P(
    Failures, AnswerPasswordNoticeTest,
    ::testing::Values(NoticeCase{"onlyTwoNumbers", "> 12 3", kPassword, 110},
                      NoticeCase{"noChallenge", "*** CONNECTED to node", kPassword, 110},
                      NoticeCase{"positionBeyondThePassword", "> 12 3 5 25", kPassword, 111},
                      NoticeCase{"noPasswordSet", "> 1 2 3 4", "", 111},
                      NoticeCase{"noPasswordSetAndNoChallenge", "*** CONNECTED to node", "", 111},
                      NoticeCase{"noPasswordSetAndTooFewNumbers", "> 12 3", "", 111}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// Without a key the call would last 230 + 2000 = 2230 ms; the key at 1000 ends it there.
TEST_F(AnswerPasswordTest, AKeyEndsTheNoticeEarly) {
  w.monitor.previousLine = MonitorLine("> 12 3");
  const uint64_t start = w.clock().MonotonicMs();
  w.console().PushKey(kKeySpace, 1000);  // 230 ms of sound, then 770 ms of the wait
  w.line.AnswerPassword();
  EXPECT_EQ(w.clock().MonotonicMs(), start + 1000);
  EXPECT_EQ(w.console().ScriptedEvents(), 0u) << "the key is consumed";
}

TEST_F(AnswerPasswordTest, PositionZeroSelectsNoCharacter) {
  // The 0 still counts towards the four numbers a challenge needs but adds nothing to the answer,
  // which is three letters and the CR.
  w.monitor.previousLine = MonitorLine("> 0 1 2 3");
  w.line.AnswerPassword();
  EXPECT_EQ(w.device->Accepted(), "ABC\r");
}

}  // namespace
}  // namespace korval
