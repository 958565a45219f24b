/*
 * Logs each tone or pause, then sleeps its length on the given clock.
 */
#include "tests/support/fake_speaker.h"

#include <cstdint>

namespace korval {

void FakeSpeaker::Tone(int frequencyHz, int durationMs) {
  tones_.push_back({frequencyHz, durationMs});
  Elapse(durationMs);
}

void FakeSpeaker::Pause(int durationMs) {
  tones_.push_back({0, durationMs});
  Elapse(durationMs);
}

void FakeSpeaker::Elapse(int durationMs) {
  // Cast to unsigned, -1 would sleep for about 49 days.
  if (durationMs > 0) clock_.SleepMs(static_cast<uint32_t>(durationMs));
}

}  // namespace korval
