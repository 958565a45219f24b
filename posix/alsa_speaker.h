#pragma once
// The PC speaker on Linux: a synchronous sine tone through ALSA's "default" device. Without a
// sound device the tone is the same length of silence. KORVAL_SOUND=off silences every tone,
// KORVAL_SOUND=log:FILE writes "FREQ MS" per tone and "0 MS" per pause to FILE instead of
// sounding; both keep the timing.
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/speaker.h"

struct _snd_pcm;

namespace korval {

struct SoundSetting {
  enum class Mode : uint8_t { Device, Off, Log };
  Mode mode = Mode::Device;
  std::string logPath;
};
// A KORVAL_SOUND value (null when unset); unknown values mean the sound device.
SoundSetting ParseSoundSetting(const char* value);

class AlsaSpeaker : public Speaker {
 public:
  AlsaSpeaker(Clock& clock, SoundSetting setting);
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void Tone(int frequencyHz, int durationMs) override;
  void Pause(int durationMs) override;

 private:
  void AppendLog(int frequencyHz, int durationMs);
  bool OpenDevice();
  void CloseDevice();
  // Plays the tone; false when the device failed (the caller then keeps the time in silence).
  bool Play(int frequencyHz, int durationMs);
  void SleepUntil(uint64_t endMs);

  Clock& clock_;
  SoundSetting setting_;
  // The alarm player and the main loop both sound tones: one at a time, in the order they start.
  std::mutex playing_;
  _snd_pcm* pcm_ = nullptr;
  bool deviceFailed_ = false;
};

}  // namespace korval
