/*
 * Drives a MonitorWindow through received bytes, kept text, echoed sends, keyboard scrolling and
 * scroll bar mouse events, then compares three things: the line buffer, the screen cells and the
 * cursor. MonitorWorld builds the window in connected mode with a receive burst already open, so a
 * test can feed bytes at once; tests of sending, clearing or finished screens close that burst
 * first. Many checks set two routes side by side, such as painting byte by byte against painting
 * once per turn, or keeping text unseen against receiving it live, and demand identical results.
 * Screen cells count from 0, while buffer lines, buffer columns and the text cursor count from 1.
 */
#include "ui/monitor_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/ui_test_world.h"
#include "ui/window_lines.h"

namespace korval {
namespace {

using testing::TestAttribute;
using testing::UiWorld;

// The character expected in cell column 79, the scroll bar's column, on the row where the thumb
// stands.
constexpr uint8_t kThumbGlyph = 0xFE;

// Members are destroyed in reverse order: the monitor goes first, then the bar, then the UiWorld
// whose display both of them refer to. Keep w declared first and monitor last.
struct MonitorWorld {
  explicit MonitorWorld(int lines = 25, int monBuf = 100) : w(lines) {
    // The window takes MONBUF in its constructor, so the setting has to be stored before the
    // window is made. That is why monitor is a pointer filled in here and not in the initialiser
    // list.
    w.settings.monBufLines = monBuf;
    monitor = std::make_unique<MonitorWindow>(w.d(), bar);
    w.mode.EnterConnected();
    w.d().UseElementColours(2 * kMon - 1, 2 * kMon);
    monitor->SelectMonitorWindow();
    monitor->ScrollMonitor(kScrollEnd);  // the switch to connected mode
    monitor->OpenMonitorBurst();
  }
  // Uses the path that paints at once, so cells can be checked after any byte without closing the
  // burst. Tests of deferred painting call TakeReceived instead.
  void Receive(std::string_view bytes) {
    for (char c : bytes) monitor->MonitorPutChar(static_cast<uint8_t>(c));
  }
  // Lines "line 1" ... "line n", each ended by CR LF as the nodes send them.
  void ReceiveLines(int first, int last) {
    for (int i = first; i <= last; ++i) Receive("line " + std::to_string(i) + "\r\n");
  }
  // A cell that was not written holds 0 and is turned into a blank here. The result therefore has
  // the full line width, and expected texts go through Padded to match.
  std::string BufferLine(int number) {
    std::string text;
    for (uint8_t c : monitor->Lines()[number].chars) text.push_back(c == 0 ? ' ' : static_cast<char>(c));
    return text;
  }
  // The bar's down arrow stands on row H and text rows run from 1 to H - 1. With 25 screen lines H
  // is 23, which leaves 22 text rows.
  int H() { return w.d().MainBottom(); }

