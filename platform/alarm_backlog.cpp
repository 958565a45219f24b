/*
 * Hands out waiting alarms oldest first and tracks whether dropped ones still need a notice.
 */
#include "platform/alarm_backlog.h"

namespace korval {

std::optional<AlarmSequence> AlarmBacklog::Next(uint64_t nowMs) {
  while (!waiting_.empty()) {
    AlarmSequence alarm = std::move(waiting_.front());
    waiting_.pop_front();
    // Adding on the right avoids a subtraction that would wrap when arrivedMs is later than nowMs.
    if (nowMs > alarm.arrivedMs + kAlarmStaleMs) {
      if (!noticed_) skipped_ = true;
      continue;
    }
    noticed_ = false;
    return alarm;
  }
  return std::nullopt;
}

bool AlarmBacklog::TakeSkipNotice() {
  if (!skipped_) return false;
  skipped_ = false;
  noticed_ = true;
  return true;
}

}  // namespace korval
