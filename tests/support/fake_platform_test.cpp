/*
 * Checks the fakes themselves, since other tests rely on their timing and their recorded results.
 * Most cases build a FakePlatform, script some input or sources, then compare the virtual clock
 * before and after a wait or a sound. No real time is waited for, so the expected times are exact
 * sums. The console cases also cover event order, mouse filtering and the refusal of wrongly sized
 * screens.
 */
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include "tests/support/screen_helpers.h"

namespace korval {
namespace {

TEST(FakeClock, SleepAdvancesBothClocksAtOnce) {
  FakeClock clock;
  LocalDateTime t;
  t.year = 2023;
  t.month = 12;
  t.day = 31;
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  t.hundredths = 50;
  clock.SetNow(t);
  const uint64_t before = clock.MonotonicMs();
  // 59.50 s plus 600 ms is 60.10 s, so this single sleep carries through second, minute, hour,
  // day, month and year, and leaves 10 hundredths.
  clock.SleepMs(600);
  EXPECT_EQ(clock.MonotonicMs(), before + 600);
  EXPECT_EQ(clock.TotalSleptMs(), 600u);
  const LocalDateTime n = clock.Now();
  EXPECT_EQ(n.year, 2024);
  EXPECT_EQ(n.month, 1);
  EXPECT_EQ(n.day, 1);
  EXPECT_EQ(n.hour, 0);
  EXPECT_EQ(n.minute, 0);
  EXPECT_EQ(n.second, 0);
  EXPECT_EQ(n.hundredths, 10);
  EXPECT_EQ(n.weekday, 1);  // 1 January 2024 was a Monday
}

TEST(FakeClock, WeekdayComesFromTheDateAndLeapDaysCount) {
  FakeClock clock;
  LocalDateTime t;
  t.year = 2000;
  t.month = 2;
  t.day = 28;
  t.weekday = 5;  // wrong on purpose: the clock computes its own
  clock.SetNow(t);
  EXPECT_EQ(clock.Now().weekday, 1);  // Monday
  // 2000 is divisible by 400 and so a leap year: one day after 28 February is the 29th, not 1
  // March. Exactly 86,400,000 ms pass, so the time of day stays at midnight.
  clock.Advance(24 * 3600 * 1000);
  EXPECT_EQ(clock.Now().day, 29);
  EXPECT_EQ(clock.Now().weekday, 2);
  EXPECT_EQ(HundredthsSinceMidnight(clock.Now()), 0u);
}

TEST(FakeSpeaker, RecordsTonesAndPausesAndLetsTheirTimePass) {
  FakePlatform fake;
  const uint64_t start = fake.clock.MonotonicMs();
  fake.speaker.Tone(1000, 60);
  fake.speaker.Pause(25);
  fake.speaker.Tone(1100, 60);
  // A pause is logged as a tone of 0 Hz, and the clock moves by 60 + 25 + 60 = 145 ms.
  EXPECT_EQ(fake.speaker.Tones(), (std::vector<ToneRecord>{{1000, 60}, {0, 25}, {1100, 60}}));
  EXPECT_EQ(fake.clock.MonotonicMs(), start + 145);
}

TEST(FakeEventWait, ReturnsAtOnceWhenAKeyIsPending) {
  FakePlatform fake;
  fake.console.PushKey(kKeyAltX);
  const uint64_t start = fake.clock.MonotonicMs();
  // The wait does not take the key out of the script, so the second wait also finds it pending and
  // PollEvent can still fetch it afterwards.
  fake.events.WaitForActivity(-1);
  fake.events.WaitForActivity(5000);
  EXPECT_EQ(fake.clock.MonotonicMs(), start);
  InputEvent e;
  ASSERT_TRUE(fake.console.PollEvent(e));
  EXPECT_EQ(e.key, kKeyAltX);
}

TEST(FakeEventWait, TimeoutPassesVirtualTimeUpToTheNextScriptedEvent) {
  FakePlatform fake;
  const uint64_t start = fake.clock.MonotonicMs();
  fake.events.WaitForActivity(1500);
  EXPECT_EQ(fake.clock.MonotonicMs(), start + 1500);

  fake.console.PushKey(kKeyEsc, 300);
  InputEvent e;
  EXPECT_FALSE(fake.console.PollEvent(e));  // not due yet
  // The key is due at start + 1800, ahead of the deadline at start + 2500, so the wait stops
  // early.
  fake.events.WaitForActivity(1000);
  EXPECT_EQ(fake.clock.MonotonicMs(), start + 1800);
  ASSERT_TRUE(fake.console.PollEvent(e));
  EXPECT_EQ(e.key, kKeyEsc);

  // Without a time-out the wait runs to the next scripted event, and throws once there is none.
  fake.console.PushKey(kKeyF1, 40);
  fake.events.WaitForActivity(-1);
  EXPECT_EQ(fake.clock.MonotonicMs(), start + 1840);
  ASSERT_TRUE(fake.console.PollEvent(e));
  EXPECT_THROW(fake.events.WaitForActivity(-1), ScriptExhausted);
}

TEST(FakeEventWait, WakeAndShutdownRequestEndTheWait) {
  FakePlatform fake;
  fake.events.Wake();
  EXPECT_NO_THROW(fake.events.WaitForActivity(-1));
  EXPECT_THROW(fake.events.WaitForActivity(-1), ScriptExhausted);  // the wake was used up
  fake.signals.RequestShutdown();
  // Unlike a wake, the shutdown flag stays set. It reaches the wait through the source that the
  // FakePlatform constructor adds.
  EXPECT_NO_THROW(fake.events.WaitForActivity(-1));
}

TEST(FakeEventWait, OtherSourcesWakeAndScheduleTheWait) {
  FakePlatform fake;
  bool bytes = false;
  const uint64_t arrival = fake.clock.MonotonicMs() + 700;
  fake.events.AddSource([&] { return bytes; }, [&]() -> std::optional<uint64_t> { return arrival; });
  // The source is not ready but names a due time, which is enough to keep a wait without a
  // time-out from throwing; the clock jumps 700 ms.
  fake.events.WaitForActivity(-1);
  EXPECT_EQ(fake.clock.MonotonicMs(), arrival);
  bytes = true;
  // Now the source is ready, so the wait returns before it looks at due times or the 10-second
  // time-out.
  fake.events.WaitForActivity(10'000);
  EXPECT_EQ(fake.clock.MonotonicMs(), arrival);
}

TEST(FakeConsole, ScriptComesOutInDueOrderAndMouseOnlyWhenEnabled) {
  FakePlatform fake;
  fake.console.PushKey(kKeyF2, 100);
  fake.console.PushText("a\r");
  // Press and release are due at once while the mouse is still off. The poll that finds no third
  // key discards both, so enabling the mouse later does not bring them back.
  fake.console.PushClick(10, 0);
  // Due at the same moment as F2 but pushed later, so it must come out after it.
  fake.console.PushMouse(kMouseRepeat, kMouseLeft, 79, 5, false, 100);

  InputEvent e;
  std::vector<uint16_t> keys;
  while (fake.console.PollEvent(e)) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x1E61, kKeyEnter}));  // the click was dropped