  UiWorld w;
  ScrollBar bar{w.d()};
  std::unique_ptr<MonitorWindow> monitor;
};

std::string Padded(std::string text) {
  text.resize(kWindowLineChars, ' ');
  return text;
}

// ---- the line buffer ----

TEST(WindowLines, DroppingTheOldestRenumbersWithoutLosingTheRest) {
  WindowLines lines(3);
  for (int i = 1; i <= 3; ++i) lines[i].SetText("L" + std::to_string(i), static_cast<uint8_t>(i));
  lines.DropOldest();
  lines[3].SetText("L4", 4);
  lines.DropOldest();
  lines[3].SetText("L5", 5);
  EXPECT_EQ(lines[1].Text().substr(0, 3), "L3 ");
  EXPECT_EQ(lines[2].Text().substr(0, 3), "L4 ");
  EXPECT_EQ(lines[3].Text().substr(0, 3), "L5 ");
  EXPECT_EQ(lines[1].attr, 3);
  WindowLine line;
  // Text longer than a line is cut, not carried over to a following line: 90 characters leave 79.
  line.SetText(std::string(90, 'x'), 1);
  EXPECT_EQ(line.Text(), std::string(79, 'x'));
}

// ---- geometry ----

class MonitorGeometry : public ::testing::TestWithParam<int> {};

TEST_P(MonitorGeometry, LiveTopPagesAndThumb) {
  MonitorWorld m(GetParam(), 1500);
  const int h = m.H();
  m.ReceiveLines(1, 3 * h);
  // The line being filled is line 3h + 1, shown on the window's last row.
  EXPECT_EQ(m.monitor->Count(), 3 * h + 1);
  EXPECT_EQ(m.monitor->Top(), m.monitor->Count() - (h - 2));
  EXPECT_EQ(m.monitor->RowsShown(), h - 1);
  EXPECT_EQ(m.w.Row(1, 0, 78), Padded("line " + std::to_string(2 * h + 3)));
  EXPECT_EQ(m.w.Row(h - 2, 0, 78), Padded("line " + std::to_string(3 * h)));
  EXPECT_EQ(m.w.Row(h - 1, 0, 78), Padded(""));
  EXPECT_EQ(m.w.cells().At(1, 79).ch, 0x1E);
  EXPECT_EQ(m.w.cells().At(h, 79).ch, 0x1F);
  EXPECT_EQ(m.w.cells().At(h - 1, 79).ch, kThumbGlyph);  // live: thumb on the last track row
  EXPECT_EQ(m.w.cells().At(2, 79).ch, 0xB1);

  // Page up from live: two pages above live; then pages of h - 2 lines.
  const int live = m.monitor->Top();
  // ScrollMonitor moves the view and BeginScrollBack then marks it as held; a scroll upwards needs
  // both calls. With H = 23 the top goes from 49 to 70 - 42 = 28, and one page down, 28 + 21 = 49,
  // reaches live again and ends the hold by itself.
  m.monitor->ScrollMonitor(kScrollPageUp);
  m.monitor->BeginScrollBack();
  EXPECT_EQ(m.monitor->Top(), m.monitor->Count() - 2 * (h - 2));
  EXPECT_EQ(m.monitor->Top(), h + 5);
  EXPECT_EQ(m.w.Row(1, 0, 78), Padded("line " + std::to_string(m.monitor->Top())));
  m.monitor->ScrollMonitor(kScrollPageDown);
  EXPECT_EQ(m.monitor->Top(), live);
  EXPECT_FALSE(m.monitor->ScrollBack());
  EXPECT_TRUE(m.w.d().TextCursorVisible());

  m.monitor->ScrollMonitor(kScrollFirst);
  m.monitor->BeginScrollBack();
  EXPECT_EQ(m.monitor->Top(), 1);
  EXPECT_EQ(m.w.cells().At(2, 79).ch, kThumbGlyph);
  m.monitor->ScrollMonitor(kScrollPageDown);
  EXPECT_EQ(m.monitor->Top(), 1 + (h - 2));
  m.monitor->ScrollMonitor(kScrollLineUp);
  EXPECT_EQ(m.monitor->Top(), h - 2);
  m.monitor->ScrollMonitor(kScrollEnd);
  EXPECT_EQ(m.monitor->Top(), live);
  EXPECT_FALSE(m.monitor->ScrollBack());
}

INSTANTIATE_TEST_SUITE_P(TwentyFiveAndFiftyLines, MonitorGeometry, ::testing::Values(25, 50));

// Calls ComputeThumb directly, without a window, so the limits can be tested with exact numbers.
// For top 40 of 100, 39 * 21 / 78 + 1.5 is 12. Top 1 gives 1.5 and must land on 2, the first track
// row; top 79 gives 22.5 and must stay on 22, the last one.
TEST(MonitorThumb, RowsBetweenTheTrackEnds) {
  struct Case {
    int lines, top, count, row;
  };
  // H = 23: not live, p = (top - 1) * 21 / (count - 22) + 1.5, within 2 ... 22.
  const std::vector<Case> cases = {
      {25, 1, 100, 2},   {25, 40, 100, 12},  {25, 78, 100, 22},  {25, 79, 100, 22},
      {50, 1, 1500, 2},  {50, 727, 1500, 24}, {50, 1454, 1500, 47}, {50, 1455, 1500, 47}};
  for (const Case& c : cases) {
    UiWorld w(c.lines);
    ScrollBar bar(w.d());
    bar.ComputeThumb(c.top, c.count, ThumbScale::Monitor);
    EXPECT_EQ(bar.ThumbRow(), c.row) << c.lines << " " << c.top << "/" << c.count;
  }
}

// ---- what the bytes do ----

TEST(MonitorPutChar, A79CharacterLineWithCrLfMakesOneLineNotTwo) {
  MonitorWorld m;
  m.Receive(std::string(79, 'x'));
  EXPECT_TRUE(m.monitor->WrapPending());
  EXPECT_EQ(m.monitor->Count(), 2);
  m.Receive("\r\n");
  EXPECT_FALSE(m.monitor->WrapPending());
  EXPECT_EQ(m.monitor->Count(), 2);
  EXPECT_EQ(m.monitor->Column(), 1);
  m.Receive("next\r\n");
  EXPECT_EQ(m.BufferLine(1), std::string(79, 'x'));
  EXPECT_EQ(m.BufferLine(2), Padded("next"));
  EXPECT_EQ(m.w.Row(1, 0, 78), std::string(79, 'x'));
  EXPECT_EQ(m.w.Row(2, 0, 78), Padded("next"));
  EXPECT_EQ(m.w.screen().WhereY(), 3);
  EXPECT_EQ(m.w.screen().WhereX(), 1);
}

TEST(MonitorPutChar, TabAtColumn76SplitsItsEightBlanksOverTwoLines) {
  MonitorWorld m;
  m.Receive(std::string(75, 'a'));
  EXPECT_EQ(m.monitor->Column(), 76);
  m.Receive("\tb");
  EXPECT_EQ(m.BufferLine(1), std::string(75, 'a') + "    ");
  EXPECT_EQ(m.BufferLine(2), Padded("    b"));
  EXPECT_EQ(m.monitor->Column(), 6);
  EXPECT_FALSE(m.monitor->WrapPending());
  EXPECT_EQ(m.w.Row(1, 0, 78), std::string(75, 'a') + "    ");
  EXPECT_EQ(m.w.Row(2, 0, 78), Padded("    b"));
  EXPECT_EQ(m.w.screen().WhereX(), 6);
}

TEST(MonitorPutChar, BackspaceBlanksTheCharacterBeforeButNothingAtColumnOne) {
  MonitorWorld m;
  // At column 1 there is nothing to blank, and the cursor must not step back to the line before.
  m.Receive("\x08");
  EXPECT_EQ(m.monitor->Column(), 1);
  EXPECT_EQ(m.w.screen().WhereX(), 1);
  m.Receive("abc\x08");
  EXPECT_EQ(m.monitor->Column(), 3);
  EXPECT_EQ(m.BufferLine(1), Padded("ab"));
  EXPECT_EQ(m.w.Row(1, 0, 78), Padded("ab"));
  EXPECT_EQ(m.w.screen().WhereX(), 3);
  // The next character takes the blanked cell, which shows that buffer column and screen cursor
  // moved back together.
  m.Receive("Z");
  EXPECT_EQ(m.BufferLine(1), Padded("abZ"));
  EXPECT_EQ(m.w.Row(1, 0, 78), Padded("abZ"));
}

TEST(MonitorPutChar, BellShowsANoteAndLineFeedDoesNothing) {
  MonitorWorld m;
  // The bell is stored as character 0x0E, which takes up a column, while LF leaves no trace, so
  // the ! stands in column 4.
  m.Receive("DX\x07\n!");
  EXPECT_EQ(m.BufferLine(1), Padded("DX\x0E!"));
  EXPECT_EQ(m.w.Row(1, 0, 78), Padded("DX\x0E!"));
  EXPECT_EQ(m.monitor->Count(), 1);
}

TEST(MonitorPutChar, CaptureGetsWhatIsShownButNotInScrollBack) {
  MonitorWorld m;
  std::string captured;
  m.monitor->captureByte = [&](uint8_t b) { captured.push_back(static_cast<char>(b)); };
  // The TAB is captured as eight spaces and the line end as one LF. Neither the bell nor the
  // backspace reaches the capture, so the b stays in it although the window has blanked the note
  // after it.
  m.Receive("a\tb\x07\x08\r\n");
  // A full line has already wrapped when its CR LF arrives, and the capture gets no LF for it: the
  // expected text ends with the 79 characters.
  m.Receive(std::string(79, 'w') + "\r\n");
  EXPECT_EQ(captured, "a        b\n" + std::string(79, 'w'));
  m.monitor->BeginScrollBack();
  m.Receive("held\r\n");
  EXPECT_EQ(captured, "a        b\n" + std::string(79, 'w'));
}

TEST(MonitorPutChar, AReceivedByteEndsTheSaverAndCrResetsIdleTicks) {
  MonitorWorld m;
  ScreenSaver saver(m.w.d(), m.w.fake.clock);
  StartSaver(m.w, saver);
  const uint32_t idle = saver.IdleTicks();
  // Without ticks on the counter the last check, which expects 0 after a CR, would pass even if
  // the CR reset nothing.
  ASSERT_GT(idle, 0u);
  m.Receive("x");
  EXPECT_FALSE(m.w.d().ScreenSaverActive());
  EXPECT_EQ(saver.IdleTicks(), idle);
  m.Receive("\r");
  EXPECT_EQ(saver.IdleTicks(), 0u);
}

// The rows painted byte by byte are the rows a repaint draws from the buffer, also while a full
// buffer drops its oldest lines and a coloured line is on show.
TEST(MonitorPutChar, PaintedRowsMatchARepaintFromTheBuffer) {
  MonitorWorld m(25, 50);
  for (int i = 1; i <= 80; ++i) {
    m.Receive("node line " + std::to_string(i) + "\tx\x07" + std::string(static_cast<std::size_t>(i % 90), 'q') + "\r\n");
    if (i == 70) m.monitor->RecolourLines(m.monitor->Count() - 1, m.monitor->Count() - 1, TestAttribute(kTalk));
  }
  m.Receive("prompt>");
  // A copy is needed because the repaint below overwrites the same cells.
  const CellBuffer painted = m.w.cells();
  m.monitor->SelectMonitorWindow();
  m.monitor->ScrollMonitor(kScrollRepaint);
  for (int row = 1; row < m.H(); ++row) {
    for (int c = 0; c < kWindowLineChars; ++c) {
      const Cell& a = painted.At(row, c);
      const Cell& b = m.w.cells().At(row, c);
      // A cell holding 0 and a cell holding a blank look the same, so they count as equal; the
      // attributes must match exactly.
      ASSERT_EQ(a.ch == 0 ? ' ' : a.ch, b.ch == 0 ? ' ' : b.ch) << row << "," << c;
      ASSERT_EQ(a.attr, b.attr) << row << "," << c;
    }
  }
}

// ---- a burst painted once per turn ----

// Received text with what moves the cursor in every way: long lines that wrap, a line of exactly
// 79 characters, TABs across the line end, BS, BEL, LF, and more lines than MONBUF holds.
std::string BurstText(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    text += "line " + std::to_string(i) + " " + std::string(static_cast<std::size_t>((i * 37) % 170), 'a' + i % 26);
    if (i % 5 == 0) text += "\t\tend";
    // The three backspaces remove the y, the x and one character before them, then z and a note
    // follow. This changes cells that were already written in the same burst.
    if (i % 7 == 0) text += "xy\b\b\bz\x07";
    text += i % 3 == 0 ? "\r" : "\r\n";
    if (i % 11 == 0) text += std::string(79, 'w') + "\r\n";
  }
  return text + "prompt>";
}

TEST(MonitorBurst, PaintedOncePerTurnShowsWhatPaintingEveryByteShows) {
  struct Case {
    int lines, monBuf, before, burst;
    bool held;
  };
  const std::vector<Case> cases = {{25, 100, 0, 3, false},   {25, 100, 0, 30, false}, {25, 40, 10, 90, false},
                                   {25, 100, 30, 40, true},  {50, 60, 0, 120, false}, {50, 1000, 45, 8, false}};
  // 79, 80 and 81 lie around the line width, so turns end just before, at and just after a wrap.
  // The last size is longer than the bursts, so all of their painting waits for the final close.
  const std::vector<std::size_t> turnSizes = {1, 2, 7, 79, 80, 81, 512, 4096, 1u << 20};
  for (const Case& c : cases) {
    const std::string before = BurstText(c.before);
    const std::string burst = BurstText(c.burst);
    MonitorWorld each(c.lines, c.monBuf);
    each.Receive(before);
    // The comma joins both calls into the one statement the if governs; split by a semicolon, the
    // second would run for live cases too.
    if (c.held) each.monitor->ScrollMonitor(kScrollPageUp), each.monitor->BeginScrollBack();
    each.Receive(burst);
    each.monitor->CloseMonitorBurst();
    for (std::size_t turn : turnSizes) {
      MonitorWorld once(c.lines, c.monBuf);
      once.Receive(before);
      if (c.held) once.monitor->ScrollMonitor(kScrollPageUp), once.monitor->BeginScrollBack();
      for (std::size_t at = 0; at < burst.size(); ++at) {
        const auto byte = static_cast<uint8_t>(burst[at]);
        once.monitor->TakeReceived(byte, std::span<const uint8_t>(&byte, 1));
        // Closing the burst gets the waiting rows painted and reopening starts the next turn, much
        // as a receive loop would do.
        if ((at + 1) % turn == 0) {
          once.monitor->CloseMonitorBurst();
          once.monitor->OpenMonitorBurst();
        }
      }
      once.monitor->CloseMonitorBurst();
      const std::string label = std::to_string(c.lines) + " lines, MONBUF " + std::to_string(c.monBuf) + ", " +
                                std::to_string(c.before) + " + " + std::to_string(c.burst) + ", turns of " +
                                std::to_string(turn);
      EXPECT_EQ(once.monitor->Top(), each.monitor->Top()) << label;
      EXPECT_TRUE(once.w.cells() == each.w.cells()) << label;
      EXPECT_EQ(once.w.screen().Cursor(), each.w.screen().Cursor()) << label;
      EXPECT_EQ(once.monitor->CursorX(), each.monitor->CursorX()) << label;
      EXPECT_EQ(once.monitor->CursorY(), each.monitor->CursorY()) << label;
    }
  }
}

// Whatever draws over the window in the middle of a burst (a notice) finds the bytes before it
// painted, and the rest are painted after it as they would have been.
TEST(MonitorBurst, TheBytesBeforeADrawingAreOnScreenBeforeIt) {
  MonitorWorld m;
  for (char c : std::string("first\r\nsecond")) {
    const auto byte = static_cast<uint8_t>(c);
    m.monitor->TakeReceived(byte, std::span<const uint8_t>(&byte, 1));
  }
  // Writing to the screen first brings out the waiting paint, so "over" lands on top of "second"
  // and leaves its last two letters.
  m.w.screen().PutText(2, 0, "over", 0x70);
  EXPECT_EQ(m.w.Row(1, 0, 4), "first");
  EXPECT_EQ(m.w.Row(2, 0, 5), "overnd");
  m.monitor->CloseMonitorBurst();
  // The close must not paint the earlier bytes a second time, or "second" would come back over the
  // notice.
  EXPECT_EQ(m.w.Row(2, 0, 5), "overnd");
}

// ---- receive mode: kept unseen ----

TEST(MonitorKeep, ReceiveModeKeepsEveryLineWithinMonbufAndPaintsNothing) {
  const std::string text = BurstText(150);
  // Split anywhere as the receive path splits it: at line ends and at the block's end.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{80}, std::size_t{512}}) {
    MonitorWorld kept(25, 60), taken(25, 60);
    kept.monitor->CloseMonitorBurst();
    const CellBuffer screenBefore = kept.w.cells();
    for (std::size_t at = 0; at < text.size();) {
      std::size_t n = std::min(piece, text.size() - at);
      const std::size_t cr = text.find('\r', at);
      if (cr != std::string::npos && cr < at + n) n = cr - at + 1;
      kept.monitor->KeepReceived(std::span(reinterpret_cast<const uint8_t*>(text.data()) + at, n), false);
      at += n;
    }
    taken.Receive(text);
    const std::string label = "pieces of " + std::to_string(piece);
    EXPECT_TRUE(kept.w.cells() == screenBefore) << label;
    ASSERT_EQ(kept.monitor->Count(), 60) << label;
    EXPECT_EQ(kept.monitor->Count(), taken.monitor->Count()) << label;
    EXPECT_EQ(kept.monitor->Column(), taken.monitor->Column()) << label;
    EXPECT_EQ(kept.monitor->WrapPending(), taken.monitor->WrapPending()) << label;
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(kept.BufferLine(i), taken.BufferLine(i)) << label << " line " << i;

    // Shown on the switch to connected mode as if it had been received there.
    kept.monitor->ShowLive();
    // The reference window goes live by the ordinary route, close and scroll to the end, so
    // ShowLive has to match it in cells and cursor.
    taken.monitor->CloseMonitorBurst();
    taken.monitor->ScrollMonitor(kScrollEnd);
    EXPECT_TRUE(kept.w.cells() == taken.w.cells()) << label;
    EXPECT_EQ(kept.monitor->CursorX(), taken.monitor->CursorX()) << label;
    EXPECT_EQ(kept.monitor->CursorY(), taken.monitor->CursorY()) << label;
  }
}

