/*
 * Checks the two frame lines, the help pages, the title, the start-up notice and the busy box by
 * drawing them into a simulated screen and comparing characters, colours, clock and remaining
 * input. A test builds its own UiWorld, sets messages, settings or scripted keys through it, calls
 * one drawing function with the world's Display and reads the cells back. Two buffers matter:
 * w.cells() is the screen as it stands now, while Presented() is the last frame sent to the
 * console, which still holds a box after the call has put the screen back. Cell indices count from
 * 0, but At and TextAt take columns from 1.
 */
#include "ui/status_line.h"

#include <gtest/gtest.h>

#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::TestAttribute;
using testing::UiWorld;

// What the sound cell holds while sound is on; with soundOn false the same cell holds 'O'.
constexpr uint8_t kSoundGlyph = 0x0E;

// Text starting at a column counted from 1.
std::string At(const std::string& row, int column, std::size_t length) {
  // Column 1 is index 0. A length that runs past the end of the row is cut by substr, but column 0
  // would wrap to a huge position and throw.
  return row.substr(static_cast<std::size_t>(column - 1), length);
}

::testing::AssertionResult TextAt(const std::string& row, int column, const std::string& expected) {
  // Compares only as many cells as expected has, so text further right goes unnoticed, and blanks
  // that must be checked have to be written at the end of expected.
  const std::string actual = At(row, column, expected.size());
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "column " << column << ": [" << actual << "] instead of [" << expected << "]";
}

// Gives the line its day, month, hour and minute. The year passed here is not what gets drawn:
// year and weekday come from the clock at drawing time.
void SetTime(UiWorld& w) {
  w.d().SetStatusTime({1997, 6, 15, 12, 0, 0, 0, 0});
}

TEST(StatusLine, EveryStateEndsInColumn79WithTheIndicatorsInPlaceForEveryExitLabelLength) {
  const std::vector<ScreenState> states = {ScreenState::Receive,  ScreenState::Connected,
                                           ScreenState::LogBrowser, ScreenState::ShowList,
                                           ScreenState::DxccScreens, ScreenState::ConnectedCapture};
  for (ScreenState state : states) {
    // Label lengths from 0 to 6 are the range the layout has room for: the text is right-aligned
    // to column 79, so a longer label moves its start to the left, not its end.
    for (int m7 = 0; m7 <= 6; ++m7) {
      UiWorld w(25);
      w.messages.text[7] = std::string("Exit!!").substr(0, static_cast<std::size_t>(m7));
      SetTime(w);
      // Padded to twelve characters, so that "RX:" and the name fill columns 15 to 29 in the
      // capture state.
      w.d().SetCaptureName("CAPTURE.TXT ");
      w.ShowState(state);
      DrawStatusLine(w.d());
      const std::string row = w.Row(24);
      const std::string trace = "state " + std::to_string(static_cast<int>(state)) + " m7 " + std::to_string(m7);
      SCOPED_TRACE(trace + "\n[" + row + "]");
      ASSERT_EQ(row.size(), 80u);
      // Index 78 is column 79, the last one used; column 80 stays blank but carries the same
      // colour as the rest of the line.
      EXPECT_NE(row[78], ' ');
      EXPECT_EQ(row[79], ' ');
      for (int c = 0; c < kScreenColumns; ++c) EXPECT_EQ(AttrAt(w.cells(), 24, c), TestAttribute(kSta)) << c;

      const std::string label = w.messages.text[7];
      switch (state) {
        case ScreenState::Receive:
        case ScreenState::Connected:
        case ScreenState::ConnectedCapture:
          EXPECT_TRUE(TextAt(row, 1, " KORVAL 6.6a  "));
          EXPECT_TRUE(TextAt(row, 34, "Sun 15.06.97   12:00"));
          EXPECT_EQ(row[kStatusModeLetterColumn - 1], 'M');
          // One cell with two uses: the printer indicator in receive mode, the macro mark 'F' in
          // both connected states.
          EXPECT_EQ(row[kStatusPrinterColumn - 1], state == ScreenState::Receive ? '\x17' : 'F');
          EXPECT_EQ(static_cast<uint8_t>(row[kStatusSoundColumn - 1]), kSoundGlyph);
          EXPECT_EQ(row[kStatusAlarmColumn - 1], '2');
          // With the label "Exit" (m7 = 4) the text starts in column 70 and its 10 characters end
          // in column 79.
          EXPECT_EQ(At(row, 74 - m7, 6 + label.size()), "Alt-X=" + label);
          // The fill between the alarm digit and the exit text shrinks as the label grows: columns
          // 66 to 69 for four letters, 66 and 67 for six. Column 67 is therefore free at any
          // tested length, which the filter mark relies on.
          EXPECT_EQ(At(row, 66, 8 - m7), std::string(static_cast<std::size_t>(8 - m7), ' '));
          break;
        default:
          // The list screens end in the label and ":Esc", four characters instead of the six of
          // "Alt-X=", hence 76 - m7 as the start.
          EXPECT_EQ(At(row, 76 - m7, label.size() + 4), label + ":Esc");
          break;
      }
      if (state == ScreenState::Receive) {
        EXPECT_TRUE(TextAt(row, 15, "Receive mode      "));
      }
      if (state == ScreenState::Connected) {
        EXPECT_TRUE(TextAt(row, 15, "Connected mode    "));
      }
      if (state == ScreenState::ConnectedCapture) {
        EXPECT_TRUE(TextAt(row, 15, "RX:CAPTURE.TXT "));
        EXPECT_EQ(row[kStatusRecordColumn - 1], 'R');
      }
      if (state == ScreenState::LogBrowser) {
        EXPECT_TRUE(TextAt(row, 1, " Log       0 -     0  \x11\xD9"));
        EXPECT_TRUE(TextAt(row, 25, ":EDIT"));
      }
      if (state == ScreenState::ShowList) {
        EXPECT_TRUE(TextAt(row, 15, "SHOW/DX  "));
        EXPECT_TRUE(TextAt(row, 24, "Search results                 "));
        EXPECT_TRUE(TextAt(row, 55, " \x11\xD9 = Next"));
      }
      if (state == ScreenState::DxccScreens) {
        EXPECT_TRUE(TextAt(row, 15, "DXCC  \x11\xD9"));
      }
    }
  }
}

