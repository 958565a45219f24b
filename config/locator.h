#pragma once
// A Maidenhead locator (JO40HC): the square of the earth it names, for MYLOC.
#include <optional>
#include <string_view>

namespace korval {

// In degrees, north and east positive: the centre of the square and its height and width.
struct LocatorSquare {
  double latitude = 0, longitude = 0;
  double height = 0, width = 0;
};

// 4, 6 or 8 characters in either case: a field (two letters A-R), a square (two digits), a
// subsquare (two letters A-X) and an extended square (two digits). nullopt for any other text.
std::optional<LocatorSquare> ParseLocator(std::string_view text);

}  // namespace korval
