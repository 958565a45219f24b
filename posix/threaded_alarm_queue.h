#pragma once
// The alarm queue of the real program: one thread plays the queued alarms on the speaker, one
// after the other, while the main loop goes on. The speaker serialises its tones, so a tone that
// answers a key sounds between two alarm tones and the tone log keeps the order they sounded in.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/alarm_backlog.h"
#include "platform/alarm_queue.h"
#include "platform/clock.h"
#include "platform/speaker.h"

namespace korval {

class ThreadedAlarmQueue final : public AlarmQueue {
 public:
  ThreadedAlarmQueue(Speaker& speaker, Clock& clock);
  // Stops after the tone that is sounding; what waits is dropped.
  ~ThreadedAlarmQueue() override;
  ThreadedAlarmQueue(const ThreadedAlarmQueue&) = delete;
  ThreadedAlarmQueue& operator=(const ThreadedAlarmQueue&) = delete;

  void Enqueue(AlarmSequence alarm) override;
  void Clear() override;
  bool TakeSkipNotice() override;

 private:
  void Play();

  Speaker& speaker_;
  Clock& clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  AlarmBacklog backlog_;
  bool stopping_ = false;
  std::atomic<uint64_t> generation_{0};  // raised by Clear: the sounding alarm stops too
  std::thread player_;
};

}  // namespace korval
