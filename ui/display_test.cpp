/*
 * Checks Display against a UiWorld, which supplies the screen, settings and mode together with a
 * fake console, clock and speaker. A test scripts key and mouse events into the fake console,
 * calls Display, and then compares the cells, the text window, the cursor, the recorded tones or
 * the time that passed on the fake clock. What the console shows is brought up to date by Flush or
 * by a wait, so tests that look at the presented screen or cursor go through one of these first.
 * Worlds are not shared between tests, so scripted events and saved screens cannot leak from one
 * to another.
 */
#include "ui/display.h"

#include <gtest/gtest.h>

#include "ui/popup_text.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::TestAttribute;
using testing::UiWorld;

// Text colour 8 on background 0, the attribute a shadowed cell takes whatever its colours were
// before.
constexpr uint8_t kShadow8 = 0x08;

InputEvent Key(KeyCode code) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = code;
  return e;
}

// ---- DrawBox ----

struct BoxCase {
  // False builds a monochrome world, in which no shadow is drawn even when the caller asks for
  // one.
  bool colour;
  int style;
  int shadow;
  // Kept apart from the requested shadow because the two differ in the monochrome case that passes
  // kShadow.
  bool expectShadow;
};

class DrawBoxTest : public ::testing::TestWithParam<BoxCase> {};

// Checks the whole screen cell by cell, so a box that writes one cell too far fails as surely as
// one that draws the wrong frame.
TEST_P(DrawBoxTest, FillsFramesAndShadowsOnlyWhereItShould) {
  const BoxCase p = GetParam();
  UiWorld w(25, p.colour);
  w.FillPattern();
  // Must be a copy: DrawBox overwrites the live cells, and the shadow and the surroundings are
  // judged by what stood there before.
  const CellBuffer before = w.cells();
  // Columns from 1, rows from 0: cells 9..29 (from 0), rows 5..10.
  w.d().DrawBox(BoxColumns(10, 5, 30, 10), p.style, p.shadow, 14, 4);
  const CellBuffer& after = w.cells();
  // The background sits in the high four bits: 14 + 16 * 4 = 78, or 0x4E.
  const uint8_t boxAttr = 14 + 16 * 4;
  // Order of the entries, as the checks below use them: top left, top right, bottom left, bottom
  // right, horizontal edge, vertical edge.
  const std::array<uint8_t, 6> frame = p.style == kDoubleFrame
                                           ? std::array<uint8_t, 6>{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}
                                           : std::array<uint8_t, 6>{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = after.At(r, c);
      const Cell& old = before.At(r, c);
      const bool inBox = r >= 5 && r <= 10 && c >= 9 && c <= 29;
      // The shadow is the box moved two columns right and one row down, less the box itself:
      // columns 9..29 become 11..31 and rows 5..10 become 6..11. Cells 9 and 10 of row 11 and the
      // cells right of row 5 therefore stay untouched.
      const bool inShadow = (r == 11 && c >= 11 && c <= 31) || (r >= 6 && r <= 10 && (c == 30 || c == 31));
      // Names the cell in a failure message; without it a mismatch in a loop over 2000 cells could
      // not be located.
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      if (inBox) {
        EXPECT_EQ(cell.attr, boxAttr);
        // Stays 0 for the interior: the blanks DrawBox fills with are character 0, not the space
        // 0x20, so a comparison with ' ' would fail.
        uint8_t ch = 0;
        if (r == 5 && c == 9) ch = frame[0];
        else if (r == 5 && c == 29) ch = frame[1];
        else if (r == 10 && c == 9) ch = frame[2];
        else if (r == 10 && c == 29) ch = frame[3];
        else if (r == 5 || r == 10) ch = frame[4];
        else if (c == 9 || c == 29) ch = frame[5];
        EXPECT_EQ(cell.ch, ch);
      } else if (inShadow && p.expectShadow) {
        EXPECT_EQ(cell.ch, old.ch);  // a shadow darkens, it does not cover
        EXPECT_EQ(cell.attr, kShadow8);
      } else {
        // Also reached by the shadow's cells when none is expected, which proves that they were
        // left alone.
        EXPECT_EQ(cell, old);
      }
    }
  }
  // Side effects callers have to reckon with: the box's colours stay current, and the text cursor
  // is hidden until someone shows it again.
  EXPECT_EQ(w.d().CurrentText(), 14);
  EXPECT_EQ(w.d().CurrentBackground(), 4);
  EXPECT_FALSE(w.d().TextCursorVisible());
}