// The printer character is handed to the display, while sound and alarm level are read from the
// settings at drawing time, so a change shows with the next DrawStatusLine. Indices 60, 62 and 64
// are columns 61, 63 and 65.
TEST(StatusLine, ShowsPrinterSoundAndAlarmAsTheyAreNow) {
  UiWorld w(25);
  w.settings.soundOn = false;
  w.settings.alarmLevel = 3;
  w.d().SetPrinterIndicator('P');
  DrawStatusLine(w.d());
  const std::string row = w.Row(24);
  EXPECT_EQ(row[60], 'P');
  EXPECT_EQ(row[62], 'O');
  EXPECT_EQ(row[64], '3');
}

TEST(StatusLine, LogAndLinkMarksTakeTheirBlankCellsAndMoveNothingElse) {
  for (ScreenState state : {ScreenState::Receive, ScreenState::Connected, ScreenState::ConnectedCapture}) {
    UiWorld w(25);
    SetTime(w);
    w.ShowState(state);
    DrawStatusLine(w.d());
    const std::string plain = w.Row(24);
    EXPECT_EQ(At(plain, kStatusLogColumn, 2), "  ");
    EXPECT_EQ(plain[kStatusBytesLostColumn - 1], ' ');
    w.d().SetStatusMarks(true, true, true);
    DrawStatusLine(w.d());
    std::string marked = w.Row(24);
    SCOPED_TRACE("[" + marked + "]");
    // The time takes columns 49 to 53 and column 54 stays blank for the node text mark, so 'D'
    // lands in 55 and 'L' in 56.
    EXPECT_TRUE(TextAt(marked, 49, "12:00 DL"));
    EXPECT_TRUE(TextAt(marked, 58, "BM"));
    // Blanking the three marked cells must give back the unmarked line exactly; in the capture
    // state this also proves that the 'R' in column 57, between the marks, survives.
    marked[kStatusLogColumn - 1] = marked[kStatusLinkColumn - 1] = marked[kStatusBytesLostColumn - 1] = ' ';
    EXPECT_EQ(marked, plain) << "every other cell as before";
    // With the first argument false the log cell goes blank again and the link mark keeps its own
    // column instead of moving up.
    w.d().SetStatusMarks(false, true, true);
    DrawStatusLine(w.d());
    EXPECT_TRUE(TextAt(w.Row(24), 54, "  L"));
  }
}