TEST(MonitorKeep, OnlyALineWithTextThatNoPartOfWasAClusterLineIsNodeText) {
  struct Case {
    std::vector<std::pair<std::string, bool>> runs;  // kept text and whether its line was a cluster line
    bool waiting;
  };
  const std::vector<Case> cases = {
      {{{"\r", false}, {"   \r", false}, {"\n\r", false}}, false},
      {{{"DX de K1ABC: 14025.0 ...\r", true}}, false},
      // A cluster line in two runs: recognised in the first, ended in the second.
      {{{"DX de K1A", true}, {"BC: 14025.0\r", false}}, false},
      {{{"New mail has arrived for you\r", false}}, true},
      {{{"Welcome to the ", false}, {"node", false}}, false},  // not ended yet
      {{{"Welcome to the ", false}, {"node\r", false}}, true},
      {{{"DX de K1ABC\r", true}, {"login banner\r", false}}, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    MonitorWorld m;
    // The runs of a case form one stream. A cluster mark holds until the CR that ends its line,
    // and the next line is judged afresh, as the last case shows.
    for (const auto& [text, cluster] : cases[i].runs) {
      m.monitor->KeepReceived(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), cluster);
    }
    EXPECT_EQ(m.monitor->NodeTextWaiting(), cases[i].waiting) << "case " << i;
    m.monitor->ShowLive();
    EXPECT_FALSE(m.monitor->NodeTextWaiting()) << "case " << i;
  }
}