INSTANTIATE_TEST_SUITE_P(ColourAndMono, DrawBoxTest,
                         ::testing::Values(BoxCase{true, kSingleFrame, kShadow, true},
                                           BoxCase{true, kDoubleFrame, kShadow, true},
                                           BoxCase{true, kSingleFrame, kNoShadow, false},
                                           BoxCase{false, kSingleFrame, kShadow, false},
                                           BoxCase{false, kDoubleFrame, kNoShadow, false}));

// DrawBox also changes the text window, but just in the two connected states; in the others the
// caller's window survives.
TEST(DrawBox, SelectsTheMonitorAreaOnlyInConnectedStates) {
  for (ScreenState state : {ScreenState::Receive, ScreenState::Connected, ScreenState::LogBrowser,
                            ScreenState::ShowList, ScreenState::DxccScreens, ScreenState::ConnectedCapture}) {
    UiWorld w(50);
    // A one-row window that differs from the main area, so that a changed window can be told from
    // one left as it was. With 50 lines the main area ends at MainBottom = 50 - 2 = 48.
    w.screen().SetWindow(1, 49, 79, 49);
    w.ShowState(state);
    w.d().DrawBox(BoxColumns(20, 10, 60, 14), kSingleFrame, kShadow, 1, 2);
    const bool connected = state == ScreenState::Connected || state == ScreenState::ConnectedCapture;
    EXPECT_EQ(w.screen().WindowTop(), connected ? 2 : 49) << static_cast<int>(state);
    EXPECT_EQ(w.screen().WindowBottom(), connected ? 48 : 49) << static_cast<int>(state);
  }
}

TEST(DrawPopupBox, MovesTenRowsDownWhenTheHighlightIsInTheUpperHalf) {
  UiWorld w(25);  // CentreRow 12
  w.d().popup().SetColumns(20, 60);
  // Row 11 is the last one above CentreRow, so this is the boundary case that still shifts the
  // box.
  w.d().popup().FollowHighlight(11);
  DrawPopupBox(w.d(), 3);
  EXPECT_EQ(w.d().popup().Shift(), 10);
  EXPECT_EQ(w.cells().At(14, 19).ch, 0xDA);  // top = 12 - 8 + 10
  EXPECT_EQ(w.cells().At(18, 59).ch, 0xD9);  // bottom = 12 - 7 + 3 + 10
  EXPECT_EQ(w.cells().At(15, 20).attr, TestAttribute(kFile));

  // The other side of the boundary: a highlight on the centre row itself does not shift. The box
  // then spans rows 12 - 8 = 4 to 12 - 7 + 3 = 8. SetColumns is not called here, so the corners at
  // cells 19 and 59 also check the default columns.
  UiWorld v(25);
  v.d().popup().FollowHighlight(12);
  DrawPopupBox(v.d(), 3);
  EXPECT_EQ(v.d().popup().Shift(), 0);
  EXPECT_EQ(v.cells().At(4, 19).ch, 0xDA);
  EXPECT_EQ(v.cells().At(8, 59).ch, 0xD9);
}

// ---- save slots ----