// The filter box's mark takes the cell after the alarm digit's blank, in front of the longest
// exit word too, and nothing else moves; the list screens' lines never show it.
TEST(StatusLine, TheFilterMarkStandsInColumn67ForEveryExitWord) {
  for (ScreenState state : {ScreenState::Receive, ScreenState::Connected, ScreenState::ConnectedCapture,
                            ScreenState::LogBrowser, ScreenState::DxccScreens}) {
    for (int m7 = 0; m7 <= 6; ++m7) {
      UiWorld w(25);
      w.messages.text[7] = std::string("Exit!!").substr(0, static_cast<std::size_t>(m7));
      SetTime(w);
      w.ShowState(state);
      DrawStatusLine(w.d());
      const std::string plain = w.Row(24);
      // The return value tells whether the mark changed, so the second identical call gives false.
      EXPECT_TRUE(w.d().SetFilterMark(true));
      EXPECT_FALSE(w.d().SetFilterMark(true)) << "no change";
      DrawStatusLine(w.d());
      std::string marked = w.Row(24);
      SCOPED_TRACE("[" + marked + "]");
      const bool running = state == ScreenState::Receive || state == ScreenState::Connected ||
                           state == ScreenState::ConnectedCapture;
      if (running) {
        EXPECT_EQ(plain[kStatusFilterColumn - 1], ' ');
        EXPECT_EQ(marked[kStatusFilterColumn - 1], kFilterMark);
        // In the running states the mark is taken out before the comparison; in the other states
        // the line has to match plain as it is.
        marked[kStatusFilterColumn - 1] = ' ';
      }
      EXPECT_EQ(marked, plain);
    }
  }
}

// In these states the same columns belong to other text: the search list, for one, has its " =
// Next" hint from column 55 on, which a mark would overwrite.
TEST(StatusLine, TheMarksStayOutOfTheListScreensLines) {
  for (ScreenState state : {ScreenState::LogBrowser, ScreenState::ShowList, ScreenState::DxccScreens}) {
    UiWorld w(25);
    SetTime(w);
    w.ShowState(state);
    DrawStatusLine(w.d());
    const std::string plain = w.Row(24);
    w.d().SetStatusMarks(true, true, true);
    DrawStatusLine(w.d());
    EXPECT_EQ(w.Row(24), plain);
  }
}