// ---- full buffer and scroll-back ----

TEST(MonitorBuffer, AHeldViewStaysOnTheSameTextWhenTheBufferIsFull) {
  MonitorWorld m(25, 50);
  m.ReceiveLines(1, 60);
  EXPECT_EQ(m.monitor->Count(), 50);
  EXPECT_EQ(m.BufferLine(1), Padded("line 12"));  // 61 lines went in, the first eleven dropped
  m.monitor->SetTop(5);
  m.monitor->BeginScrollBack();
  m.monitor->ScrollMonitor(kScrollRepaint);
  const std::string held = m.BufferLine(5);
  EXPECT_EQ(m.w.Row(1, 0, 78), held);
  m.ReceiveLines(61, 63);
  EXPECT_EQ(m.monitor->Top(), 2);
  EXPECT_EQ(m.BufferLine(m.monitor->Top()), held);
  EXPECT_EQ(m.w.Row(1, 0, 78), held);  // nothing written over the held view
  m.monitor->ScrollMonitor(kScrollRepaint);
  EXPECT_EQ(m.w.Row(1, 0, 78), held);
  m.monitor->ScrollMonitor(kScrollEnd);
  EXPECT_EQ(m.w.Row(m.H() - 2, 0, 78), Padded("line 63"));
}

TEST(MonitorBuffer, LinesColouredByTheirAttributeOnlyAsFarAsTheirText) {
  MonitorWorld m;
  m.ReceiveLines(1, 3);
  const uint8_t talk = TestAttribute(kTalk);
  m.monitor->RecolourLines(2, 2, talk);
  EXPECT_EQ(m.w.cells().At(2, 0).attr, talk);
  EXPECT_EQ(m.w.cells().At(2, 5).attr, talk);
  EXPECT_EQ(m.w.cells().At(2, 6).attr, TestAttribute(kMon));
  EXPECT_EQ(m.w.cells().At(1, 0).attr, TestAttribute(kMon));
  m.monitor->ScrollMonitor(kScrollRepaint);
  EXPECT_EQ(m.w.cells().At(2, 0).attr, talk);
  EXPECT_EQ(m.w.cells().At(2, 6).attr, TestAttribute(kMon));
}

