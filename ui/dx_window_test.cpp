#include "ui/dx_window.h"

#include <gtest/gtest.h>

#include "ui/monitor_window.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::TestAttribute;
using testing::UiWorld;

constexpr uint8_t kThumbGlyph = 0xFE;

struct DxWorld {
  explicit DxWorld(int lines = 25, int dxBuf = 100) : w(lines) {
    w.settings.dxBufLines = dxBuf;
    dx = std::make_unique<DxWindow>(w.d(), bar);
    w.d().SelectMainWindow();
    bar.DrawScrollBar(0);
  }
  // What the spot analysis does with an accepted spot in receive mode.
  void Spot(int n, uint8_t attr = 0x1E) {
    dx->AppendDxLine("DX de SPOT-" + std::to_string(n) + ":     14025.0  K1ABC", attr);
    dx->ScrollDx(kScrollEnd);
  }
  void Spots(int first, int last) {
    for (int n = first; n <= last; ++n) Spot(n);
  }
  // The same spot as the recogniser hands it over during a burst: painted when the screen is next touched.
  void DeferredSpot(int n, uint8_t attr = 0x1E) {
    dx->AppendDxLine("DX de SPOT-" + std::to_string(n) + ":     14025.0  K1ABC", attr);
    dx->ScrollDxToEndDeferred();
  }
  std::string Shown(int row) { return w.Row(row, 0, 78); }
  std::string SpotText(int n) {
    std::string text = "DX de SPOT-" + std::to_string(n) + ":     14025.0  K1ABC";
    text.resize(kWindowLineChars, ' ');
    return text;
  }
  int H() { return w.d().MainBottom(); }

  UiWorld w;
  ScrollBar bar{w.d()};
  std::unique_ptr<DxWindow> dx;
};

class DxGeometry : public ::testing::TestWithParam<int> {};

TEST_P(DxGeometry, LiveTopPagesAndThumb) {
  DxWorld d(GetParam(), 1000);
  const int h = d.H();
  d.Spots(1, 3 * h);
  const int count = 3 * h;
  EXPECT_EQ(d.dx->RowsShown(), h);
  EXPECT_EQ(d.dx->Top(), count - (h - 1));
  EXPECT_EQ(d.Shown(1), d.SpotText(count - h + 1));
  EXPECT_EQ(d.Shown(h), d.SpotText(count));  // the newest spot on the window's last row
  EXPECT_EQ(d.w.cells().At(h, 0).attr, 0x1E);
  EXPECT_EQ(d.w.cells().At(h - 1, 79).ch, kThumbGlyph);

  // PgUp from live: one page above live; pages are h lines without overlap.
  d.dx->EnterDxScrollBack(2);
  EXPECT_TRUE(d.dx->ScrollBack());
  EXPECT_EQ(d.dx->Top(), count - 2 * h + 1);
  d.dx->ScrollDx(kScrollPageUp);
  EXPECT_EQ(d.dx->Top(), count - 3 * h + 1);
  EXPECT_EQ(d.Shown(1), d.SpotText(1));
  EXPECT_EQ(d.w.cells().At(2, 79).ch, kThumbGlyph);
  d.dx->ScrollDx(kScrollPageDown);
  EXPECT_EQ(d.dx->Top(), 1 + h);
  d.dx->ScrollDx(kScrollPageDown);
  EXPECT_EQ(d.dx->Top(), count - (h - 1));  // capped at live, which ends the scroll-back
  EXPECT_FALSE(d.dx->ScrollBack());

  d.dx->EnterDxScrollBack(1);
  EXPECT_EQ(d.dx->Top(), count - h);
  d.dx->ScrollDx(kScrollLineDown);
  EXPECT_EQ(d.dx->Top(), count - h + 1);
  EXPECT_FALSE(d.dx->ScrollBack());
  d.dx->EnterDxScrollBack(3);
  EXPECT_EQ(d.dx->Top(), 1);
}

INSTANTIATE_TEST_SUITE_P(TwentyFiveAndFiftyLines, DxGeometry, ::testing::Values(25, 50));