TEST(SaveSlots, RestoreBringsBackTheCellsAndSlotOnesCursor) {
  UiWorld w(25);
  w.FillPattern();
  w.d().SelectMainWindow();
  // The position that all three restores below must return to, because saving slot 1 is what
  // records the cursor.
  w.screen().GotoXY(7, 3);
  w.d().SaveScreen(1);
  const CellBuffer first = w.cells();

  w.screen().PutText(4, 0, "changed for slot 2", 0x1F);
  w.screen().GotoXY(40, 10);
  w.d().SaveScreen(2);  // does not move slot 1's remembered cursor
  const CellBuffer second = w.cells();

  w.screen().PutText(4, 0, "changed again", 0x2F);
  w.screen().GotoXY(60, 20);
  w.d().SaveScreen(3);
  const CellBuffer third = w.cells();

  // Wipes the window so that the restore has something to bring back; otherwise the cells would
  // already equal the third picture.
  w.screen().ClearWindow();
  w.d().RestoreScreen(3);
  EXPECT_EQ(w.cells(), third);
  // Slot 3 was saved with the cursor at (60, 20), yet the restore goes to (7, 3): the slots have
  // their own cells but share one remembered cursor.
  EXPECT_EQ(w.screen().WhereX(), 7);
  EXPECT_EQ(w.screen().WhereY(), 3);

  // Moves the cursor away from (7, 3), so that the next check cannot pass on what the previous
  // restore left behind.
  w.screen().GotoXY(1, 1);
  w.d().RestoreScreen(2);
  EXPECT_EQ(w.cells(), second);
  EXPECT_EQ(w.screen().WhereX(), 7);
  EXPECT_EQ(w.screen().WhereY(), 3);

  w.d().RestoreScreen(1);
  EXPECT_EQ(w.cells(), first);
  EXPECT_EQ(w.screen().WhereX(), 7);
  EXPECT_EQ(w.screen().WhereY(), 3);
}

// The size is counted in bytes, two per cell: 50 rows of 80 columns are 4000 cells, or 8000 bytes.
TEST(SaveSlots, FiftyLineScreenFillsASlotExactly) {
  UiWorld w(50);
  w.FillPattern();
  w.d().SaveScreen(2);
  EXPECT_EQ(w.d().Slot(2).Cells().size() * 2, 8000u);
  EXPECT_EQ(w.d().Slot(2), w.cells());
}

// In connected mode slot 1 does not go back to a remembered position: the cursor is placed anew
// from the input line, and is shown even if it was hidden before the restore.
TEST(SaveSlots, RestoringSlotOneInConnectedModeReturnsToTheInputLine) {
  UiWorld w(25);
  w.mode.EnterConnected();
  w.d().EditedInputLine().text = "hello";
  w.d().EditedInputLine().cursorIndex = 6;
  w.d().SaveScreen(1);
  w.d().HideTextCursor();
  w.d().RestoreScreen(1);
  // The window counts rows from 1 and the cursor from 0, so 24 and 23 are the same screen row.
  // Column 5 follows from cursorIndex 6 with offset 0: 6 - 0 - 1.
  EXPECT_EQ(w.screen().WindowTop(), 24);
  EXPECT_EQ(w.screen().Cursor().row, 23);
  EXPECT_EQ(w.screen().Cursor().column, 5);
  EXPECT_TRUE(w.d().TextCursorVisible());

  // Slot 2 leaves the window alone.
  w.d().SelectMainWindow();
  w.d().SaveScreen(2);
  w.d().RestoreScreen(2);
  EXPECT_EQ(w.screen().WindowTop(), 2);
}

// ---- cursor ----