TEST(TransmitEcho, StoresInTxLinesBreaksAtColumn80AndReturnsToTheInputLine) {
  MonitorWorld m;
  m.ReceiveLines(1, 1);
  m.monitor->CloseMonitorBurst();
  const std::string sent = std::string(79, 's') + "tail";
  m.monitor->TransmitEcho(sent);
  const uint8_t tx = TestAttribute(kTx);
  EXPECT_EQ(m.BufferLine(2), std::string(79, 's'));
  EXPECT_EQ(m.BufferLine(3), Padded("tail"));
  EXPECT_EQ(m.monitor->Lines()[2].attr, tx);
  EXPECT_EQ(m.monitor->Lines()[3].attr, tx);
  EXPECT_EQ(m.monitor->Count(), 4);
  EXPECT_EQ(m.monitor->Column(), 1);
  EXPECT_EQ(m.w.Row(2, 0, 78), std::string(79, 's'));
  EXPECT_EQ(m.w.Row(3, 0, 78), Padded("tail"));
  EXPECT_EQ(m.w.cells().At(3, 0).attr, tx);
  EXPECT_EQ(m.monitor->CursorY(), 4);
  EXPECT_EQ(m.w.screen().WindowTop(), 24);  // back on the input line

  // In scroll-back the echo is stored but the held screen is left alone.
  m.monitor->BeginScrollBack();
  // Taken after the hold begins, so that only changes made by the echo itself could show up in the
  // comparison.
  const CellBuffer before = m.w.cells();
  m.monitor->TransmitEcho("quiet");
  EXPECT_EQ(m.BufferLine(4), Padded("quiet"));
  EXPECT_EQ(m.w.cells(), before);
}

