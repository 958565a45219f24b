#pragma once
// The alarm of a finished line: a tone pattern that tells how interesting the spot is, a Morse
// announcement of what it is, and the beeps of a talk line addressed to the operator.
#include <cstdint>
#include <span>

#include "config/settings.h"
#include "platform/speaker.h"
#include "spots/analysis/alarm_texts.h"
#include "spots/dx_spot.h"
#include "spots/line_kind.h"

namespace korval {

struct AlarmTone {
  int hz;
  int ms;
};

// The pause between the tones and their Morse announcement.
constexpr int kAnnouncementPauseMs = 500;
// The beeps of a talk line: four short tones with short pauses between them.
constexpr int kTalkBeeps = 4;
constexpr AlarmTone kTalkBeep = {1000, 100};
constexpr int kTalkBeepPauseMs = 25;

// The tones of a status at an alarm level (0-3) for a line of the given kind; empty when the
// status does not sound at that level.
std::span<const AlarmTone> AlarmTones(uint8_t status, int alarmLevel, LineKind kind);

class SpotAlarm {
 public:
  SpotAlarm(const Settings& settings, Speaker& speaker) : settings_(settings), speaker_(speaker) {}

  // Tones, Morse (when CWTONE is not 0) and talk beeps of one finished line; nothing while SOUND
  // is off.
  void SoundAlarm(const DxSpot& spot, LineKind kind, const AlarmTexts& texts);

 private:
  void Announce(const DxSpot& spot, const AlarmTexts& texts);

  const Settings& settings_;
  Speaker& speaker_;
};

}  // namespace korval