// The count passed in is a running total, so a loss is a rise since the last call and an unchanged
// total is none. The limit is exclusive: after the loss at 40,000 ms the mark still stands at
// 99,999 and is gone at 100,000. It then stays off until the total rises again, here from 30 to
// 31.
TEST(BytesLostMark, StandsFromALossUntilAMinuteWithoutAnother) {
  BytesLostMark mark;
  EXPECT_FALSE(mark.Update(0, 1000));
  EXPECT_TRUE(mark.Update(12, 2000)) << "a loss shows at once";
  EXPECT_TRUE(mark.Update(12, 2000 + BytesLostMark::kShownMs - 1));
  EXPECT_TRUE(mark.Update(30, 40'000)) << "another loss starts the minute again";
  EXPECT_TRUE(mark.Update(30, 40'000 + BytesLostMark::kShownMs - 1));
  EXPECT_FALSE(mark.Update(30, 40'000 + BytesLostMark::kShownMs));
  EXPECT_FALSE(mark.Update(30, 500'000));
  EXPECT_TRUE(mark.Update(31, 500'001));
}

// The status time says 15 June 1997 and the clock 1 January 2024. The drawn "Mon 15.06.24" mixes
// both: day, month and time from the former, weekday and year from the latter.
TEST(StatusLine, TakesYearAndWeekdayFromTheClockWhenDrawn) {
  UiWorld w(25);
  SetTime(w);
  LocalDateTime t;
  t.year = 2024;
  t.month = 1;
  t.day = 1;  // a Monday
  w.fake.clock.SetNow(t);
  DrawStatusLine(w.d());
  EXPECT_TRUE(TextAt(w.Row(24), 34, "Mon 15.06.24   12:00"));
}

// Drawing the status line needs a window, cursor and colour of its own, so it has to leave behind
// those of the current mode. In receive mode that is the main area, rows 2 to 24 of 25, with the
// cursor where it was.
TEST(StatusLine, LeavesTheRightWindowAndCursorForTheMode) {
  UiWorld w(25);
  w.d().SelectMainWindow();
  w.screen().GotoXY(5, 7);
  DrawStatusLine(w.d());
  EXPECT_EQ(w.screen().WindowTop(), 2);
  EXPECT_EQ(w.screen().WindowBottom(), 24);
  EXPECT_EQ(w.screen().WhereX(), 5);
  EXPECT_EQ(w.screen().WhereY(), 7);
  EXPECT_EQ(w.screen().Attribute(), TestAttribute(kInfo));

  w.mode.EnterConnected();
  w.d().EditedInputLine().text = "abc";
  // The cursor index counts from 1, so 4 is the cell just after "abc". In connected mode the line
  // above the status line is the input window, and the cursor has to return to this place in it.
  w.d().EditedInputLine().cursorIndex = 4;
  DrawStatusLine(w.d());
  EXPECT_EQ(w.screen().WindowTop(), 24);
  EXPECT_EQ(w.screen().WhereX(), 4);
  EXPECT_EQ(w.screen().Attribute(), TestAttribute(kInput));
}

TEST(LegendLine, FunctionKeysStandInTheirColumnsWithAFourLetterHelpWord) {
  UiWorld w(25);
  DrawLegendLine(w.d(), w.messages.receiveLegend, true);
  const std::string receive = w.Row(0);
  // " F1=Help" and two blanks fill columns 1 to 10, which puts F2 in column 11. A help word of
  // another length would shift the keys after it unless the blanks made up for it.
  EXPECT_TRUE(TextAt(receive, 1, " F1=Help  "));
  const std::vector<std::pair<int, std::string>> receiveKeys = {
      {11, "F2=DX"}, {18, "F3=WWV"}, {26, "F4=CS"}, {32, "F5=QRG"}, {39, "F6=REM"},
      {46, "F7=EXP"}, {53, "F8=DXCC"}, {61, "F9=IOTA"}, {69, "F10=COUNTRY"}};
  for (const auto& [column, text] : receiveKeys) EXPECT_EQ(At(receive, column, text.size()), text) << text;
  EXPECT_EQ(receive[79], ' ');
  for (int c = 0; c < kScreenColumns; ++c) EXPECT_EQ(AttrAt(w.cells(), 0, c), TestAttribute(kSta));

  DrawLegendLine(w.d(), w.messages.connectedLegend, true);
  const std::string connected = w.Row(0);
  const std::vector<std::pair<int, std::string>> connectedKeys = {
      {11, "Alt-R=CAPTURE"}, {25, "Alt-S=SEND"}, {36, "Alt-W=SAVE"}, {49, "F8=DXCC"}, {59, "F9=IOTA"}, {69, "F10=COUNTRY"}};
  for (const auto& [column, text] : connectedKeys) EXPECT_EQ(At(connected, column, text.size()), text) << text;
  EXPECT_EQ(w.screen().WindowTop(), 2);
}

TEST(LegendLine, CutsAt79AndKeepsTheRestWithoutClear) {
  UiWorld w(25);
  // Fills the row with a visible character, so that cells left alone can be told from cells that
  // were cleared.
  w.screen().PutText(0, 0, std::string(80, '#'), 0x70);
  DrawLegendLine(w.d(), "short", false);
  EXPECT_EQ(w.Row(0, 0, 6), "short##");
  // Of the 85 characters 79 are written; the blank in column 80 comes from clearing, since the '#'
  // of the earlier fill would otherwise still stand there.
  DrawLegendLine(w.d(), std::string(85, 'x'), true);
  EXPECT_EQ(w.Row(0), std::string(79, 'x') + " ");
  EXPECT_EQ(w.screen().WindowTop(), 2);  // a cut line never scrolls the one-row window
}

// Screen height in rows, and whether the connected variant of the help is expected instead of the
// receive one.
struct HelpCase {
  int lines;
  bool connected;
};

class HelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTest, BoxRowsAndRestore) {
  const HelpCase p = GetParam();
  UiWorld w(p.lines);
  w.FillPattern();
  w.ShowState(p.connected ? ScreenState::Connected : ScreenState::Receive);
  const CellBuffer before = w.cells();
  // Two keys are queued although one closes the box: the F2 must still be waiting afterwards,
  // which shows that ShowHelp takes no more than it needs.
  w.fake.console.PushKey(kKeyEsc, 10);
  w.fake.console.PushKey(kKeyF2, 20);
  ShowHelp(w.d());

  // The last presented frame still shows the box, because the restored screen is in the cells but
  // has not been presented yet when ShowHelp returns.
  const CellBuffer& shown = w.fake.console.Presented();
  const int c = w.d().CentreRow();
  auto row = [&](int r) { return RowText(shown, r); };
  // The frame covers rows c - 10 to c + 9 and indices 6 to 72, which is 67 cells: two borders and
  // 65 inside, as the separator line below also needs.
  EXPECT_EQ(shown.At(c - 10, 6).ch, 0xC9);
  EXPECT_EQ(shown.At(c + 9, 72).ch, 0xBC);
  EXPECT_EQ(shown.At(c - 5, 30).attr, 0x70);
  EXPECT_EQ(shown.At(c - 9, 73).attr, 0x08);  // shadow
  EXPECT_TRUE(TextAt(row(c - 10), 36, " H e l p "));
  EXPECT_TRUE(TextAt(row(c - 9), 23, "KORVAL  V 6.6a (11/1997)"));
  EXPECT_EQ(At(row(c - 8), 7, 67), "\xC7" + std::string(65, '\xC4') + "\xB6");
  EXPECT_TRUE(TextAt(row(c - 7), 11, "Alt-B   : help text 31"));
  EXPECT_TRUE(TextAt(row(c - 5), 11, "Alt-G   : help text 33   [ \x0E / O ]"));
  EXPECT_TRUE(TextAt(row(c - 3), 11, "Alt-N   : help text 35"));
  // The rows above are common to both modes; from c - 2 down the variants differ, with texts 36 to
  // 44 for receive and 45 to 51 for connected mode.
  if (p.connected) {
    EXPECT_TRUE(TextAt(row(c - 2), 11, "Alt-P   : help text 45"));
    EXPECT_TRUE(TextAt(row(c + 1), 11, "Alt-W   : help text 48"));
    EXPECT_TRUE(TextAt(row(c + 6), 11, "Alt-F1..F9 : help text 49"));
    EXPECT_TRUE(TextAt(row(c + 8), 11, "Up      : help text 51"));
  } else {
    EXPECT_TRUE(TextAt(row(c - 2), 11, "Alt-P   : help text 36 [ P / \x17 ]"));
    EXPECT_TRUE(TextAt(row(c - 1), 11, "Alt-X   : Leave KORVAL"));
    EXPECT_TRUE(TextAt(row(c), 11, "F2      : SHOW/DX (help text 37)"));
    EXPECT_TRUE(TextAt(row(c + 1), 11, "F3      : SHOW/WWV"));
    EXPECT_TRUE(TextAt(row(c + 8), 11, "F10     : help text 44"));
  }
  // The key that closed the box is used up; the screen is back as it was.
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u);
  if (p.connected) {
    // The input line's window is selected again: row 24 of 25, or row 49 of 50.
    EXPECT_EQ(w.screen().WindowTop(), p.lines - 1);
  }
}

// The exit question's text is the Alt-X line's: at its longest (40 characters) it stands whole,
// and the band map's key keeps a line of its own beside the F8 line.
TEST(Help, TheAltXLineHoldsTheWholeExitQuestion) {
  UiWorld w(25);
  w.messages.text[25] = std::string(40, 'q');
  w.ShowState(ScreenState::Receive);
  w.fake.console.PushKey(kKeyEsc, 10);
  ShowHelp(w.d());
  const CellBuffer& shown = w.fake.console.Presented();
  const int c = w.d().CentreRow();
  // The key part takes columns 11 to 20, so a question of 40 characters fills 21 to 60 and the
  // blank after it proves that nothing follows directly.
  EXPECT_TRUE(TextAt(RowText(shown, c - 1), 11, "Alt-X   : " + std::string(40, 'q') + " "));
  EXPECT_NE(RowText(shown, c + 6).find("F8      : "), std::string::npos);
  EXPECT_NE(RowText(shown, c + 6).find("Alt-A   : "), std::string::npos);
}

// Applies to the whole HelpTest suite, including the parameterised test defined further down, so
// both run in the four combinations.
INSTANTIATE_TEST_SUITE_P(BothModesBothHeights, HelpTest,
                         ::testing::Values(HelpCase{25, false}, HelpCase{25, true}, HelpCase{50, false},
                                           HelpCase{50, true}));

// The second help page (PgDn): every cell of the status line and the DX window's colours, each
// colour word in its own colours, within the box at both heights and in both modes.
TEST_P(HelpTest, PgDnShowsTheStatusCellsAndTheColours) {
  const HelpCase p = GetParam();
  UiWorld w(p.lines);
  // Item 0 of such a list is the heading and the others follow in order: "Cells" stands in row c -
  // 7, "log" in c - 6, "link" in c - 5.
  w.messages.text[kHelpStatusCellsMessage] = "Cells|log|link|capture|lost";
  w.messages.text[kHelpStatusKeysMessage] = "mode|print|macros|sound|alarm";
  w.messages.text[kHelpColoursMessage] = "Colours|new one|worked|confirmed|sought";
  w.messages.text[kHelpMoreColoursMessage] = "island new|island worked|talk|PgDn: more";
  w.messages.text[kHelpNodeTextCellMessage] = "node text";
  w.messages.text[kHelpNewColourMessage] = "never worked";
  w.messages.text[kHelpWhyColourMessage] = "why: right click";
  w.FillPattern();
  w.ShowState(p.connected ? ScreenState::Connected : ScreenState::Receive);
  const CellBuffer before = w.cells();
  CellBuffer first{p.lines};
  bool seen = false;
  // The service runs while the help waits for a key. Keeping just the first snapshot preserves
  // page one, which the second page later overwrites.
  w.d().SetTickService([&] {
    if (!seen) first = w.cells();
    seen = true;
  });
  // PgDn turns the page, Esc closes the help and F2 has to be left over.
  w.fake.console.PushKey(kKeyPgDn, 10);
  w.fake.console.PushKey(kKeyEsc, 20);
  w.fake.console.PushKey(kKeyF2, 30);
  ShowHelp(w.d());

  const int c = w.d().CentreRow();
  EXPECT_TRUE(TextAt(RowText(first, c + 9), 34, " PgDn: more ")) << RowText(first, c + 9);
  const CellBuffer& shown = w.fake.console.Presented();
  auto row = [&](int r) { return RowText(shown, r); };
  EXPECT_TRUE(TextAt(row(c - 10), 36, " H e l p "));
  EXPECT_TRUE(TextAt(row(c - 9), 23, "KORVAL  V 6.6a (11/1997)"));
  // Rows are offsets from the centre row. Row -5 is listed twice because it holds two entries: "L"
  // with its text in column 11 and, 28 cells further, "N" in column 39.
  const std::vector<std::pair<int, std::string>> cells = {
      {-7, "Cells"},
      {-6, "D        log"},
      {-5, "L        link"},
      {-5, "L        link" + std::string(15, ' ') + "N        node text (Alt-M)"},
      {-4, "R        capture (Alt-R)"},
      {-3, "B        lost"},
      {-2, "M        mode (Alt-M)"},
      {-1, "P / \x17    print (Alt-P)"},
      {0, "F        macros (Alt-F10)"},
      {1, "\x0E / O    sound (Alt-G)"},
      {2, "0 1 2 3  alarm (Alt-B)"},
      {4, "Colours"}};
  for (const auto& [offset, text] : cells) EXPECT_TRUE(TextAt(row(c + offset), 11, text)) << offset;
  struct Sample {
    int rowFromCentre, column;
    std::string text;
    ColourElement element;
  };
  for (const Sample& sample : {Sample{5, 11, " new one ", kNoWkd}, Sample{5, 42, " worked ", kNoCfm},
                               Sample{6, 11, " confirmed ", kInfo}, Sample{6, 42, " sought ", kDxStn},
                               Sample{7, 11, " island new ", kIotaM}, Sample{7, 42, " island worked ", kIotaW},
                               Sample{8, 11, " talk ", kTalk}, Sample{8, 42, " never worked ", kAllTimeNew}}) {
    SCOPED_TRACE(sample.text);
    EXPECT_TRUE(TextAt(row(c + sample.rowFromCentre), sample.column, sample.text));
    // Checks the colour on the blanks around the word as well, so a sample is a solid patch of its
    // colour. The - 1 turns the column into an index.
    for (std::size_t i = 0; i < sample.text.size(); ++i) {
      EXPECT_EQ(AttrAt(shown, c + sample.rowFromCentre, sample.column - 1 + static_cast<int>(i)),
                TestAttribute(sample.element));
    }
  }
  EXPECT_TRUE(TextAt(row(c + 9), 31, " why: right click ")) << row(c + 9);
  // Everything stays inside the frame; the key after the second page closes the help.
  EXPECT_EQ(shown.At(c + 9, 72).ch, 0xBC);
  // Starts at c - 7 because the separator in row c - 8 ends in a junction character instead of the
  // plain border.
  for (int r = c - 7; r <= c + 8; ++r) EXPECT_EQ(shown.At(r, 72).ch, 0xBA) << r;
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u);
}

// Another key than PgDn on the first page closes the help at once.
TEST(Help, AnyOtherKeyClosesTheFirstPage) {
  UiWorld w(25);
  w.FillPattern();
  const CellBuffer before = w.cells();
  w.fake.console.PushKey(kKeyPgUp, 10);
  w.fake.console.PushKey(kKeyF2, 20);
  ShowHelp(w.d());
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u);
}

// Said once after the title: what KORVAL.CFG lacks, one line each, and a key typed meanwhile is
// left for the main loop.
TEST(MissingNotice, NamesWhatIsMissingAndLeavesTheKey) {
  struct Case {
    bool call, position;
    std::vector<std::string> lines;
  };
  // The four combinations of call and position. When both are missing the call comes first.
  for (const Case& c : {Case{false, false, {"no call", "no place"}}, Case{true, false, {"no place"}},
                        Case{false, true, {"no call"}}, Case{true, true, {}}}) {
    UiWorld w(25);
    w.messages.text[kNoMyCallMessage] = "no call";
    w.messages.text[kNoPositionMessage] = "no place";
    w.settings.myCallGiven = c.call;
    w.settings.positionGiven = c.position;
    w.FillPattern();
    const CellBuffer before = w.cells();
    CellBuffer shown{25};
    // Overwritten at each tick, so it ends up as the last screen seen while the notice was
    // waiting, before the old content came back.
    w.d().SetTickService([&] { shown = w.cells(); });
    const uint64_t start = w.fake.clock.MonotonicMs();
    // Comes well before the 4000 ms limit of the notice, so the end at start + 1000 can only be
    // due to the key.
    w.fake.console.PushKey(kKeyAltG, 1000);
    SayWhatIsMissing(w.d());
    EXPECT_EQ(w.cells(), before);
    if (c.lines.empty()) {
      EXPECT_EQ(w.fake.clock.MonotonicMs(), start) << "nothing to say, no wait";
      EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u);
      continue;
    }
    const int first = w.d().CentreRow();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string& line = c.lines[i];
      // Centred on column 40: "no call" (7) starts in column 37, "no place" (8) in column 36.
      const int column = 40 - static_cast<int>(line.size()) / 2;  // from 1
      EXPECT_TRUE(TextAt(RowText(shown, first + static_cast<int>(i)), column, line)) << line;
      EXPECT_EQ(AttrAt(shown, first + static_cast<int>(i), column - 1), TestAttribute(kFile));
    }
    EXPECT_EQ(w.fake.clock.MonotonicMs(), start + 1000) << "the key ended it";
    InputEvent event;
    ASSERT_TRUE(w.d().ReadEvent(event));
    EXPECT_EQ(event.key, kKeyAltG) << "and is still there";
  }
}

TEST(Title, BannerLettersAreFourToSixColumnsWithOneBlankBetween) {
  const std::string columns = BannerColumns();
  // A zero column closes a letter and opens the next, so six widths mean five blanks. Two blanks
  // in a row, or one at either end, would leave a width of 0 and fail the lower limit.
  std::vector<int> widths{0};
  for (char c : columns) {
    ASSERT_LT(static_cast<uint8_t>(c), 32);
    if (c == 0) widths.push_back(0);
    else ++widths.back();
  }
  ASSERT_EQ(widths.size(), 6u);  // K O R V A L
  for (int width : widths) {
    EXPECT_GE(width, 4);
    EXPECT_LE(width, 6);
  }
}

TEST(Title, DrawsTheBannerAColumnEvery30msThenWaitsASecond) {
  UiWorld w(25);
  const uint64_t start = w.fake.clock.MonotonicMs();
  const int presentsBefore = w.fake.console.PresentCount();
  ShowTitle(w.d());
  const std::string columns = BannerColumns();
  // Only the banner's pauses count as sleep; the second that follows is a wait for input, which is
  // why it appears in the clock but not here.
  EXPECT_EQ(w.fake.clock.TotalSleptMs(), 30 * columns.size());
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start + 30 * columns.size() + 1000);
  EXPECT_GE(w.fake.console.PresentCount() - presentsBefore, static_cast<int>(columns.size()));

  const int c = w.d().CentreRow();
  EXPECT_EQ(w.cells().At(c - 6, 15).ch, 0xDA);
  EXPECT_EQ(w.cells().At(c + 4, 62).ch, 0xD9);
  // Foreground 14 on background 4, which gives the attribute byte 78.
  EXPECT_EQ(w.cells().At(c, 40).attr, 14 + 16 * 4);
  EXPECT_EQ(w.Row(c + 2, 19, 38), "V 6.6a (11/1997)    ");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (int r = 0; r < 5; ++r) {
      // Row 0 is bit 4 and row 4 is bit 0: a column of 17 (binary 10001) lights the top and bottom
      // rows. Unlit cells hold character 0, not a space.
      const bool on = (static_cast<uint8_t>(columns[i]) >> (4 - r)) & 1;
      EXPECT_EQ(w.cells().At(c - 4 + r, 19 + static_cast<int>(i)).ch, on ? 0xB2 : 0) << i << "," << r;
    }
  }
  EXPECT_EQ(w.Row(0), std::string(80, ' '));  // the rest of the screen was cleared
}

TEST(Title, AKeyDuringTheWaitEndsIt) {
  UiWorld w(25);
  const uint64_t start = w.fake.clock.MonotonicMs();
  const uint64_t banner = 30 * BannerColumns().size();
  // Due 400 ms into the final wait, after the last banner column. Unlike the notice about missing
  // settings, the title uses the key up.
  w.fake.console.PushKey(kKeyEnter, banner + 400);
  ShowTitle(w.d());
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start + banner + 400);
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 0u);
}

