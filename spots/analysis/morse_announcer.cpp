/*
 * Spells texts in Morse on the speaker as alternating tones and pauses. An announcement goes text
 * by text and character by character, with the codes looked up in constant tables. Tone lengths
 * scale with the unit, while the pauses between characters and texts are fixed.
 */
#include "spots/analysis/morse_announcer.h"

#include <array>

namespace korval {

namespace {

constexpr int kDashUnits = 3;

// Indexed by character - 'A', so the order must stay alphabetical: 'C' gives 2, "-.-.".
constexpr std::array<std::string_view, 26> kLetters = {
    ".-", "-...", "-.-.", "-..", ".", "..-.", "--.", "....", "..", ".---", "-.-", ".-..", "--",
    "-.", "---", ".--.", "--.-", ".-.", "...", "-", "..-", "...-", ".--", "-..-", "-.--", "--.."};
constexpr std::array<std::string_view, 10> kDigits = {
    "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----."};
constexpr std::string_view kSlash = "-..-.";

}  // namespace

std::string_view MorseCode(char character) {
  if (character >= 'A' && character <= 'Z') return kLetters[static_cast<std::size_t>(character - 'A')];
  if (character >= '0' && character <= '9') return kDigits[static_cast<std::size_t>(character - '0')];
  if (character == '/') return kSlash;
  return {};
}

void MorseAnnouncer::SendCharacter(char character) {
  for (char element : MorseCode(character)) {
    speaker_.Tone(toneHz_, element == '-' ? kDashUnits * unitMs_ : unitMs_);
    speaker_.Pause(unitMs_);
  }
}

void MorseAnnouncer::SendWithPause(std::string_view text, bool lastText) {
  for (char c : text) {
    SendCharacter(c);
    // Runs even for a character without a code: a space is 156 ms of silence in the earlier texts,
    // 63 in the last. It adds to the unit of silence that ends a coded character.
    speaker_.Pause(lastText && c == ' ' ? kMorseSpacePauseMs : kMorseCharacterPauseMs);
  }
  if (!lastText) speaker_.Pause(kMorseTextPauseMs);
}

void MorseAnnouncer::AnnounceMorse(std::string_view word, std::string_view firstText, std::string_view lastText) {
  SendWithPause(word, false);
  SendWithPause(firstText, false);
  SendWithPause(lastText, true);
}

void MorseAnnouncer::AnnounceMorse(std::string_view word, std::string_view lastText) {
  SendWithPause(word, false);
  SendWithPause(lastText, true);
}

}  // namespace korval