TEST(TextCursor, HideShowAndTheInsertShape) {
  UiWorld w(25);
  // Flushes first because the console learns of a cursor change when the screen is presented, not
  // when the shape is set.
  auto shape = [&] {
    w.d().Flush();
    return w.fake.console.PresentedCursor().shape;
  };
  EXPECT_EQ(shape(), CursorShape::Normal);
  w.d().HideTextCursor();
  EXPECT_EQ(shape(), CursorShape::Hidden);
  w.d().ShowTextCursor();
  EXPECT_EQ(shape(), CursorShape::Normal);
  w.d().SetBlockCursor();
  EXPECT_EQ(shape(), CursorShape::Block);
  // Hiding loses the block shape: ShowTextCursor goes back to the remembered one, so a caller in
  // insert mode has to set the block again.
  w.d().HideTextCursor();
  w.d().ShowTextCursor();  // shows the shape remembered at start-up
  EXPECT_EQ(shape(), CursorShape::Normal);
  w.d().SetBlockCursor();
  w.d().SetNormalCursor();
  EXPECT_EQ(shape(), CursorShape::Normal);
}

// The column is cursorIndex - offset - 1, here 101 - 22 - 1 = 78, on row 50 - 2 = 48. The index
// may be one past the text's end, as it is with 100 characters.
TEST(RestoreInputCursor, PlacesTheCursorAtIndexMinusOffsetInInputColours) {
  UiWorld w(50);
  w.d().EditedInputLine().text = std::string(100, 'x');
  w.d().EditedInputLine().cursorIndex = 101;
  w.d().EditedInputLine().offset = 22;
  w.d().EditedInputLine().insertMode = true;
  // Hidden beforehand to show that the call makes the cursor visible as well as placing it.
  w.d().HideTextCursor();
  w.d().RestoreInputCursor();
  w.d().Flush();
  EXPECT_EQ(w.fake.console.PresentedCursor(), (CursorState{48, 78, CursorShape::Block}));
  EXPECT_EQ(w.screen().Attribute(), TestAttribute(kInput));

  // Without insert mode the shape is the normal one, and the first character of an unscrolled line
  // gives column 1 - 0 - 1 = 0.
  w.d().EditedInputLine().insertMode = false;
  w.d().EditedInputLine().cursorIndex = 1;
  w.d().EditedInputLine().offset = 0;
  w.d().RestoreInputCursor();
  w.d().Flush();
  EXPECT_EQ(w.fake.console.PresentedCursor(), (CursorState{48, 0, CursorShape::Normal}));
}

// ---- questions ----

struct AnswerCase {
  const char* name;
  std::vector<InputEvent> events;
  bool yes;
};

// Builds a mouse event whose column and row are cells counted from 0, the same counting as the
// CellPos given to the questions.
InputEvent Mouse(uint8_t kind, uint8_t button, int column, int row) {
  InputEvent e;
  e.type = InputEvent::Type::Mouse;
  e.mouse.kind = kind;
  e.mouse.button = button;
  e.mouse.column = column;
  e.mouse.row = row;
  return e;
}

