#pragma once
// The spot alarms play beside the main loop: the dispatcher hands each alarm over as a sequence
// of tones and pauses and goes on, and the alarms sound one after the other, in the order their
// spots came, with the timing they always had. An alarm that could only start more than 30 s after
// its spot is skipped; the main loop says so once in the monitor window.
#include <cstdint>
#include <vector>

#include "platform/speaker.h"

namespace korval {

// An alarm that would start later than this after its spot is skipped.
constexpr uint64_t kAlarmStaleMs = 30'000;

struct AlarmStep {
  int hz;  // 0: a pause
  int ms;
  friend bool operator==(const AlarmStep&, const AlarmStep&) = default;
};

struct AlarmSequence {
  std::vector<AlarmStep> steps;
  uint64_t arrivedMs = 0;  // monotonic time of the spot
};

// A Speaker that writes down what it is asked to play instead of playing it, so that the alarm
// code builds its sequence exactly as it would sound.
class AlarmRecorder final : public Speaker {
 public:
  void Tone(int frequencyHz, int durationMs) override { steps.push_back({frequencyHz, durationMs}); }
  void Pause(int durationMs) override { steps.push_back({0, durationMs}); }
  std::vector<AlarmStep> steps;
};

class AlarmQueue {
 public:
  virtual ~AlarmQueue() = default;
  // Queues one alarm behind the others and returns at once.
  virtual void Enqueue(AlarmSequence alarm) = 0;
  // Drops every alarm not yet started (sound switched off).
  virtual void Clear() = 0;
  // True once after alarms were skipped for being late; again only after an alarm has sounded.
  virtual bool TakeSkipNotice() = 0;
};

}  // namespace korval