TEST(TransmitEcho, TheLiveViewFollowsEchoedLines) {
  MonitorWorld m;
  const int h = m.H();
  m.ReceiveLines(1, h);
  m.monitor->CloseMonitorBurst();
  m.monitor->TransmitEcho("one");
  m.monitor->TransmitEcho("two");
  EXPECT_EQ(m.monitor->Top(), m.monitor->Count() - (h - 2));
  m.monitor->OpenMonitorBurst();
  m.Receive("\x07");
  // The note lands on the row of the current line, the window's last row, not below it.
  EXPECT_EQ(m.w.cells().At(h - 1, 0).ch, 0x0E);
  EXPECT_EQ(m.w.Row(h - 2, 0, 2), "two");

  // A macro echo stores its text and ends the line itself; the view follows all the same.
  m.monitor->StoreTransmitText("macro");
  m.monitor->MonitorNewLine();
  EXPECT_EQ(m.monitor->Top(), m.monitor->Count() - (h - 2));
}

// ---- clearing ----

TEST(ClearMonitorWindow, AnEmptyWindowAsksNothing) {
  MonitorWorld m;
  m.Receive("partial line without end");  // still line 1
  m.w.fake.console.PushKey(MakeKey(0x15, 'y'));
  const CellBuffer before = m.w.cells();
  m.monitor->ClearMonitorWindow();
  EXPECT_EQ(m.w.cells(), before);
  EXPECT_EQ(m.w.fake.console.ScriptedEvents(), 1u);
}

