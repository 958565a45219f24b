#include "platform/alarm_backlog.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

AlarmSequence Alarm(int hz, uint64_t arrivedMs) { return AlarmSequence{{{hz, 300}, {0, 500}}, arrivedMs}; }

TEST(AlarmBacklog, AlarmsStartInTheirOrderUntilThirtySecondsLate) {
  AlarmBacklog backlog;
  for (int i = 0; i < 4; ++i) backlog.Push(Alarm(800 + i, 1000 + static_cast<uint64_t>(i) * 100));
  EXPECT_EQ(backlog.Next(1000)->steps[0].hz, 800);
  EXPECT_EQ(backlog.Next(1100 + kAlarmStaleMs)->steps[0].hz, 801);  // exactly 30 s: still sounds
  EXPECT_FALSE(backlog.TakeSkipNotice());
  // 30 s and one millisecond after the third spot: it is skipped, the fourth still sounds.
  EXPECT_EQ(backlog.Next(1201 + kAlarmStaleMs)->steps[0].hz, 803);
  EXPECT_TRUE(backlog.TakeSkipNotice());
  EXPECT_FALSE(backlog.TakeSkipNotice());
  EXPECT_FALSE(backlog.Next(0));
}

TEST(AlarmBacklog, TheSkipNoticeComesOncePerRunOfLateAlarms) {
  AlarmBacklog backlog;
  backlog.Push(Alarm(800, 0));
  EXPECT_FALSE(backlog.Next(kAlarmStaleMs + 1));
  EXPECT_TRUE(backlog.TakeSkipNotice());
  backlog.Push(Alarm(900, 0));  // still late, and no alarm has sounded since the notice
  EXPECT_FALSE(backlog.Next(kAlarmStaleMs + 2));
  EXPECT_FALSE(backlog.TakeSkipNotice());
  backlog.Push(Alarm(1000, 50'000));  // sounds: the next late one is told again
  EXPECT_TRUE(backlog.Next(50'000));
  backlog.Push(Alarm(1100, 50'000));
  EXPECT_FALSE(backlog.Next(50'001 + kAlarmStaleMs));
  EXPECT_TRUE(backlog.TakeSkipNotice());
  backlog.Push(Alarm(1200, 0));
  backlog.Clear();
  EXPECT_TRUE(backlog.Empty());
}

}  // namespace
}  // namespace korval