TEST(BusyNotice, BoxToneWaitAndRestore) {
  UiWorld w(25);
  w.FillPattern();
  const CellBuffer before = w.cells();
  // Hidden beforehand, so that the check at the end proves the notice itself turns the cursor on.
  w.d().HideTextCursor();
  const uint64_t start = w.fake.clock.MonotonicMs();
  BusyNotice(w.d());
  const CellBuffer& shown = w.fake.console.Presented();
  const int m = static_cast<int>(w.messages.text[109].size());
  // For a message of 20 characters left is 28: the corners stand at indices 27 and 51 and the text
  // at 29 to 48. An odd length of 21 keeps the same corners and fills the spare blank on the
  // right.
  const int left = 38 - m / 2;
  EXPECT_EQ(shown.At(11, left - 1).ch, 0xDA);
  EXPECT_EQ(shown.At(13, m / 2 + 41).ch, 0xD9);
  EXPECT_EQ(RowText(shown, 12, left + 1, left + m), w.messages.text[109]);
  EXPECT_EQ(shown.At(12, left + 1).attr, TestAttribute(kMonWin));
  EXPECT_EQ(w.fake.speaker.Tones(), (std::vector<ToneRecord>{{1200, 200}}));
  // The 200 ms tone and the 1200 ms wait follow one another, so the notice holds the program for
  // 1400 ms when no key comes.
  EXPECT_EQ(w.fake.clock.MonotonicMs(), start + 200 + 1200);
  EXPECT_EQ(w.cells(), before);
  EXPECT_TRUE(w.d().TextCursorVisible());
  EXPECT_EQ(w.screen().Attribute(), TestAttribute(kMon));
}

}  // namespace
}  // namespace korval
