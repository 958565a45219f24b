/*
 * Converts between continents and their two-letter codes, and finds the code marked in a prefix
 * line. The casts rely on the enum values being the indexes of kContinentCodes.
 */
#include "country/continent.h"

#include "platform/ascii.h"

namespace korval {

std::string_view ContinentCode(Continent continent) {
  const int index = static_cast<int>(continent);
  // Unknown is -1 and ends here.
  if (index < 0 || index >= kContinentCount) return {};
  return kContinentCodes[static_cast<std::size_t>(index)];
}

Continent ParseContinentCode(std::string_view code) {
  if (code.size() != 2) return Continent::Unknown;
  const char upper[] = {AsciiUpper(code[0]), AsciiUpper(code[1])};
  const int index = ContinentIndexOf(std::string_view(upper, 2));
  return index < 0 ? Continent::Unknown : static_cast<Continent>(index);
}

// An unusable mark does not end the search, and its closing "#" may open the next: "#!XX#!EU#"
// fails at 0, then gives EU at 4.
Continent ContinentMarkOf(std::string_view prefixLine) {
  const char mark[] = {'#', kContinentMarkSign, '\0'};
  for (std::size_t at = prefixLine.find(mark); at != std::string_view::npos; at = prefixLine.find(mark, at + 1)) {
    // "#!" + two letters + "#"
    if (at + 4 < prefixLine.size() && prefixLine[at + 4] == '#') {
      const Continent found = ParseContinentCode(prefixLine.substr(at + 2, 2));
      if (found != Continent::Unknown) return found;
    }
  }
  return Continent::Unknown;
}

}  // namespace korval
