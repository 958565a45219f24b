#pragma once
// PC text attributes (16 text colours, 8 backgrounds, bit 7 blink, colours in the PC's order
// black, blue, green, cyan, red, magenta, brown, light grey, then the bright eight) mapped to
// what a terminal offers: its colour numbers and colour pairs, or plain video attributes on a
// terminal without colours, where the monochrome adapter's rules apply.
#include <cstdint>
#include <vector>

namespace korval {

struct TerminalColourCaps {
  int colours = 0;  // the terminal's COLORS
  int pairs = 0;    // its COLOR_PAIRS
};

// Which of the three renderings a terminal gets.
enum class ColourScheme : uint8_t {
  Mono,     // no colours: bold, underline, reverse, blink
  Eight,    // 8 colours, bright text as bold; 64 pairs, pair 0 being light grey on black
  Sixteen,  // 16 colours, bright text through colours 8-15; 128 pairs from 1
};

ColourScheme SchemeFor(const TerminalColourCaps& caps);

// The terminal's colour number (ANSI order) for a PC colour 0-15; 0-7 in the eight-colour scheme.
int TerminalColour(int pcColour, ColourScheme scheme);

struct ColourPair {
  int pair;
  int foreground;  // terminal colour numbers
  int background;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};
// The pairs to define once at start (pair 0 is the terminal's own and never defined).
std::vector<ColourPair> ColourPairs(ColourScheme scheme);

struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // mono: black on black shows nothing
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};
CellStyle StyleFor(uint8_t attribute, ColourScheme scheme);

}  // namespace korval
