/*
 * One thread takes alarms from the backlog and sounds them step by step, while callers push or
 * clear under the mutex. The lock is let go while an alarm sounds, so Enqueue and Clear do not
 * wait for a tone.
 */
#include "posix/threaded_alarm_queue.h"

namespace korval {

ThreadedAlarmQueue::ThreadedAlarmQueue(Speaker& speaker, Clock& clock)
    : speaker_(speaker), clock_(clock), player_([this] { Play(); }) {}

ThreadedAlarmQueue::~ThreadedAlarmQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    backlog_.Clear();
    ++generation_;
  }
  wake_.notify_one();
  player_.join();
}

void ThreadedAlarmQueue::Enqueue(AlarmSequence alarm) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    backlog_.Push(std::move(alarm));
  }
  wake_.notify_one();
}

void ThreadedAlarmQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  backlog_.Clear();
  ++generation_;
}

bool ThreadedAlarmQueue::TakeSkipNotice() {
  std::lock_guard<std::mutex> lock(mutex_);
  return backlog_.TakeSkipNotice();
}

void ThreadedAlarmQueue::Play() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !backlog_.Empty(); });
    if (stopping_) return;
    std::optional<AlarmSequence> alarm = backlog_.Next(clock_.MonotonicMs());
    if (!alarm) continue;
    // Read under the lock that covered Next, so a later Clear or the destructor changes the
    // number: taken at 4, it becomes 5 and the loop breaks before its next step.
    const uint64_t generation = generation_;
    lock.unlock();
    for (const AlarmStep& step : alarm->steps) {
      if (generation_ != generation) break;
      if (step.hz == 0) {
        speaker_.Pause(step.ms);
      } else {
        speaker_.Tone(step.hz, step.ms);
      }
    }
    lock.lock();
  }
}

}  // namespace korval