TEST(ClearMonitorWindow, NoKeepsEverythingYesEmptiesAndStartsAgainAtLineOne) {
  MonitorWorld m;
  m.ReceiveLines(1, 40);
  m.Receive("half");
  m.monitor->CloseMonitorBurst();
  const CellBuffer before = m.w.cells();
  m.w.fake.console.PushKey(MakeKey(0x31, 'n'), 10);
  m.monitor->ClearMonitorWindow();
  // After a no, the rows under the question must be back exactly as they were.
  EXPECT_EQ(m.w.cells(), before);
  EXPECT_EQ(m.monitor->Count(), 41);

  m.w.fake.console.PushKey(MakeKey(0x15, 'Y'), 10);
  m.monitor->ClearMonitorWindow();
  // The question was on screen while it waited.
  const int c = m.w.d().CentreRow();
  EXPECT_NE(RowText(m.w.fake.console.Presented(), c).find("Clear the monitor window [Y/N]"), std::string::npos);
  EXPECT_EQ(m.monitor->Count(), 1);
  EXPECT_EQ(m.monitor->Top(), 1);
  EXPECT_EQ(m.monitor->Column(), 1);
  // Lines beyond the new Count must be emptied as well, or old text would show up again once the
  // buffer grows back to them.
  EXPECT_EQ(m.BufferLine(40), Padded(""));
  for (int r = 1; r < m.H(); ++r) EXPECT_EQ(m.w.Row(r, 0, 78), Padded("")) << r;
  EXPECT_EQ(m.w.cells().At(m.H() - 1, 79).ch, 0xB1);  // no thumb over an empty window
  m.monitor->OpenMonitorBurst();
  m.Receive("fresh\x07");
  EXPECT_EQ(m.w.Row(1, 0, 5), "fresh\x0E");
  EXPECT_EQ(m.BufferLine(1), Padded("fresh\x0E"));
}

// ---- the scroll bar with the mouse ----

