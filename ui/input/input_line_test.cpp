/*
 * Drives one input line with scripted keys, clicks and a virtual clock, then compares the text,
 * the cursor, the screen cells and the bytes offered to the device. Each test has a world of its
 * own, so history, settings and screen do not carry over. The editing cases go through
 * EditInputLine; the other tests mostly call InputLine's methods directly. ChooseMacro waits for
 * input, so its keys and clicks have to be queued before the call. Cursor indexes count from 1,
 * buffer rows and columns from 0.
 */
#include "ui/input/input_line.h"

#include <gtest/gtest.h>

#include "ui/input/input_test_world.h"

namespace korval {
namespace {

using testing::InputWorld;

std::vector<KeyCode> Chars(std::size_t n, char c = 'a') {
  return std::vector<KeyCode>(n, KeyForCharacter(static_cast<uint8_t>(c)));
}

std::vector<KeyCode> Join(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> keys;
  for (const auto& p : parts) keys.insert(keys.end(), p.begin(), p.end());
  return keys;
}

// A text of n characters that shows where each one is.
std::string Numbered(std::size_t n) {
  // Character i, counted from 0, is the digit i % 10, so Numbered(12) is 012345678901 and a view
  // scrolled one column too far no longer matches.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + i % 10));
  return s;
}

// ---- editing keys ----

struct EditCase {
  const char* name;
  std::string text;
  // The cursor counts from 1 and may stand one past the text, so an empty line has cursor 1; the
  // offset is the number of characters scrolled out on the left.
  int cursor, offset;
  bool insert;
  std::vector<KeyCode> keys;
  std::string wantText;
  int wantCursor, wantOffset;
  // The number of refused keys: each beeps once and leaves text and cursor as they were.
  int wantBeeps;
};

// GoogleTest calls this to print the parameter; without it a failure would show the struct as raw
// bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditInputLineTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditInputLineTest, ChangesTheLineAndRedrawsIt) {
  const EditCase& c = GetParam();
  InputWorld w;
  w.settings().soundOn = false;  // the beep sounds all the same
  // Written directly, so a case can begin at any cursor and offset without typing its way there;
  // DrawInputLine then brings the row in step before the first key.
  w.state() = InputLineState{c.text, c.cursor, c.offset, c.insert};
  w.line.DrawInputLine();
  w.Keys(c.keys);

