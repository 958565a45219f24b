#pragma once
// A speaker for tests: records every tone and pause and lets its duration pass on the fake clock.
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace korval {

struct ToneRecord {
  int hz = 0;  // 0 for a pause
  int ms = 0;
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

class FakeSpeaker : public Speaker {
 public:
  explicit FakeSpeaker(Clock& clock) : clock_(clock) {}
  void Tone(int frequencyHz, int durationMs) override;
  void Pause(int durationMs) override;

  const std::vector<ToneRecord>& Tones() const { return tones_; }
  void Clear() { tones_.clear(); }

 private:
  void Elapse(int durationMs);

  Clock& clock_;
  std::vector<ToneRecord> tones_;
};

}  // namespace korval
