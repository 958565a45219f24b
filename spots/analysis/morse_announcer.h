#pragma once
// Morse announcements on the speaker: a word ("DX", "CALL", "IOTA") and the texts that follow it,
// sent by a keyer at the operator's speed and tone.
#include <string_view>

#include "platform/speaker.h"

namespace korval {

// Fixed pauses of an announcement; they do not follow CWSPEED.
constexpr int kMorseCharacterPauseMs = 156;  // after each character
constexpr int kMorseTextPauseMs = 188;       // after the word and after the first text
constexpr int kMorseSpacePauseMs = 63;       // after a space of the last text

// The ITU dots and dashes of "/", "0"-"9" and "A"-"Z"; empty for every other character.
std::string_view MorseCode(char character);

class MorseAnnouncer {
 public:
  // unitMs: the length of a dot (6250 / CWSPEED, rounded); toneHz: CWTONE.
  MorseAnnouncer(Speaker& speaker, int toneHz, int unitMs) : speaker_(speaker), toneHz_(toneHz), unitMs_(unitMs) {}

  // One character: a dot is the tone for one unit, a dash for three, each followed by one unit of
  // silence. Characters without a code send nothing.
  void SendCharacter(char character);

  // The word and the first text, each character followed by the character pause and each of the
  // two followed by the text pause; then the last text, each character followed by the character
  // pause (the space pause after a space).
  void AnnounceMorse(std::string_view word, std::string_view firstText, std::string_view lastText);
  // The word alone, or the word and a last text.
  void AnnounceMorse(std::string_view word, std::string_view lastText);

 private:
  void SendWithPause(std::string_view text, bool lastText);

  Speaker& speaker_;
  int toneHz_;
  int unitMs_;
};

}  // namespace korval
