/*
 * Turns each tone into sine samples for ALSA, a log line or plain silence, and holds the caller
 * for the tone's length in each case. Tone and Pause take the lock and fix the end time before any
 * other work, then sleep only for what is left, so time spent opening the device or playing counts
 * toward the tone. The device is opened at the first tone it can play and stays open for later
 * ones.
 */
#include "posix/alsa_speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>
#include <string_view>
#include <vector>

namespace korval {

namespace {

constexpr unsigned kSampleRate = 48000;
constexpr unsigned kLatencyUs = 50'000;
constexpr double kAmplitude = 0.3 * 32767;
constexpr int kFadeMs = 3;  // soft edges, so a tone starts and stops without a click
constexpr std::string_view kLogPrefix = "log:";

// Nothing of ALSA's may reach the terminal while the full screen is up.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SoundSetting ParseSoundSetting(const char* value) {
  SoundSetting setting;
  if (value == nullptr) return setting;
  const std::string_view text(value);
  if (text == "off") {
    setting.mode = SoundSetting::Mode::Off;
  } else if (text.substr(0, kLogPrefix.size()) == kLogPrefix) {
    setting.logPath = std::string(text.substr(kLogPrefix.size()));
    // A bare "log:" names no file to append to, so it counts as off.
    setting.mode = setting.logPath.empty() ? SoundSetting::Mode::Off : SoundSetting::Mode::Log;
  }
  return setting;
}

AlsaSpeaker::AlsaSpeaker(Clock& clock, SoundSetting setting) : clock_(clock), setting_(std::move(setting)) {}

AlsaSpeaker::~AlsaSpeaker() { CloseDevice(); }

void AlsaSpeaker::Tone(int frequencyHz, int durationMs) {
  std::lock_guard<std::mutex> lock(playing_);
  const uint64_t end = clock_.MonotonicMs() + static_cast<uint64_t>(std::max(durationMs, 0));
  if (setting_.mode == SoundSetting::Mode::Log) AppendLog(frequencyHz, durationMs);
  if (setting_.mode == SoundSetting::Mode::Device && durationMs > 0 && frequencyHz > 0) Play(frequencyHz, durationMs);
  SleepUntil(end);
}

void AlsaSpeaker::Pause(int durationMs) {
  std::lock_guard<std::mutex> lock(playing_);
  const uint64_t end = clock_.MonotonicMs() + static_cast<uint64_t>(std::max(durationMs, 0));
  if (setting_.mode == SoundSetting::Mode::Log) AppendLog(0, durationMs);
  SleepUntil(end);
}

void AlsaSpeaker::SleepUntil(uint64_t endMs) {
  const uint64_t now = clock_.MonotonicMs();
  // The test guards an unsigned subtraction: with an end of 1100 and a device that returned at
  // 1130, the difference would wrap into a sleep of weeks.
  if (now < endMs) clock_.SleepMs(static_cast<uint32_t>(endMs - now));
}

void AlsaSpeaker::AppendLog(int frequencyHz, int durationMs) {
  // Opened per line, so that a test reading the file sees every tone at once.
  if (FILE* log = std::fopen(setting_.logPath.c_str(), "a")) {
    std::fprintf(log, "%d %d\n", frequencyHz, durationMs);
    std::fclose(log);
  }
}

bool AlsaSpeaker::OpenDevice() {
  if (pcm_ != nullptr) return true;
  // One failure is final for this object: later tones pass in silence without trying the device
  // again.
  if (deviceFailed_) return false;
  snd_lib_error_set_handler(SilentAlsaError);
  // Opened without blocking, so a busy device cannot hang the program.
  if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm_ = nullptr;
    deviceFailed_ = true;
    return false;
  }
  // Back to blocking mode, so that the writes in Play wait for room in the device buffer instead
  // of failing when it is full.
  if (snd_pcm_nonblock(pcm_, 0) < 0 ||
      snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1, kLatencyUs) < 0) {
    CloseDevice();
    deviceFailed_ = true;
    return false;
  }
  return true;
}

void AlsaSpeaker::CloseDevice() {
  if (pcm_ != nullptr) snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

bool AlsaSpeaker::Play(int frequencyHz, int durationMs) {
  if (static_cast<unsigned>(frequencyHz) >= kSampleRate / 2) return true;  // inaudible: silence
  if (!OpenDevice()) return false;
  const std::size_t frames = static_cast<std::size_t>(kSampleRate) * static_cast<unsigned>(durationMs) / 1000;
  // 3 ms are 144 frames. A 1 ms tone has only 48, so its fade is cut to 24 and the two ramps do
  // not overlap.
  const std::size_t fade = std::min<std::size_t>(kSampleRate * kFadeMs / 1000, frames / 2);
  std::vector<int16_t> samples(frames);
  const double step = 2 * std::numbers::pi * frequencyHz / kSampleRate;
  for (std::size_t i = 0; i < frames; ++i) {
    double gain = 1.0;
    if (i < fade) gain = static_cast<double>(i) / fade;
    if (frames - i <= fade) gain = static_cast<double>(frames - i) / fade;
    samples[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(step * static_cast<double>(i))));
  }
  std::size_t done = 0;
  while (done < frames) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples.data() + done, frames - done);
    // A successful recovery returns 0, so `done` stays put and the same samples are written again.
    if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
    if (n < 0) {
      CloseDevice();
      deviceFailed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Synchronous, as the speaker was: return once the tone has been heard.
  snd_pcm_drain(pcm_);
  // Draining leaves the stream stopped; it must be prepared before the next tone can be written.
  snd_pcm_prepare(pcm_);
  return true;
}

}  // namespace korval
