#include "ui/screen_saver.h"

#include <gtest/gtest.h>

#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::UiWorld;

struct SaverWorld {
  explicit SaverWorld(uint16_t seconds = 60) {
    w.FillPattern();
    saver.Install(seconds);
    w.d().AttachScreenSaver(&saver);
    start = w.fake.clock.MonotonicMs();
  }
  // Moves virtual time to the moment tick `tick` falls (counted from the install) and serves it.
  void RunTo(uint64_t tick) {
    w.fake.clock.Advance(start + SaverTickMs(tick) - w.fake.clock.MonotonicMs());
    saver.ServeTicks();
  }
  int VisibleCells() {
    int n = 0;
    for (const Cell& cell : w.cells().Cells()) n += cell.ch != 0 ? 1 : 0;
    return n;
  }

  UiWorld w;
  ScreenSaver saver{w.d(), w.fake.clock};
  uint64_t start = 0;
};

TEST(ScreenSaver, ThresholdsRoundToTheNearestTick) {
  EXPECT_EQ(SaverThreshold(60), 1092u);
  EXPECT_EQ(SaverThreshold(1), 18u);  // 18.2
  EXPECT_EQ(SaverThreshold(3), 55u);  // 54.6
  EXPECT_EQ(SaverThreshold(3600), 65520u);
}

TEST(ScreenSaver, SixtySecondsStartAtTheBoundaryOfTick1110AndKeepTheScreen) {
  SaverWorld s;
  const CellBuffer before = s.w.cells();
  // The tick that finds the count at 1110 is the 1111th since the install.
  s.RunTo(1110);
  EXPECT_FALSE(s.saver.Active());
  EXPECT_EQ(s.w.cells(), before);
  s.RunTo(1111);
  EXPECT_TRUE(s.saver.Active());
  EXPECT_EQ(s.saver.SavedScreen(), before);
  EXPECT_EQ(s.VisibleCells(), 0);
  EXPECT_NEAR(static_cast<double>(SaverTickMs(1111)) / 1000.0, 61.0, 0.1);
}

TEST(ScreenSaver, DrawsOneCharacterPer30TicksNeverBlinkingAndBlanksBeforeTheEleventh) {
  SaverWorld s;
  s.RunTo(1111);
  ASSERT_TRUE(s.saver.Active());
  int seen = 0;
  for (uint64_t draw = 1; draw <= 40; ++draw) {
    const uint64_t boundary = 1111 + draw * kSaverTicksPerDraw;
    s.RunTo(boundary - 1);
    const int beforeDraw = s.VisibleCells();
    s.RunTo(boundary);
    const int after = s.VisibleCells();
    if (draw % 10 == 1 && draw > 1) {
      EXPECT_LE(after, 1) << "the screen is blanked before draw " << draw;
      seen = after;
    } else {
      EXPECT_LE(after - beforeDraw, 1) << draw;
      seen = after;
    }
    EXPECT_LE(seen, kSaverDrawsBeforeBlank);
    for (const Cell& cell : s.w.cells().Cells()) EXPECT_LT(cell.attr, 128);
  }
}

TEST(ScreenSaver, ActivityPutsTheStartOffByAWholePeriod) {
  SaverWorld s;
  s.RunTo(1000);
  s.w.d().NoteActivity();  // a key, a received CR, an accepted spot
  s.saver.ServeTicks();   // the next turn of a wait
  s.RunTo(1200);
  EXPECT_FALSE(s.saver.Active());
  s.RunTo(1000 + 1111 + 1);
  EXPECT_TRUE(s.saver.Active());
}

// The PC's 16-bit count wraps before it passes the last boundary below 65536, so the longest
// setting must still start.
TEST(ScreenSaver, TheLongestSettingStartsToo) {
  SaverWorld s(3600);
  s.RunTo(65550);
  EXPECT_FALSE(s.saver.Active());
  s.RunTo(65551);
  EXPECT_TRUE(s.saver.Active());
}

// Inside a dialog's wait: the saver starts, the key that wakes it is swallowed, the next key
// reaches the dialog; and the wait sleeps until the next tick that matters instead of waking
// every tick.
TEST(ScreenSaver, ActsInsideAModalWaitWithoutWakingEveryTick) {
  SaverWorld s;
  const CellBuffer before = s.w.cells();
  s.w.fake.console.PushKey(MakeKey(0x1E, 'a'), 70'000);
  s.w.fake.console.PushKey(MakeKey(0x30, 'b'), 71'000);
  const int waitsBefore = s.w.fake.events.Waits();
  const InputEvent event = s.w.d().WaitKeyOrClick();
  EXPECT_EQ(KeyCharacter(event.key), 'b');
  EXPECT_FALSE(s.saver.Active());
  EXPECT_EQ(s.w.cells(), before);
  // 71 s: the start, five draws, the two keys and a few turns around them.
  EXPECT_LT(s.w.fake.events.Waits() - waitsBefore, 15);
}

TEST(ScreenSaver, ARemovedSaverNeitherStartsNorShortensWaits) {
  SaverWorld s;
  s.saver.Remove();
  EXPECT_EQ(s.saver.MsUntilDue(), -1);
  s.RunTo(5000);
  EXPECT_FALSE(s.saver.Active());
}

}  // namespace
}  // namespace korval