  fake.console.SetMouseEnabled(true);
  fake.clock.Advance(100);
  ASSERT_TRUE(fake.console.PollEvent(e));
  EXPECT_EQ(e.key, kKeyF2);
  ASSERT_TRUE(fake.console.PollEvent(e));
  EXPECT_EQ(e.type, InputEvent::Type::Mouse);
  EXPECT_EQ(e.mouse.kind, kMouseRepeat);
  EXPECT_EQ(e.mouse.column, 79);
  EXPECT_EQ(e.mouse.row, 5);
  EXPECT_FALSE(fake.console.PollEvent(e));
}

TEST(FakeConsole, PresentKeepsTheScreenAndRefusesMisuse) {
  FakePlatform fake;
  CellBuffer screen(25);
  EXPECT_THROW(fake.console.Present(screen.Cells(), 25, {}), std::logic_error);
  fake.console.Start(25);
  // The buffer holds 25 * 80 = 2000 cells, while 50 rows would need 4000.
  EXPECT_THROW(fake.console.Present(screen.Cells(), 50, {}), std::logic_error);

  screen.At(24, 0) = Cell{'O', 0x1E};
  screen.At(24, 1) = Cell{'K', 0x1E};
  // A cell with character 0 is expected to read as a space in RowText below.
  screen.At(24, 2) = Cell{0, 0x1E};
  screen.At(24, 3) = Cell{'!', 0x4F};
  fake.console.Present(screen.Cells(), 25, CursorState{3, 7, CursorShape::Block});
  EXPECT_EQ(fake.console.Presented(), screen);
  EXPECT_EQ(fake.console.PresentedCursor(), (CursorState{3, 7, CursorShape::Block}));
  EXPECT_EQ(RowText(fake.console.Presented(), 24, 0, 3), "OK !");
  // The last column is inclusive and is cut at the screen edge: 78 to 200 leaves columns 78 and
  // 79, hence two spaces.
  EXPECT_EQ(RowText(fake.console.Presented(), 24, 78, 200), "  ");
  EXPECT_EQ(AttrAt(fake.console.Presented(), 24, 3), 0x4F);
  // Rows count from 0, so row 25 is the first one outside a 25-row screen.
  EXPECT_THROW(AttrAt(screen, 25, 0), std::out_of_range);
}

}  // namespace
}  // namespace korval
