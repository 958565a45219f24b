#pragma once
// The waiting alarms of an AlarmQueue and the rule for late ones, without threads or time of its
// own: the player asks it for the next alarm to start at a given moment.
#include <deque>
#include <optional>

#include "platform/alarm_queue.h"

namespace korval {

class AlarmBacklog {
 public:
  void Push(AlarmSequence alarm) { waiting_.push_back(std::move(alarm)); }
  void Clear() { waiting_.clear(); }
  bool Empty() const { return waiting_.empty(); }

  // The oldest alarm that may still start at nowMs; the ones before it that are too late are
  // dropped and noted for the skip notice.
  std::optional<AlarmSequence> Next(uint64_t nowMs);

  // True once per run of skipped alarms: the notice is armed again when an alarm sounds.
  bool TakeSkipNotice();

 private:
  std::deque<AlarmSequence> waiting_;
  bool skipped_ = false;   // skipped since the last notice
  bool noticed_ = false;   // the notice was taken and no alarm has sounded since
};

}  // namespace korval
