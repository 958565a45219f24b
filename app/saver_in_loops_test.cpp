// The screen saver in the program's loops: the main loop's idle waits, a dialog's wait, and the
// traffic and keys that end it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/app_test_station.h"
#include "app/main_loop.h"

namespace korval {
namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string SpotLine(int n) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11.1f  %-44s%04dZ\r", 14001.0 + n,
                ("DL" + std::to_string(n) + "AB").c_str(), 1000 + n);
  return text;
}

struct SaverRun {
  explicit SaverRun(const std::string& extraConfig = "") {
    run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nSCRSAVER=60\n" + extraConfig);
    EXPECT_TRUE(run.Started());
    // The last activity: a key that does nothing in receive mode.
    run.fake.console.PushKey(KeyForCharacter('a'));
    MainLoopPass(*run.program, 0);
    activityMs = run.fake.clock.MonotonicMs();
  }
  Display& display() { return *run.program->display; }
  // Idle passes until `ms` after the last activity, none waiting longer than `stepMs`
  // (-1: as long as the loop likes).
  void IdleUntil(uint64_t ms, int stepMs = 1000) {
    while (run.fake.clock.MonotonicMs() < activityMs + ms) MainLoopPass(*run.program, stepMs);
  }
  StationRun run;
  uint64_t activityMs = 0;
};

TEST(ScreenSaverInTheProgram, StartsAfterAMinuteWithoutWakingTheIdleLoopEveryTick) {
  SaverRun s;
  const CellBuffer before = s.display().screen().Cells();
  s.IdleUntil(60'000);
  EXPECT_FALSE(s.display().ScreenSaverActive());
  s.IdleUntil(62'000);
  EXPECT_TRUE(s.display().ScreenSaverActive());
  EXPECT_EQ(RowText(s.run.program->screenSaver->SavedScreen(), 0), RowText(before, 0));  // the minute has changed the status line
  const int waits = s.run.fake.events.Waits();
  s.IdleUntil(122'000, -1);
  // About a wake per draw (one every 1.65 s) and one for the clock minute, not 18 a second.
  EXPECT_LT(s.run.fake.events.Waits() - waits, 45);
}

TEST(ScreenSaverInTheProgram, TheWakingKeyReachesNeitherTheDispatchNorTheInputLine) {
  SaverRun s;
  s.run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(*s.run.program, 0);
  ASSERT_TRUE(s.run.program->Connected());
  s.IdleUntil(62'000);
  ASSERT_TRUE(s.display().ScreenSaverActive());
  s.run.fake.console.PushKey(KeyForCharacter('x'));
  MainLoopPass(*s.run.program, 0);
  EXPECT_FALSE(s.display().ScreenSaverActive());
  EXPECT_EQ(s.display().InputLineShown().text, "");
  s.run.fake.console.PushKey(KeyForCharacter('y'));
  MainLoopPass(*s.run.program, 0);
  EXPECT_EQ(s.display().InputLineShown().text, "y");
}

TEST(ScreenSaverInTheProgram, ASpotInReceiveModeEndsItBeforeTheWindowShowsTheSpot) {
  SaverRun s;
  s.IdleUntil(62'000);
  ASSERT_TRUE(s.display().ScreenSaverActive());
  s.run.tnc->Receive(SpotLine(7));
  MainLoopPass(*s.run.program, 0);
  EXPECT_FALSE(s.display().ScreenSaverActive());
  EXPECT_TRUE(Contains(ScreenText(s.display().screen().Cells()), "DL7AB"));
}

TEST(ScreenSaverInTheProgram, ActsInsideTheExitQuestion) {
  SaverRun s;
  s.run.fake.console.PushKey(kKeyAltX);
  s.run.fake.console.PushKey(KeyForCharacter('n'), 70'000);  // wakes the saver only
  s.run.fake.console.PushKey(KeyForCharacter('n'), 71'000);  // answers
  bool sawSaver = false;
  s.display().SetTickService([&] { sawSaver = sawSaver || s.display().ScreenSaverActive(); });
  MainLoopPass(*s.run.program, 0);
  s.display().SetTickService(nullptr);
  EXPECT_TRUE(sawSaver);
  EXPECT_FALSE(s.display().ScreenSaverActive());
  EXPECT_EQ(s.run.fake.console.ScriptedEvents(), 0u);
}

// A move of the mouse alone ends the saver: the terminal reports such moves while it runs, and
// only then; the move itself reaches nothing on the screen.
TEST(ScreenSaverInTheProgram, AMouseMoveWithoutAButtonEndsItAndIsAskedForOnlyMeanwhile) {
  SaverRun s("MOUSE=1\n");
  FakeConsole& console = s.run.fake.console;
  EXPECT_FALSE(console.MotionReports());
  s.IdleUntil(62'000);
  ASSERT_TRUE(s.display().ScreenSaverActive());
  EXPECT_TRUE(console.MotionReports());
  console.PushMouse(kMouseMove, 0, 10, 5);
  MainLoopPass(*s.run.program, 0);
  EXPECT_FALSE(s.display().ScreenSaverActive());
  EXPECT_FALSE(console.MotionReports());
  EXPECT_EQ(console.ScriptedEvents(), 0u);
  // When it starts again, a key ends it as well, and the moves are no longer asked for.
  s.IdleUntil(s.run.fake.clock.MonotonicMs() - s.activityMs + 62'000);
  ASSERT_TRUE(s.display().ScreenSaverActive());
  EXPECT_TRUE(console.MotionReports());
  console.PushKey(KeyForCharacter('x'));
  MainLoopPass(*s.run.program, 0);
  EXPECT_FALSE(console.MotionReports());
}

}  // namespace
}  // namespace korval
