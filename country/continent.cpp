#include "country/continent.h"

#include "platform/ascii.h"

namespace korval {

std::string_view ContinentCode(Continent continent) {
  const int index = static_cast<int>(continent);
  if (index < 0 || index >= kContinentCount) return {};
  return kContinentCodes[static_cast<std::size_t>(index)];
}

Continent ParseContinentCode(std::string_view code) {
  if (code.size() != 2) return Continent::Unknown;
  const char first = AsciiUpper(code[0]);
  const char second = AsciiUpper(code[1]);
  for (int i = 0; i < kContinentCount; ++i) {
    const char* known = kContinentCodes[static_cast<std::size_t>(i)];
    if (known[0] == first && known[1] == second) return static_cast<Continent>(i);
  }
  return Continent::Unknown;
}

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