TEST(DxThumb, RowsBetweenTheTrackEnds) {
  struct Case {
    int lines, top, count, row;
  };
  // p = (top - 1) * (H - 3) / (count - H) + 2, and H - 1 when count = H; halves round up.
  const std::vector<Case> cases = {{25, 1, 23, 22},   {25, 1, 100, 2},    {25, 40, 100, 12},
                                   {25, 78, 100, 22}, {50, 1, 1000, 2},   {50, 477, 1000, 25},
                                   {50, 953, 1000, 47}, {50, 500, 1000, 26}};
  for (const Case& c : cases) {
    UiWorld w(c.lines);
    ScrollBar bar(w.d());
    bar.ComputeThumb(c.top, c.count, ThumbScale::Dx);
    EXPECT_EQ(bar.ThumbRow(), c.row) << c.lines << " " << c.top << "/" << c.count;
  }
}

TEST(DxWindow, ANewSpotEndsScrollBack) {
  DxWorld d;
  d.Spots(1, 60);
  d.dx->EnterDxScrollBack(3);
  ASSERT_EQ(d.Shown(1), d.SpotText(1));
  d.Spot(61);
  EXPECT_FALSE(d.dx->ScrollBack());
  EXPECT_EQ(d.dx->Top(), 61 - (d.H() - 1));
  EXPECT_EQ(d.Shown(d.H()), d.SpotText(61));
}

// A burst painted once must leave the screen, the view and the bar exactly as painting after every
// spot would: from an empty, a part-filled, a full and a held window, with bursts that cross the
// window's height and the buffer's size.
TEST(DxWindow, ABurstPaintedOnceShowsWhatEverySpotPaintedWould) {
  struct Case {
    int lines, dxBuf, before, burst;
    bool held;
  };
  const std::vector<Case> cases = {{25, 100, 0, 1, false},  {25, 100, 0, 22, false}, {25, 100, 0, 23, false},
                                   {25, 100, 0, 24, false}, {25, 100, 10, 70, false}, {25, 50, 40, 60, false},
                                   {25, 100, 60, 5, true},  {50, 1000, 47, 2, false}, {50, 1000, 900, 300, true}};
  for (const Case& c : cases) {
    DxWorld each(c.lines, c.dxBuf), once(c.lines, c.dxBuf);
    for (DxWorld* d : {&each, &once}) {
      d->Spots(1, c.before);
      if (c.held) d->dx->EnterDxScrollBack(3);
    }
    for (int n = c.before + 1; n <= c.before + c.burst; ++n) {
      each.Spot(n, static_cast<uint8_t>(n));
      once.DeferredSpot(n, static_cast<uint8_t>(n));
    }
    const std::string label = std::to_string(c.lines) + " lines, " + std::to_string(c.before) + " + " +
                              std::to_string(c.burst);
    EXPECT_EQ(once.dx->Top(), each.dx->Top()) << label;
    EXPECT_FALSE(once.dx->ScrollBack()) << label;
    EXPECT_TRUE(once.w.cells() == each.w.cells()) << label;
    EXPECT_EQ(once.bar.ThumbRow(), each.bar.ThumbRow()) << label;
    EXPECT_EQ(once.bar.LastThumbRow(), each.bar.LastThumbRow()) << label;
  }
}

// Whatever touches the screen after a deferred spot finds the spot painted already, so drawing
// over the window (a notice, a saved slot) is not undone by the late painting.
TEST(DxWindow, ADeferredPaintingLandsBeforeTheNextDrawing) {
  DxWorld d;
  d.Spots(1, 30);
  d.DeferredSpot(31);
  d.w.screen().PutText(d.H(), 0, "over", 0x70);
  EXPECT_EQ(d.Shown(d.H()), "over" + d.SpotText(31).substr(4));
  EXPECT_EQ(d.w.cells().At(d.H(), 0).attr, 0x70);
  EXPECT_EQ(d.w.cells().At(d.H(), 4).attr, 0x1E);

  // A key in the same turn scrolls from the live view the spot made.
  d.DeferredSpot(32);
  d.dx->EnterDxScrollBack(1);
  EXPECT_EQ(d.dx->Top(), 32 - d.H());
  EXPECT_EQ(d.Shown(d.H()), d.SpotText(31));

  // A window that goes away before its turn is not painted.
  d.DeferredSpot(33);
  const int last = d.H();
  d.dx.reset();
  EXPECT_EQ(d.Shown(last), d.SpotText(31));
}

