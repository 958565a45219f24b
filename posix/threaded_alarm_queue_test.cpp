/*
 * Drives the queue with a speaker that sleeps through each tone on the real clock, so order,
 * timing and interruption can be read from the list it keeps. The queue's thread fills that list
 * while the test reads it, hence the mutex and the polling in WaitFor.
 */
#include "posix/threaded_alarm_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <mutex>
#include <vector>

#include "posix/posix_clock.h"

namespace korval {
namespace {

// Takes the time of each tone on the real clock and writes it down.
class TimedSpeaker final : public Speaker {
 public:
  explicit TimedSpeaker(Clock& clock) : clock_(clock) {}
  void Tone(int hz, int ms) override { Note(hz, ms); }
  void Pause(int ms) override { Note(0, ms); }
  std::vector<AlarmStep> Played() {
    std::lock_guard<std::mutex> lock(mutex_);
    return played_;
  }

 private:
  void Note(int hz, int ms) {
    {
      // Noted before the sleep, so Played shows a tone as soon as it starts; the lock is not held
      // through the sleep, or Played would block for the whole tone.
      std::lock_guard<std::mutex> lock(mutex_);
      played_.push_back({hz, ms});
    }
    clock_.SleepMs(static_cast<uint32_t>(ms));
  }
  Clock& clock_;
  std::mutex mutex_;
  std::vector<AlarmStep> played_;
};

bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ThreadedAlarmQueue, EnqueueReturnsAtOnceAndTheAlarmsSoundInOrderWithTheirTiming) {
  PosixClock clock;
  TimedSpeaker speaker(clock);
  // Declared after the speaker, so it is destroyed first and joins its thread while the speaker
  // still exists.
  ThreadedAlarmQueue queue(speaker, clock);
  const uint64_t start = clock.MonotonicMs();
  for (int i = 0; i < 3; ++i) {
    queue.Enqueue({{{800 + i, 40}, {0, 20}, {1200 + i, 40}}, clock.MonotonicMs()});
  }
  EXPECT_LT(clock.MonotonicMs() - start, 40u);  // not one tone's length: the caller went on
  ASSERT_TRUE(WaitFor([&] { return speaker.Played().size() == 9; }));
  const std::vector<AlarmStep> expected = {{800, 40}, {0, 20}, {1200, 40}, {801, 40}, {0, 20},
                                           {1201, 40}, {802, 40}, {0, 20}, {1202, 40}};
  EXPECT_EQ(speaker.Played(), expected);
  // The ninth note is written when its tone starts: two whole alarms of 100 ms, then 40 + 20 ms of
  // the third.
  EXPECT_GE(clock.MonotonicMs() - start, 260u);  // played one after the other, not at once
  EXPECT_FALSE(queue.TakeSkipNotice());
}

TEST(ThreadedAlarmQueue, ALateAlarmIsSkippedAndToldOnce) {
  PosixClock clock;
  TimedSpeaker speaker(clock);
  ThreadedAlarmQueue queue(speaker, clock);
  const uint64_t now = clock.MonotonicMs();
  queue.Enqueue({{{700, 10}}, now - kAlarmStaleMs - 1000});  // its spot came 31 s ago
  queue.Enqueue({{{900, 10}}, now});
  ASSERT_TRUE(WaitFor([&] { return speaker.Played().size() == 1; }));
  EXPECT_EQ(speaker.Played()[0].hz, 900);
  EXPECT_TRUE(queue.TakeSkipNotice());
  EXPECT_FALSE(queue.TakeSkipNotice());
}

TEST(ThreadedAlarmQueue, ClearStopsWhatWaitsAndWhatSounds) {
  PosixClock clock;
  TimedSpeaker speaker(clock);
  ThreadedAlarmQueue queue(speaker, clock);
  queue.Enqueue({{{800, 100}, {900, 100}, {1000, 100}}, clock.MonotonicMs()});
  queue.Enqueue({{{1200, 100}}, clock.MonotonicMs()});
  ASSERT_TRUE(WaitFor([&] { return !speaker.Played().empty(); }));
  queue.Clear();
  // Without the Clear, 1200 Hz would start 300 ms after the first tone, so 400 ms is enough to
  // catch it.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Two, because a slow wake-up may let the second tone start before Clear runs.
  EXPECT_LE(speaker.Played().size(), 2u);
  for (const AlarmStep& step : speaker.Played()) EXPECT_NE(step.hz, 1200);
}

}  // namespace
}  // namespace korval
