#include "platform/colour_map.h"

#include <array>

namespace korval {

namespace {

// PC palette order -> ANSI order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white).
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kPcColours = 16;
constexpr int kPcBackgrounds = 8;
constexpr int kBrightBit = 0x08;
constexpr int kBlinkBit = 0x80;
constexpr int kMinColours = 8;
constexpr int kEightSchemePairs = 64;
constexpr int kSixteenSchemePairs = kPcColours * kPcBackgrounds + 1;

int TextOf(uint8_t attribute) { return attribute & 0x0F; }
int BackgroundOf(uint8_t attribute) { return (attribute >> 4) & 0x07; }

// Eight-colour pairs are numbered so that light grey on black, the PC's normal text, is pair 0:
// the one pair every terminal has without being told.
int EightPair(int text, int background) { return background * 8 + (7 - (text & 7)); }
int SixteenPair(int text, int background) { return 1 + background * kPcColours + text; }

}  // namespace

ColourScheme SchemeFor(const TerminalColourCaps& caps) {
  if (caps.colours >= kPcColours && caps.pairs >= kSixteenSchemePairs) return ColourScheme::Sixteen;
  if (caps.colours >= kMinColours && caps.pairs >= kEightSchemePairs) return ColourScheme::Eight;
  return ColourScheme::Mono;
}

int TerminalColour(int pcColour, ColourScheme scheme) {
  const int base = kPcToAnsi[pcColour & 7];
  if (scheme == ColourScheme::Sixteen && (pcColour & kBrightBit)) return base + 8;
  return base;
}

std::vector<ColourPair> ColourPairs(ColourScheme scheme) {
  std::vector<ColourPair> pairs;
  if (scheme == ColourScheme::Sixteen) {
    for (int bg = 0; bg < kPcBackgrounds; ++bg) {
      for (int fg = 0; fg < kPcColours; ++fg) {
        pairs.push_back({SixteenPair(fg, bg), TerminalColour(fg, scheme), TerminalColour(bg, scheme)});
      }
    }
  } else if (scheme == ColourScheme::Eight) {
    for (int bg = 0; bg < kPcBackgrounds; ++bg) {
      for (int fg = 0; fg < kPcBackgrounds; ++fg) {
        const int pair = EightPair(fg, bg);
        if (pair != 0) pairs.push_back({pair, TerminalColour(fg, scheme), TerminalColour(bg, scheme)});
      }
    }
  }
  return pairs;
}

CellStyle StyleFor(uint8_t attribute, ColourScheme scheme) {
  const int text = TextOf(attribute);
  const int background = BackgroundOf(attribute);
  CellStyle style;
  style.blink = (attribute & kBlinkBit) != 0;
  switch (scheme) {
    case ColourScheme::Sixteen:
      style.pair = SixteenPair(text, background);
      break;
    case ColourScheme::Eight:
      style.pair = EightPair(text, background);
      style.bold = (text & kBrightBit) != 0;
      break;
    case ColourScheme::Mono:
      // As the monochrome adapter read an attribute: intensity bit is bold, blue text on black
      // is underlined, a background brighter than the text is reverse video, black on black
      // shows nothing.
      style.bold = (text & kBrightBit) != 0;
      if (background == 0) {
        style.invisible = (text & 7) == 0;
        style.underline = (text & 7) == 1;
      } else {
        style.reverse = (text & 7) < background;
      }
      break;
  }
  return style;
}

}  // namespace korval