TEST(DxWindow, AFullBufferDropsTheOldestSpot) {
  DxWorld d(25, 50);
  d.Spots(1, 53);
  EXPECT_EQ(d.dx->Count(), 50);
  EXPECT_EQ(d.dx->Lines()[1].Text(), d.SpotText(4));
  EXPECT_EQ(d.dx->Lines()[50].Text(), d.SpotText(53));
  d.dx->ScrollDx(kScrollFirst);
  EXPECT_EQ(d.Shown(1), d.SpotText(4));
}

// A spot's call and prefix are kept without their blanks and cut to their room, however the
// blanks stand: padding, inside, only blanks, or a field longer than the room.
TEST(DxLineWords, CallAndPrefixKeepTheirTextWithoutBlanksCutToTheirRoom) {
  const struct {
    std::string_view text, call, prefix;
  } cases[] = {
      {"DL0AAA      ", "DL0AAA", "DL0A"}, {"W1AW", "W1AW", "W1AW"},       {"", "", ""},
      {"            ", "", ""},             {" K1 A B  ", "K1AB", "K1AB"}, {"VK9/W1ABCDEFGHI", "VK9/W1ABCDEF", "VK9/"},
      {"DL", "DL", "DL"},                   {"ABCDEFGHIJKL ", "ABCDEFGHIJKL", "ABCD"}, {"A BCDEFGHIJKLM", "ABCDEFGHIJKL", "ABCD"},
      {"ABCDE", "ABCDE", "ABCD"},           {"ABCDEFGHIJKLM  ", "ABCDEFGHIJKL", "ABCD"},
  };
  for (const auto& c : cases) {
    DxLineWords words;
    words.call.fill('x');
    words.prefix.fill('x');
    DxLineWords::Assign(words.call, c.text);
    DxLineWords::Assign(words.prefix, c.text);
    EXPECT_EQ(std::string_view(words.call.data()), c.call) << "'" << c.text << "'";
    EXPECT_EQ(std::string_view(words.prefix.data()), c.prefix) << "'" << c.text << "'";
  }
}

TEST(DxWindow, ScrollBackKeysAndTheKeysItIgnores) {
  DxWorld d;
  d.Spots(1, 60);
  EXPECT_FALSE(d.dx->LiveKey(kKeyF8));
  EXPECT_TRUE(d.dx->LiveKey(kKeyCtrlHome));
  EXPECT_EQ(d.dx->Top(), 1);
  d.dx->ScrollBackKey(kKeyF8);
  d.dx->ScrollBackKey(kKeyDown);
  EXPECT_EQ(d.dx->Top(), 2);
  EXPECT_TRUE(d.dx->ScrollBack());
  d.dx->ScrollBackKey(kKeyEsc);
  EXPECT_FALSE(d.dx->ScrollBack());
  EXPECT_EQ(d.dx->Top(), 60 - (d.H() - 1));
}

TEST(ClearDxWindow, AnEmptyWindowAsksNothing) {
  DxWorld d;
  d.w.fake.console.PushKey(MakeKey(0x15, 'y'));
  const CellBuffer before = d.w.cells();
  d.dx->ClearDxWindow();
  EXPECT_EQ(d.w.cells(), before);
  EXPECT_EQ(d.w.fake.console.ScriptedEvents(), 1u);
}