// The question has no time-out, so an event that should be ignored is followed by a key that ends
// the loop. The ignored clicks are followed by 'n': if one near the yes letter were taken for a
// yes, the result would turn true and the case would fail.
TEST(AskYesNo, AnswersByLetterEitherCaseEscAndClicksOnCellsCountedFromZero) {
  // The letters are drawn at screen columns 20 and 22 (from 1) of row 12: cells 19 and 21.
  const std::vector<AnswerCase> cases = {
      {"upper yes", {Key(MakeKey(0x15, 'Y'))}, true},
      {"lower yes", {Key(MakeKey(0x15, 'y'))}, true},
      {"upper no", {Key(MakeKey(0x31, 'N'))}, false},
      {"lower no", {Key(MakeKey(0x31, 'n'))}, false},
      {"esc", {Key(kKeyEsc)}, false},
      {"other keys ignored", {Key(kKeyF1), Key(MakeKey(0x1E, 'a')), Key(kKeyEnter), Key(MakeKey(0x15, 'y'))}, true},
      {"click yes cell", {Mouse(kMousePress, kMouseLeft, 19, 12)}, true},
      {"click no cell", {Mouse(kMousePress, kMouseLeft, 21, 12)}, false},
      {"click one right of yes ignored", {Mouse(kMousePress, kMouseLeft, 20, 12), Key(MakeKey(0x31, 'n'))}, false},
      {"click other row ignored", {Mouse(kMousePress, kMouseLeft, 19, 11), Key(MakeKey(0x31, 'n'))}, false},
      {"release ignored", {Mouse(kMouseRelease, kMouseLeft, 19, 12), Key(MakeKey(0x31, 'n'))}, false},
      {"right click anywhere", {Mouse(kMousePress, kMouseRight, 19, 12)}, false},
  };
  for (const AnswerCase& c : cases) {
    // A fresh world per case, so that events a failed case leaves unread cannot answer the next
    // question.
    UiWorld w(25);
    w.EnableMouse();
    for (const InputEvent& e : c.events) {
      if (e.type == InputEvent::Type::Key) w.fake.console.PushKey(e.key);
      else w.fake.console.PushMouse(e.mouse.kind, e.mouse.button, e.mouse.column, e.mouse.row);
    }
    EXPECT_EQ(w.d().AskYesNo({19, 12}, {21, 12}), c.yes) << c.name;
    // Nothing may be left over: an ignored event that ended the question early would leave the
    // ones after it in the script.
    EXPECT_EQ(w.fake.console.ScriptedEvents(), 0u) << c.name;
  }
}

TEST(AskYesNo, IgnoresClicksWhenTheMouseIsOff) {
  UiWorld w(25);
  w.fake.console.SetMouseEnabled(true);  // the terminal reports them, the setting says no
  // The click lies on the yes cell and would give true; the false comes from the 'n' behind it,
  // which shows that the click was dropped.
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 19, 12);
  w.fake.console.PushKey(MakeKey(0x31, 'n'));
  EXPECT_FALSE(w.d().AskYesNo({19, 12}, {21, 12}));
}

TEST(AskChoice, AnswersOnTheLettersCellsAndAcceptsBothCases) {
  struct ChoiceCase {
    const char* name;
    std::vector<InputEvent> events;
    int answer;
  };
  // The answer keys are the two letters passed in, so 'y' means nothing here and 'A' answers 2 as
  // the second letter. The right click at (0, 0) shows that cancelling does not depend on the
  // cell.
  const std::vector<ChoiceCase> cases = {
      {"letter A", {Key(MakeKey(0x18, 'O'))}, 1},
      {"letter a lower", {Key(MakeKey(0x18, 'o'))}, 1},
      {"letter B lower", {Key(MakeKey(0x1E, 'a'))}, 2},
      {"esc", {Key(kKeyEsc)}, 0},
      {"click A", {Mouse(kMousePress, kMouseLeft, 19, 12)}, 1},
      {"click B", {Mouse(kMousePress, kMouseLeft, 29, 12)}, 2},
      {"click beside the letter ignored", {Mouse(kMousePress, kMouseLeft, 20, 12), Key(kKeyEsc)}, 0},
      {"right click", {Mouse(kMousePress, kMouseRight, 0, 0)}, 0},
      {"other keys ignored", {Key(MakeKey(0x15, 'y')), Key(MakeKey(0x1E, 'A'))}, 2},
  };
  for (const ChoiceCase& c : cases) {
    UiWorld w(25);
    w.EnableMouse();
    for (const InputEvent& e : c.events) {
      if (e.type == InputEvent::Type::Key) w.fake.console.PushKey(e.key);
      else w.fake.console.PushMouse(e.mouse.kind, e.mouse.button, e.mouse.column, e.mouse.row);
    }
    // Lower-case letters given by the caller are upper-cased first.
    EXPECT_EQ(w.d().AskChoice('o', 'A', CellPos{19, 12}, CellPos{29, 12}), c.answer) << c.name;
  }
}