  const InputLineState& s = w.state();
  EXPECT_EQ(s.text, c.wantText);
  EXPECT_EQ(s.cursorIndex, c.wantCursor);
  EXPECT_EQ(s.offset, c.wantOffset);
  EXPECT_EQ(w.Beeps(), c.wantBeeps);
  // The row shows the visible part of the text, the cursor stands at cursor index - offset.
  std::string visible = s.text.substr(static_cast<std::size_t>(s.offset), 79);
  visible.resize(79, ' ');
  EXPECT_EQ(w.ui.Row(w.InputRow(), 0, 78), visible);
  const CursorState cursor = w.d().screen().Cursor();
  EXPECT_EQ(cursor.row, w.InputRow());
  // For 255 typed characters the cursor is 256 and the offset 177, which gives column 78, the last
  // one of the input row.
  EXPECT_EQ(cursor.column, s.cursorIndex - s.offset - 1);
  EXPECT_TRUE(w.link.IsOpen());
  EXPECT_TRUE(w.device->offered.empty()) << "editing sends nothing";
}

const std::string k100 = Numbered(100);
const std::string k255(255, 'a');
const std::string k247(247, 'a');
const std::string k248(248, 'a');

// A cursor that would leave the view on the right moves the offset to cursor - 79: Ctrl-Right on
// 100 characters gives 101 and 22. Left scrolls by one at the left edge, but Backspace with the
// cursor in column 1 scrolls by two, from offset 22 to 20. A tab needs room for all eight blanks:
// 247 + 8 = 255 fits, 248 + 8 is refused whole. Inside the text it appends them at the end and
// moves the cursor eight on, so 2 becomes 10 although the text is 14 long.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditInputLineTest,
    ::testing::Values(
        EditCase{"type255FillsTheLine", "", 1, 0, false, Chars(255), k255, 256, 177, 0},
        EditCase{"the256thBeeps", "", 1, 0, false, Chars(256), k255, 256, 177, 1},
        EditCase{"fullLineOverwritesAfterLeft", k255, 256, 177, false,
                 Join({{kKeyLeft, kKeyLeft, kKeyLeft}, Chars(3, 'x')}), std::string(252, 'a') + "xxx", 256, 177, 0},
        EditCase{"fullLineInsertBeeps", k255, 256, 177, true, Join({{kKeyLeft}, Chars(1, 'x')}), k255, 255, 177, 1},
        EditCase{"tabWith247Appends8", k247, 248, 169, false, {kKeyTab}, k247 + "        ", 256, 177, 0},
        EditCase{"tabWith248Beeps", k248, 249, 170, false, {kKeyTab}, k248, 249, 170, 1},
        EditCase{"tabInView", "abc", 4, 0, false, {kKeyTab}, "abc        ", 12, 0, 0},
        EditCase{"tabScrollsPastColumn79", Numbered(75), 76, 0, false, {kKeyTab}, Numbered(75) + "        ", 84, 5, 0},
        EditCase{"tabFromInsideAppendsAtEnd", "abcdef", 2, 0, false, {kKeyTab}, "abcdef        ", 10, 0, 0},
        EditCase{"ctrlRightOn100", k100, 1, 0, false, {kKeyCtrlRight}, k100, 101, 22, 0},
        EditCase{"ctrlRightOnShort", "abc", 1, 0, false, {kKeyCtrlRight}, "abc", 4, 0, 0},
        EditCase{"ctrlRightOnEmpty", "", 1, 0, false, {kKeyCtrlRight}, "", 1, 0, 0},
        EditCase{"ctrlLeft", k100, 101, 22, false, {kKeyCtrlLeft}, k100, 1, 0, 0},
        EditCase{"backspaceAtStartBeeps", "abc", 1, 0, false, {kKeyBackspace}, "abc", 1, 0, 1},
        EditCase{"backspaceOnEmptyBeeps", "", 1, 0, false, {kKeyBackspace}, "", 1, 0, 1},
        EditCase{"backspaceInside", "abcd", 3, 0, false, {kKeyBackspace}, "acd", 2, 0, 0},
        EditCase{"backspaceAtEndScrolls", k100, 101, 22, false, {kKeyBackspace}, k100.substr(0, 99), 100, 21, 0},
        EditCase{"backspaceNearLeftEdgeScrollsTwice", k100, 24, 22, false, {kKeyBackspace},
                 k100.substr(0, 22) + k100.substr(23), 23, 20, 0},
        EditCase{"leftAtStart", "abc", 1, 0, false, {kKeyLeft}, "abc", 1, 0, 0},
        EditCase{"leftScrollsAtLeftEdge", k100, 23, 22, false, {kKeyLeft}, k100, 22, 21, 0},
        EditCase{"rightAtEndStays", "abc", 4, 0, false, {kKeyRight}, "abc", 4, 0, 0},
        EditCase{"rightScrollsPastColumn79", k100, 79, 0, false, {kKeyRight}, k100, 80, 1, 0},
        EditCase{"delAtCursor", "abcd", 2, 0, false, {kKeyDel}, "acd", 2, 0, 0},
        EditCase{"delPastEnd", "abcd", 5, 0, false, {kKeyDel}, "abcd", 5, 0, 0},
        EditCase{"overwriteInside", "abcd", 2, 0, false, Chars(2, 'x'), "axxd", 4, 0, 0},
        EditCase{"overwriteRunsOnToAppend", "ab", 2, 0, false, Chars(3, 'x'), "axxx", 5, 0, 0},
        EditCase{"overwriteInColumn79KeepsCursorInView", k100, 79, 0, false, Chars(1, 'x'),
                 k100.substr(0, 78) + "x" + k100.substr(79), 80, 1, 0},
        EditCase{"insertInside", "abc", 2, 0, true, Chars(1, 'X'), "aXbc", 3, 0, 0},
        EditCase{"insertInColumn79Scrolls", k100, 79, 0, true, Chars(1, 'X'),
                 k100.substr(0, 78) + "X" + k100.substr(78), 80, 1, 0},
        EditCase{"appendPast78Scrolls", Numbered(78), 79, 0, false, Chars(1, 'x'), Numbered(78) + "x", 80, 1, 0},
        EditCase{"escIsACharacter", "", 1, 0, false, {kKeyEsc}, "\x1b", 2, 0, 0}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The false result tells the caller that the key is still unhandled, so the line must not have
// touched its text or cursor by then.
TEST(EditInputLine, LeavesOtherKeysToTheCaller) {
  InputWorld w;
  w.Type("abc");
  for (KeyCode key : {kKeyUp, kKeyDown, kKeyHome, kKeyEnd, kKeyPgUp, kKeyF2, kKeyAltP, kKeyAltF1, kKeyAltF10}) {
    EXPECT_FALSE(w.line.EditInputLine(key)) << std::hex << key;
  }
  EXPECT_EQ(w.state().text, "abc");
  EXPECT_EQ(w.state().cursorIndex, 4);
}

TEST(EditInputLine, InsSwitchesModeAndCursorShape) {
  InputWorld w;
  w.line.EditInputLine(kKeyIns);
  EXPECT_TRUE(w.state().insertMode);
  EXPECT_EQ(w.d().screen().CursorShapeNow(), CursorShape::Block);
  w.line.EditInputLine(kKeyIns);
  EXPECT_FALSE(w.state().insertMode);
  EXPECT_EQ(w.d().screen().CursorShapeNow(), CursorShape::Normal);
}

TEST(EditInputLine, EnterSendsTheLineEndsInsertModeAndClearsTheRow) {
  InputWorld w;
  w.line.EditInputLine(kKeyIns);
  w.Type("sh/dx");
  ASSERT_EQ(w.ui.Row(w.InputRow(), 0, 4), "sh/dx");
  w.line.EditInputLine(kKeyEnter);
  EXPECT_EQ(w.device->Accepted(), "sh/dx\r");
  EXPECT_FALSE(w.state().insertMode);
  EXPECT_EQ(w.d().screen().CursorShapeNow(), CursorShape::Normal);
  EXPECT_EQ(w.ui.Row(w.InputRow(), 0, 78), std::string(79, ' '));
  EXPECT_EQ(w.state().text, "");
  EXPECT_EQ(w.state().cursorIndex, 1);
  EXPECT_EQ(w.line.HistoryEntry(1), "sh/dx");
  // The row keeps the INPUT colours.
  EXPECT_EQ(AttrAt(w.ui.cells(), w.InputRow(), 0), testing::TestAttribute(kInput));
  const CursorState cursor = w.d().screen().Cursor();
  EXPECT_EQ(cursor.row, w.InputRow());
  EXPECT_EQ(cursor.column, 0);
}

TEST(DrawInputLine, WritesOnlyCharactersOverTheClearedRow) {
  InputWorld w;
  // Foreign characters and a foreign attribute make any cell that drawing skips show up. Only 79
  // cells are filled, so column 79 still has its default attribute for the last check.
  w.d().screen().PutText(w.InputRow(), 0, std::string(79, '#'), 0x4F);
  w.state() = InputLineState{Numbered(200), 150, 100, false};
  w.line.DrawInputLine();
  EXPECT_EQ(w.ui.Row(w.InputRow(), 0, 78), Numbered(200).substr(100, 79));
  for (int c = 0; c < 79; ++c) ASSERT_EQ(AttrAt(w.ui.cells(), w.InputRow(), c), testing::TestAttribute(kInput)) << c;
  EXPECT_EQ(w.d().screen().Cursor().column, 49);
  // Column 80 is the scroll bar's, not the input line's.
  EXPECT_EQ(AttrAt(w.ui.cells(), w.InputRow(), 79), Cell{}.attr);
}

// ---- history ----

struct HistoryTest : ::testing::Test {
  void SendLines(int n) {
    for (int i = 1; i <= n; ++i) {
      w.state().text = "line " + std::to_string(i);
      w.line.SendInputLine();
    }
  }
  InputWorld w;
};

TEST_F(HistoryTest, KeepsTheTenNewestLines) {
  SendLines(11);
  EXPECT_EQ(w.line.HistoryCount(), 10);
  EXPECT_EQ(w.line.HistoryEntry(1), "line 11");
  EXPECT_EQ(w.line.HistoryEntry(10), "line 2");
}

TEST_F(HistoryTest, PreviousStopsAtTheOldestAndNextEndsOnAnEmptyLine) {
  SendLines(10);
  for (int i = 0; i < 10; ++i) w.line.RecallHistory(HistoryRecall::Previous);
  EXPECT_EQ(w.line.HistoryIndex(), 10);
  EXPECT_EQ(w.state().text, "line 1");
  // The index is at the oldest entry already, so this call must neither wrap to the newest nor run
  // past the count.
  w.line.RecallHistory(HistoryRecall::Previous);
  EXPECT_EQ(w.line.HistoryIndex(), 10);
  EXPECT_EQ(w.state().text, "line 1");

  for (int i = 0; i < 9; ++i) w.line.RecallHistory(HistoryRecall::Next);
  EXPECT_EQ(w.line.HistoryIndex(), 1);
  EXPECT_EQ(w.state().text, "line 10");
  w.line.RecallHistory(HistoryRecall::Next);
  EXPECT_EQ(w.line.HistoryIndex(), 0);
  EXPECT_EQ(w.state().text, "");
  EXPECT_EQ(w.state().cursorIndex, 1);
  EXPECT_EQ(w.ui.Row(w.InputRow(), 0, 78), std::string(79, ' '));
}

TEST_F(HistoryTest, OldestAndNone) {
  SendLines(3);
  // Goes straight to index 3, the current count, not to index 10, whose slot has not been filled
  // yet.
  w.line.RecallHistory(HistoryRecall::Oldest);
  EXPECT_EQ(w.line.HistoryIndex(), 3);
  EXPECT_EQ(w.state().text, "line 1");
  EXPECT_EQ(w.ui.Row(w.InputRow(), 0, 6), "line 1 ");
  EXPECT_EQ(w.state().cursorIndex, 7);
  w.line.RecallHistory(HistoryRecall::None);
  EXPECT_EQ(w.line.HistoryIndex(), 0);
  EXPECT_EQ(w.state().text, "");
}

TEST_F(HistoryTest, ALongLineIsRecalledWithItsEndInView) {
  w.state().text = Numbered(200);
  w.line.SendInputLine();
  w.line.RecallHistory(HistoryRecall::Previous);
  // The cursor stands after the 200th character at index 201; 201 - 79 = 122 puts it in column 78,
  // with characters 123 to 200 in the 78 columns before it.
  EXPECT_EQ(w.state().offset, 122);
  EXPECT_EQ(w.state().cursorIndex, 201);
  EXPECT_EQ(w.ui.Row(w.InputRow(), 0, 78), Numbered(200).substr(122) + " ");
  EXPECT_EQ(w.d().screen().Cursor().column, 78);
}

TEST_F(HistoryTest, AnEmptyLineSendsOnlyCrAndIsNotRecorded) {
  w.settings().echoOn = true;
  SendLines(1);
  w.line.SendInputLine();
  EXPECT_EQ(w.device->Accepted(), "line 1\r\r");
  EXPECT_EQ(w.line.HistoryCount(), 1);
  ASSERT_EQ(w.monitor.transmitted.size(), 2u);
  EXPECT_EQ(w.monitor.transmitted[1], "") << "an empty TX line is echoed";
}

TEST_F(HistoryTest, SendingReturnsToTheUsersOwnLine) {
  SendLines(2);
  w.line.RecallHistory(HistoryRecall::Previous);
  w.line.SendInputLine();
  EXPECT_EQ(w.line.HistoryIndex(), 0);
  EXPECT_EQ(w.line.HistoryEntry(1), "line 2");
  EXPECT_EQ(w.line.HistoryCount(), 3);
}

// ---- sending a line ----

TEST(SendInputLine, PacesEachCharacterButNotTheFinalCr) {
  InputWorld w;
  w.settings().charDelay = 20;
  w.state().text = "abc";
  const uint64_t start = w.clock().MonotonicMs();
  w.line.SendInputLine();
  ASSERT_EQ(w.device->offered.size(), 4u);
  // With a delay of 20 the letters go out at 0, 20 and 40 and the CR at 60; the clock stops there
  // because no pause follows the CR.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(w.device->offered[i].atMs, start + 20 * i) << i;
  EXPECT_EQ(w.device->offered[3].byte, 13);
  EXPECT_EQ(w.clock().MonotonicMs(), start + 60);
}

TEST(SendInputLine, ARefusedByteIsLostNotRetried) {
  InputWorld w;
  w.device->refuse = {1};
  w.state().text = "abc";
  w.line.SendInputLine();
  EXPECT_EQ(w.device->offered.size(), 4u);
  EXPECT_EQ(w.device->Accepted(), "ac\r");
}

TEST(SendInputLine, EchoesOnlyWithEchoOn) {
  InputWorld w;
  w.state().text = "abc";
  w.line.SendInputLine();
  EXPECT_TRUE(w.monitor.transmitted.empty());
  w.settings().echoOn = true;
  w.state().text = "def";
  w.line.SendInputLine();
  EXPECT_EQ(w.monitor.transmitted, std::vector<std::string>{"def"});
}

TEST(SendInputLine, CaptureBreaksTheLineEvery79Characters) {
  InputWorld w;
  w.capture.running = true;
  w.state().text = Numbered(170);
  w.line.SendInputLine();
  EXPECT_EQ(w.capture.file, Numbered(170).substr(0, 79) + "\r\n" + Numbered(170).substr(79, 79) + "\r\n" +
                                Numbered(170).substr(158) + "\r\n");
  w.capture.file.clear();
  w.line.SendInputLine();
  EXPECT_EQ(w.capture.file, "\r\n") << "an empty line is an empty file line";
}

TEST(SendInputLine, AFailedCaptureWriteStopsWriting) {
  InputWorld w;
  w.capture.running = true;
  // The first piece of 79 characters is the one good write. Its CR LF is the second and fails, so
  // the file has no line end and the other 91 characters are not written.
  w.capture.failAfterWrites = 1;
  w.state().text = Numbered(170);
  w.line.SendInputLine();
  EXPECT_FALSE(w.capture.running);
  EXPECT_EQ(w.capture.file, Numbered(79));
  EXPECT_EQ(w.device->Accepted(), Numbered(170) + "\r") << "the line still goes out";
}

// ---- macros ----

TEST(SendMacro, UnconfiguredOrEmptyMacrosSendNothing) {
  InputWorld w;
  w.settings().echoOn = true;
  w.capture.running = true;
  // A lone CR counts as an empty macro. Number 5 has no text, and 0 and 10 lie outside 1 to 9; for
  // none of the four is even a CR offered.
  w.settings().macro[2] = "\r";
  w.line.SendMacro(5);
  w.line.SendMacro(2);
  w.line.SendMacro(0);
  w.line.SendMacro(10);
  EXPECT_TRUE(w.device->offered.empty());
  EXPECT_TRUE(w.monitor.macros.empty());
  EXPECT_EQ(w.capture.file, "");
}

TEST(SendMacro, SendsPacedEchoesAndCaptures) {
  InputWorld w;
  w.settings().charDelay = 10;
  w.settings().echoOn = true;
  w.capture.running = true;
  // Eight bytes: ESC, a blank, five characters and the CR. With a pause of 10 after each one the
  // call takes 80, whereas SendInputLine does not pause after its CR.
  w.settings().macro[3] = "\x1b SH/DX\r";
  // Leaves the input line and hides the cursor, so the checks at the end can tell that SendMacro
  // came back by itself.
  w.d().SelectMainWindow();
  w.d().HideTextCursor();
  const uint64_t start = w.clock().MonotonicMs();
  w.line.SendMacro(3);
  EXPECT_EQ(w.device->Accepted(), "\x1b SH/DX\r");
  EXPECT_EQ(w.clock().MonotonicMs(), start + 8 * 10) << "the CR is followed by its pause too";
  EXPECT_EQ(w.monitor.macros, std::vector<std::string>{"\x1b SH/DX\r"});
  EXPECT_EQ(w.capture.file, "\x1b SH/DX\r\n");
  // Back on the input line: its window, INPUT colours, the cursor shown in its first column.
  EXPECT_EQ(w.d().screen().WindowTop(), w.InputRow() + 1);
  EXPECT_EQ(w.d().screen().Attribute(), testing::TestAttribute(kInput));
  EXPECT_TRUE(w.d().TextCursorVisible());
  EXPECT_EQ(w.d().screen().Cursor().column, 0);
}

TEST(SendMacro, WithoutEchoIsOnlySent) {
  InputWorld w;
  w.settings().macro[1] = "BYE\r";
  w.line.SendMacro(1);
  EXPECT_EQ(w.device->Accepted(), "BYE\r");
  EXPECT_TRUE(w.monitor.macros.empty());
}

// ---- the Alt-F10 list ----

struct ChooseMacroTest : ::testing::Test {
  ChooseMacroTest() {
    w.settings().macro[1] = "SH/DX\r";
    w.settings().macro[2] = "\r";  // configured as an empty text
    // 3 unconfigured
    w.settings().macro[4] = "SH/WWV\r";
    w.settings().macro[7] = "A" + std::string(60, 'x');  // longer than the list shows
    // With a filled screen, every cell the list box covers has contents that must come back. The
    // copy is taken last, so it holds the state ChooseMacro starts from.
    w.ui.FillPattern();
    w.d().RestoreInputCursor();
    before = w.ui.cells();
  }
  // Rows counted from 0: the list's rows are CentreRow - 4 ... CentreRow + 4 (12 on 25 lines).
  int ListRow(int macro) const { return 12 - 5 + macro; }
  InputWorld w;
  CellBuffer before{25};
};

TEST_F(ChooseMacroTest, DrawsTheListBoxAndSendsTheChosenMacro) {
  // m = 40 (the longest macro, cut): box columns 15 ... 65, rows 7 ... 17.
  w.console().PushKey(kKeyDown);
  w.console().PushKey(kKeyEnter);
  CellBuffer shown{25};
  // ChooseMacro returns only when the screen is already put back, so the open list can be seen
  // only from the tick service. Each tick overwrites the copy, and the checks need one taken after
  // the Down.
  w.d().SetTickService([&] { shown = w.ui.cells(); });
  w.line.ChooseMacro();
  EXPECT_EQ(shown.At(7, 14).ch, 0xDA);
  EXPECT_EQ(shown.At(17, 64).ch, 0xD9);
  EXPECT_EQ(RowText(shown, ListRow(1), 15, 30), " Alt-F1: SH/DX  ");
  // The label takes nine cells from column 15 on, so the macro starts in column 24; its 61
  // characters are cut to 40, the A and 39 x, ending in column 63.
  EXPECT_EQ(RowText(shown, ListRow(7), 15, 63), " Alt-F7: A" + std::string(39, 'x'));
  EXPECT_EQ(RowText(shown, ListRow(9), 15, 24), " Alt-F9:  ");
  // After one Down the selection skipped the empty macros 2 and 3 and stands on 4, inverted.
  const uint8_t monWin = testing::TestAttribute(kMonWin);
  const ColourTable& colours = w.ui.colours;
  // Swaps the colours: the background goes to the low half, the low three bits of the text colour
  // to bits 4 to 6. Text 14 on background 1 gives 1 | (6 << 4) = 0x61; the mask keeps bit 7 clear.
  const uint8_t inverted = static_cast<uint8_t>(colours.Back(kMonWin) | ((colours.Text(kMonWin) & 7) << 4));
  EXPECT_EQ(AttrAt(shown, ListRow(4), 16), monWin) << "the label keeps the box colours";
  EXPECT_EQ(AttrAt(shown, ListRow(4), 24), inverted);
  EXPECT_EQ(AttrAt(shown, ListRow(1), 24), monWin);

  EXPECT_EQ(w.device->Accepted(), "SH/WWV\r");
  EXPECT_EQ(w.ui.cells(), before) << "the screen is put back";
  EXPECT_TRUE(w.d().TextCursorVisible());
  EXPECT_EQ(w.d().screen().WindowTop(), w.InputRow() + 1);
}

// The list opens on macro 1. Wrapping passes over empty entries too: Up from 1 skips 9 and 8, Down
// from 7 skips 8 and 9.
TEST_F(ChooseMacroTest, UpAndDownWrapAroundSkippingEmptyMacros) {
  w.console().PushKey(kKeyUp);  // 1 -> 7 (9 and 8 empty)
  w.console().PushKey(kKeyUp);  // 7 -> 4
  w.console().PushKey(kKeyUp);  // 4 -> 1
  w.console().PushKey(kKeyUp);  // 1 -> 7
  w.console().PushKey(kKeyDown);  // 7 -> 1
  w.console().PushKey(kKeyDown);  // 1 -> 4
  w.console().PushKey(kKeyEnter);
  w.line.ChooseMacro();
  EXPECT_EQ(w.device->Accepted(), "SH/WWV\r");
}

// Events are taken in the order pushed, and an ignored click leaves the list open for the next
// one. The last click, in row 12 - 5 + 4 = 11, sends at once without an Enter.
TEST_F(ChooseMacroTest, AClickOnARowSendsThatMacro) {
  w.ui.EnableMouse();
  w.console().PushClick(5, ListRow(4));    // left of the box: ignored
  w.console().PushClick(15, ListRow(4));   // not strictly right of the box's left column 15: ignored
  w.console().PushClick(30, 7);            // the top frame: ignored
  w.console().PushClick(30, ListRow(4));
  w.line.ChooseMacro();
  EXPECT_EQ(w.device->Accepted(), "SH/WWV\r");
  EXPECT_EQ(w.ui.cells(), before);
}

// Two runs of the list. F2 must leave it open so that Esc can close it; in the second run the
// right button cancels although it is pressed on the row of macro 1.
TEST_F(ChooseMacroTest, EscOrARightClickCancels) {
  w.console().PushKey(kKeyF2);  // ignored
  w.console().PushKey(kKeyEsc);
  w.line.ChooseMacro();
  w.ui.EnableMouse();
  w.console().PushClick(30, ListRow(1), kMouseRight);
  w.line.ChooseMacro();
  EXPECT_TRUE(w.device->offered.empty());
  EXPECT_EQ(w.ui.cells(), before);
  EXPECT_EQ(w.d().screen().WindowTop(), w.InputRow() + 1);
}

TEST(ChooseMacro, AShortListGetsANarrowBox) {
  InputWorld w;
  w.settings().macro[1] = "BYE\r";
  w.console().PushKey(kKeyEsc);
  CellBuffer shown{25};
  w.d().SetTickService([&] { shown = w.ui.cells(); });
  // The box is m + 11 columns wide: 15 for m = 4, against 51 for the m = 40 of the list with the
  // long macro.
  w.line.ChooseMacro();
  // m = 4: columns 33 ... 47.
  EXPECT_EQ(shown.At(7, 32).ch, 0xDA);
  EXPECT_EQ(shown.At(7, 46).ch, 0xBF);
  EXPECT_EQ(RowText(shown, 8, 33, 45), " Alt-F1: BYE ");
}

}  // namespace
}  // namespace korval
