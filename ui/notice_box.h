#pragma once
// The one notice of the program: one or more lines of text in a framed box with a shadow, centred
// on the screen, a sound, a wait for a key or a time-out, and the covered screen put back. Every
// screen that tells the operator something in passing shows it through here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"

namespace korval {

class Display;

struct NoticeTone {
  int frequencyHz;
  int durationMs;
};

struct Notice {
  enum class Sound : uint8_t {
    None,
    Confirm,  // ConfirmSound (only with sound on)
    Error,    // ErrorSound (only with sound on; it waits up to 1.5 s for a key itself)
  };
  static constexpr uint16_t kDefaultWaitMs = 2000;

  // One row each; the box is as wide as the longest, and every line is centred in it.
  std::vector<std::string> lines;
  uint8_t textColour = 15, background = 4;
  int slot = 1;              // the save slot that keeps the covered screen
  int rowFromCentre = 0;     // the first line's row, counted from CentreRow; the frame is one row around
  Sound sound = Sound::None;
  std::vector<NoticeTone> tones;  // played after the box is drawn, whatever SOUND says
  uint16_t waitMs = kDefaultWaitMs;  // WaitKeyOrTimeout; 0 waits for a key or a click instead
  // The key that ends the wait early is left for the caller instead of being used up: for a
  // notice nobody asked for, whose key was meant for the screen behind it.
  bool keyKept = false;
  // Colours made current before the covered screen comes back (the caller's screen expects them).
  std::optional<ColourElement> coloursBeforeRestore;
};

// A notice in the colours of a screen element.
Notice NoticeIn(const Display& display, ColourElement element, std::string text);
Notice NoticeIn(const Display& display, ColourElement element, std::vector<std::string> lines);

// What a notice with the error sound waits after it: with sound on the sound itself waits for a
// key, with sound off the notice stays as long as the sound would have held it.
uint16_t AfterErrorSoundMs(const Display& display);

// Saves the notice's slot, draws the box and its text, sounds, waits, and restores the slot.
void ShowNotice(Display& display, const Notice& notice);

}  // namespace korval