// Guards against one question counting columns from 0 and the other from 1: the same click must
// answer both, whether the cell is written out or comes from AtColumn.
TEST(Questions, ALetterDrawnInLayoutColumn20IsAnsweredOnItsCellByBothQuestions) {
  // Layout column 20 (from 1) on row 12 (from 0) is cell (19, 12).
  ASSERT_EQ(AtColumn(20, 12), (CellPos{19, 12}));
  UiWorld w(25);
  w.EnableMouse();
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 19, 12);
  EXPECT_TRUE(w.d().AskYesNo({19, 12}, {30, 12}));
  // The first question consumed its click, so the second needs one of its own; without it the loop
  // would have nothing to answer it.
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 19, 12);
  EXPECT_EQ(w.d().AskChoice('A', 'B', AtColumn(20, 12), AtColumn(30, 12)), 1);
}

// ---- sounds and waits ----

TEST(ErrorSound, SilentAndWithoutWaitWhenSoundIsOff) {
  UiWorld w(25);
  w.settings.soundOn = false;
  w.fake.console.PushKey(MakeKey(0x1E, 'a'));
  // Waits and tones advance the fake clock, so an equal reading afterwards shows that neither took
  // place.
  const uint64_t start = w.fake.clock.MonotonicMs();
  w.d().ErrorSound();
  EXPECT_TRUE(w.fake.speaker.Tones().empty());
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start);
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u);  // the key is still there
}

TEST(ErrorSound, TwoTonesThenWaitsUpToOneAndAHalfSeconds) {
  UiWorld w(25);
  const uint64_t start = w.fake.clock.MonotonicMs();
  w.d().ErrorSound();
  EXPECT_EQ(w.fake.speaker.Tones(), (std::vector<ToneRecord>{{1200, 150}, {1000, 150}}));
  // Two tones of 150 ms make the 300, and with no key scripted the wait then runs its full 1500
  // ms.
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start + 300 + 1500);
}

TEST(ErrorSound, AKeyEndsTheWaitAndIsConsumed) {
  UiWorld w(25);
  const uint64_t start = w.fake.clock.MonotonicMs();
  // The 800 ms count from before the sound: 300 ms go to the tones, which leaves 500 ms of
  // waiting.
  w.fake.console.PushKey(MakeKey(0x1E, 'a'), 800);  // 500 ms into the wait
  w.fake.console.PushKey(MakeKey(0x30, 'b'), 5000);
  w.d().ErrorSound();
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start + 800);
  InputEvent e;
  // False because the first key was used up by the wait and the second is not due yet.
  EXPECT_FALSE(w.d().ReadEvent(e));
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u);  // the later key is left for the caller
}

// The pauses are played as tones of 0 Hz, so the speaker records them too; with sound off not even
// these may appear.
TEST(ConfirmSound, ThreeRisingTonesWithPausesOnlyWithSound) {
  UiWorld w(25);
  w.d().ConfirmSound();
  EXPECT_EQ(w.fake.speaker.Tones(),
            (std::vector<ToneRecord>{{1000, 60}, {0, 25}, {1100, 60}, {0, 25}, {1200, 60}}));
  w.fake.speaker.Clear();
  w.settings.soundOn = false;
  w.d().ConfirmSound();
  EXPECT_TRUE(w.fake.speaker.Tones().empty());
}

TEST(WaitKeyOrTimeout, DiscardsKeysTypedBeforeAndPresentsBeforeWaiting) {
  UiWorld w(25);
  w.fake.console.PushKey(MakeKey(0x1E, 'a'));  // already pending: thrown away, does not end the wait
  // Changes just the cells; the text reaches the console because the wait presents the screen
  // before it sleeps.
  w.screen().PutText(3, 0, "visible", 0x07);
  const uint64_t start = w.fake.clock.MonotonicMs();
  w.d().WaitKeyOrTimeout(1000);
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start + 1000);
  EXPECT_EQ(RowText(w.fake.console.Presented(), 3, 0, 6), "visible");
}