TEST(MonitorScrollBar, ArrowsTrackJumpAndDrag) {
  MonitorWorld m;
  m.w.EnableMouse();
  const int h = m.H();
  m.ReceiveLines(1, 100);
  const int count = m.monitor->Count();
  const int live = m.monitor->Top();
  auto press = [&](int row, uint8_t kind = kMousePress) {
    return m.monitor->ScrollBarMouse(MouseEvent{kind, kMouseLeft, 79, row, false});
  };

  EXPECT_FALSE(m.monitor->ScrollBarMouse(MouseEvent{kMousePress, kMouseLeft, 78, 1, false}));
  // 100 lines give Count 101 and a live top of 80. The arrow moves one line, to 79, and the repeat
  // event moves to 78; two presses on the down arrow come back to 80 and end the hold.
  ASSERT_TRUE(press(1));
  EXPECT_EQ(m.monitor->Top(), count - (h - 1));
  EXPECT_TRUE(m.monitor->ScrollBack());
  EXPECT_FALSE(m.w.d().TextCursorVisible());
  press(1, kMouseRepeat);
  EXPECT_EQ(m.monitor->Top(), count - h);
  press(h);
  press(h);
  EXPECT_EQ(m.monitor->Top(), live);
  EXPECT_FALSE(m.monitor->ScrollBack());

  // A jump to track row 10: top = (10 - 2) * (count - h) / (h - 3) + 1, rounded.
  press(10);
  // With H = 23 this is 8 * 78 / 20 + 1 = 32.2, so the top becomes 32. Row 2 gives 0 + 1, the
  // first line.
  EXPECT_EQ(m.monitor->Top(), static_cast<int>(std::lround(8.0 * (count - h) / (h - 3) + 1)));
  EXPECT_EQ(m.w.cells().At(10, 79).ch, kThumbGlyph);
  EXPECT_TRUE(m.monitor->ScrollBack());
  press(2);
  EXPECT_EQ(m.monitor->Top(), 1);

  // Drag the thumb from row 2 to row 6, then to the bottom: live again, and a key typed during
  // the drag is still there afterwards.
  m.w.fake.console.PushMouse(kMouseMove, kMouseLeft, 79, 6);
  m.w.fake.console.PushKey(kKeyF8);
  m.w.fake.console.PushMouse(kMouseMove, kMouseLeft, 79, h - 1);
  m.w.fake.console.PushMouse(kMouseRelease, kMouseLeft, 79, h - 1);
  // A drag starts only from a press on the thumb; on another track row the same press would be a
  // jump.
  ASSERT_EQ(m.bar.ThumbRow(), 2);
  press(2);
  EXPECT_EQ(m.monitor->Top(), live);
  EXPECT_FALSE(m.monitor->ScrollBack());
  EXPECT_EQ(m.w.cells().At(h - 1, 79).ch, kThumbGlyph);
  InputEvent key;
  ASSERT_TRUE(m.w.d().ReadEvent(key));
  EXPECT_EQ(key.key, kKeyF8);
}

TEST(MonitorScrollBar, DragToTheTopHoldsTheFirstLine) {
  MonitorWorld m;
  m.w.EnableMouse();
  m.ReceiveLines(1, 60);
  // Row 0 lies above the track, so the pointer's position has to be limited to its first row.
  m.w.fake.console.PushMouse(kMouseMove, kMouseLeft, 79, 0);
  m.w.fake.console.PushMouse(kMouseRelease, kMouseLeft, 79, 0);
  m.monitor->ScrollBarMouse(MouseEvent{kMousePress, kMouseLeft, 79, m.H() - 1, false});
  EXPECT_EQ(m.monitor->Top(), 1);
  EXPECT_TRUE(m.monitor->ScrollBack());
  // Count goes from 61 to 62, below MONBUF, so nothing is dropped and a held top of 1 stays where
  // it is.
  m.ReceiveLines(61, 61);
  EXPECT_EQ(m.monitor->Top(), 1);
}

TEST(MonitorScrollBar, AWindowThatShowsEverythingIgnoresTheBar) {
  MonitorWorld m;
  m.ReceiveLines(1, 5);
  // The event counts as handled because it hit the bar's column, even though there is nothing to
  // scroll; a press in column 78 is refused instead.
  EXPECT_TRUE(m.monitor->ScrollBarMouse(MouseEvent{kMousePress, kMouseLeft, 79, 1, false}));
  EXPECT_FALSE(m.monitor->ScrollBack());
  EXPECT_EQ(m.monitor->Top(), 1);
}

}  // namespace
}  // namespace korval
