#include "config/locator.h"

#include <array>

namespace korval {

namespace {

// Each pair of characters divides the square of the pair before it: longitude first, then
// latitude; the number of divisions and the lowest character of each pair.
struct LocatorPair {
  int divisions;
  char first;
};
constexpr std::array<LocatorPair, 4> kPairs = {{{18, 'A'}, {10, '0'}, {24, 'A'}, {10, '0'}}};
constexpr double kLongitudeSpan = 360, kLatitudeSpan = 180;

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::optional<LocatorSquare> ParseLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
  // The south-west corner, and the size of the square so far.
  double south = -kLatitudeSpan / 2, west = -kLongitudeSpan / 2;
  double height = kLatitudeSpan, width = kLongitudeSpan;
  for (std::size_t pair = 0; pair < text.size() / 2; ++pair) {
    const LocatorPair& rule = kPairs[pair];
    const int longitudeStep = UpperCase(text[2 * pair]) - rule.first;
    const int latitudeStep = UpperCase(text[2 * pair + 1]) - rule.first;
    if (longitudeStep < 0 || longitudeStep >= rule.divisions || latitudeStep < 0 || latitudeStep >= rule.divisions) {
      return std::nullopt;
    }
    width /= rule.divisions;
    height /= rule.divisions;
    west += longitudeStep * width;
    south += latitudeStep * height;
  }
  return LocatorSquare{south + height / 2, west + width / 2, height, width};
}

}  // namespace korval
