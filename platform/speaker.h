#pragma once
// The PC speaker: synchronous tones. A tone or a pause returns when its time is over.
namespace korval {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int frequencyHz, int durationMs) = 0;
  // Silence of the given length between tones (a pause inside a sound sequence).
  virtual void Pause(int durationMs) = 0;
};

}  // namespace korval