TEST(ClearDxWindow, YesEmptiesTheWindowAndTheBar) {
  DxWorld d;
  d.Spots(1, 40);
  const CellBuffer before = d.w.cells();
  d.w.fake.console.PushKey(kKeyEsc, 10);
  d.dx->ClearDxWindow();
  EXPECT_EQ(d.w.cells(), before);
  EXPECT_EQ(d.dx->Count(), 40);

  d.w.fake.console.PushKey(MakeKey(0x15, 'y'), 10);
  d.dx->ClearDxWindow();
  const int c = d.w.d().CentreRow();
  EXPECT_NE(RowText(d.w.fake.console.Presented(), c).find("Clear the DX window [Y/N]"), std::string::npos);
  EXPECT_EQ(d.dx->Count(), 0);
  for (int r = 1; r <= d.H(); ++r) {
    EXPECT_EQ(d.Shown(r), std::string(79, ' ')) << r;
    EXPECT_EQ(d.w.cells().At(r, 10).attr, TestAttribute(kInfo)) << r;
  }
  EXPECT_EQ(d.w.cells().At(d.H() - 1, 79).ch, 0xB1);
  d.Spot(1);
  EXPECT_EQ(d.Shown(1), d.SpotText(1));
}

TEST(DxScrollBar, ArrowsAndTrack) {
  DxWorld d;
  d.w.EnableMouse();
  d.Spots(1, 100);
  const int h = d.H();
  auto press = [&](int row) { return d.dx->ScrollBarMouse(MouseEvent{kMousePress, kMouseLeft, 79, row, false}); };
  press(1);
  EXPECT_EQ(d.dx->Top(), 100 - h);
  EXPECT_TRUE(d.dx->ScrollBack());
  press(h);
  EXPECT_EQ(d.dx->Top(), 100 - h + 1);
  EXPECT_FALSE(d.dx->ScrollBack());
  press(12);  // top = (12 - 2) * (100 - 23) / 20 + 1 = 39.5 -> 40
  EXPECT_EQ(d.dx->Top(), 40);
  EXPECT_TRUE(d.dx->ScrollBack());
  EXPECT_EQ(d.Shown(1), d.SpotText(40));
  press(h - 1);
  EXPECT_FALSE(d.dx->ScrollBack());
  EXPECT_EQ(d.dx->Top(), 100 - h + 1);
}

TEST(ScrollBar, PaintsColumn80OnlyWhenTheThumbMoves) {
  UiWorld w(25);
  ScrollBar bar(w.d());
  bar.DrawScrollBar(5);
  EXPECT_EQ(w.cells().At(5, 79).ch, kThumbGlyph);
  EXPECT_EQ(w.cells().At(5, 79).attr, TestAttribute(kMon));
  EXPECT_EQ(w.cells().At(0, 79).ch, ' ');  // the legend and status lines stay as they are
  EXPECT_EQ(w.cells().At(24, 79).ch, ' ');
  w.screen().PutCell(3, 79, 'x', 0x07);
  bar.DrawScrollBar(5);
  EXPECT_EQ(w.cells().At(3, 79).ch, 'x');
  bar.Invalidate();
  bar.DrawScrollBar(5);
  EXPECT_EQ(w.cells().At(3, 79).ch, 0xB1);
}

// Receive mode drew its thumb; connected mode's monitor starts without one and must still show
// its thumb once it holds more lines than it shows.
TEST(ScrollBar, TheThumbComesBackAfterTheOtherWindowClearedIt) {
  DxWorld d;
  d.Spots(1, 60);
  ASSERT_EQ(d.w.cells().At(d.H() - 1, 79).ch, kThumbGlyph);
  MonitorWindow monitor(d.w.d(), d.bar);
  d.w.mode.EnterConnected();
  monitor.SelectMonitorWindow();
  monitor.ScrollMonitor(kScrollEnd);
  EXPECT_EQ(d.w.cells().At(d.H() - 1, 79).ch, 0xB1);
  monitor.OpenMonitorBurst();
  for (int i = 0; i < d.H(); ++i) {
    for (char ch : std::string("line\r\n")) monitor.MonitorPutChar(static_cast<uint8_t>(ch));
  }
  EXPECT_EQ(d.w.cells().At(d.H() - 1, 79).ch, kThumbGlyph);
}

}  // namespace
}  // namespace korval
