/*
 * Turns the status of a finished line into sound. The status, alarm level and line kind select a
 * tone pattern, and an empty pattern also suppresses the Morse announcement. The talk beeps depend
 * on the line kind alone and come last, after whatever the status produced.
 */
#include "spots/analysis/spot_alarm.h"

#include <array>

#include "spots/analysis/morse_announcer.h"

namespace korval {

namespace {

// The patterns need static storage, because AlarmTones returns spans that point into them.
constexpr std::array<AlarmTone, 1> kKnownTones = {{{1000, 400}}};
constexpr std::array<AlarmTone, 2> kUnconfirmedTones = {{{1200, 300}, {900, 500}}};
constexpr std::array<AlarmTone, 3> kNotWorkedTones = {{{800, 300}, {1000, 300}, {1200, 600}}};
constexpr std::array<AlarmTone, 5> kSoughtTones = {{{800, 300}, {1000, 300}, {1200, 300}, {1000, 300}, {1200, 600}}};

// The lowest ALARMLEVEL at which each status sounds.
constexpr int kKnownLevel = 3;
constexpr int kUnconfirmedLevel = 2;
constexpr int kNotWorkedLevel = 1;

}  // namespace

std::span<const AlarmTone> AlarmTones(uint8_t status, int alarmLevel, LineKind kind) {
  switch (status) {
    case kStatusKnown:
      // The one status that also depends on the line kind: other lines stay silent at level 3 too.
      if (alarmLevel >= kKnownLevel && IsSpotKind(kind)) return kKnownTones;
      break;
    case kStatusUnconfirmed:
    case kStatusIotaUnconfirmed:
      if (alarmLevel >= kUnconfirmedLevel) return kUnconfirmedTones;
      break;
    case kStatusNotWorked:
    case kStatusAllTimeNew:
    case kStatusIotaNotWorked:
      if (alarmLevel >= kNotWorkedLevel) return kNotWorkedTones;
      break;
    case kStatusSought:
      // No level check, so a sought spot sounds even at level 0.
      return kSoughtTones;
    default:
      break;
  }
  return {};
}

void SpotAlarm::SoundAlarm(const DxSpot& spot, LineKind kind, const AlarmTexts& texts) {
  if (!settings_.soundOn) return;
  const std::span<const AlarmTone> tones = AlarmTones(spot.status, settings_.alarmLevel, kind);
  for (const AlarmTone& tone : tones) speaker_.Tone(tone.hz, tone.ms);
  if (!tones.empty() && settings_.cwToneHz != 0) Announce(spot, texts);
  if (kind == LineKind::TalkToMe) {
    for (int beep = 0; beep < kTalkBeeps; ++beep) {
      // Pauses fall between beeps only: four tones of 100 ms and three gaps of 25 make 475 ms.
      if (beep > 0) speaker_.Pause(kTalkBeepPauseMs);
      speaker_.Tone(kTalkBeep.hz, kTalkBeep.ms);
    }
  }
}

void SpotAlarm::Announce(const DxSpot& spot, const AlarmTexts& texts) {
  MorseAnnouncer morse(speaker_, settings_.cwToneHz, settings_.cwElementMs);
  switch (spot.status) {
    case kStatusSought:
      speaker_.Pause(kAnnouncementPauseMs);
      // The empty last text sends nothing, so the announcement ends with the text pause after the
      // callsign.
      morse.AnnounceMorse("CALL", spot.dxCallsign, "");
      break;
    case kStatusIotaUnconfirmed:
    case kStatusIotaNotWorked:
      speaker_.Pause(kAnnouncementPauseMs);
      morse.AnnounceMorse("IOTA", texts.iota);
      break;
    // Leaving before the pause keeps an unannounced spot from adding 500 ms of silence.
    default:
      // Known, unconfirmed and not worked countries: only when the analysis named a band or mode.
      if (texts.band.empty()) break;
      speaker_.Pause(kAnnouncementPauseMs);
      morse.AnnounceMorse("DX", spot.prefix, texts.band);
      break;
  }
}

}  // namespace korval