TEST(WaitKeyOrClick, EndsOnAKeyOrAPressButNotOnAMove) {
  UiWorld w(25);
  w.EnableMouse();
  w.fake.console.PushMouse(kMouseMove, kMouseLeft, 5, 5);
  w.fake.console.PushMouse(kMouseRelease, kMouseLeft, 5, 5);
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 6, 7);
  const InputEvent e = w.d().WaitKeyOrClick();
  EXPECT_EQ(e.type, InputEvent::Type::Mouse);
  // Column 6 belongs to the press; the move and the release before it were at column 5, so either
  // of them ending the wait would show here.
  EXPECT_EQ(e.mouse.column, 6);
  w.fake.console.PushKey(kKeyF3, 100);
  EXPECT_EQ(w.d().WaitKeyOrClick().key, kKeyF3);
  EXPECT_EQ(w.d().LastEvent().key, kKeyF3);
}

// ---- screen saver hooks ----

TEST(ScreenSaverHooks, AWakingKeyRestoresTheScreenAndIsSwallowed) {
  UiWorld w(25);
  w.FillPattern();
  // Copied before the saver blanks the screen, as the picture that waking has to bring back.
  const CellBuffer before = w.cells();
  w.d().UseColours(3, 1);
  ScreenSaver saver(w.d(), w.fake.clock);
  StartSaver(w, saver);  // the saver blanks the screen
  // Makes sure the count has moved, since the check for 0 after waking would otherwise prove
  // nothing.
  ASSERT_GT(saver.IdleTicks(), 0u);
  w.fake.console.PushKey(MakeKey(0x1E, 'a'));
  w.fake.console.PushKey(MakeKey(0x30, 'b'));
  InputEvent e;
  // One call deals with both keys: 'a' wakes the saver and is swallowed, and the call goes on to
  // return 'b' instead of reporting that nothing was there.
  ASSERT_TRUE(w.d().ReadEvent(e));
  EXPECT_EQ(KeyCharacter(e.key), 'b');
  EXPECT_FALSE(w.d().ScreenSaverActive());
  EXPECT_EQ(saver.IdleTicks(), 0u);
  EXPECT_EQ(w.cells(), before);
}

TEST(ScreenSaverHooks, MouseMoveEndsTheSaverAndAnyPressResetsIdleTicks) {
  UiWorld w(25);
  w.EnableMouse();
  ScreenSaver saver(w.d(), w.fake.clock);
  StartSaver(w, saver);
  // A release is not activity: the saver keeps running.
  w.d().NoteMouseActivity(MouseEvent{kMouseRelease, kMouseLeft, 0, 0, false});
  EXPECT_TRUE(w.d().ScreenSaverActive());
  w.d().NoteMouseActivity(MouseEvent{kMouseMove, kMouseLeft, 0, 0, false});
  EXPECT_FALSE(w.d().ScreenSaverActive());
  // The move ended the saver but left the idle count as it was; the press below is what sets it
  // back to 0.
  ASSERT_GT(saver.IdleTicks(), 0u);
  w.d().NoteMouseActivity(MouseEvent{kMousePress, kMouseLeft, 0, 0, false});
  EXPECT_EQ(saver.IdleTicks(), 0u);
}

TEST(Events, AnUnreadEventComesBackFirst) {
  UiWorld w(25);
  w.fake.console.PushKey(kKeyF2);
  // Put back after F2 was already waiting in the console, yet returned before it: ReadEvent takes
  // unread events ahead of new input.
  w.d().UnreadEvent(Key(kKeyF5));
  InputEvent e;
  ASSERT_TRUE(w.d().ReadEvent(e));
  EXPECT_EQ(e.key, kKeyF5);
  ASSERT_TRUE(w.d().ReadEvent(e));
  EXPECT_EQ(e.key, kKeyF2);
}

}  // namespace
}  // namespace korval
