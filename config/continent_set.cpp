/*
 * Turns a comma-separated list of continent codes into a bit set and back, with "no limit" held as
 * 0 and written as empty text.
 */
#include "config/continent_set.h"

namespace korval {

std::optional<uint8_t> ParseContinentSet(std::string_view value) {
  if (value.empty()) return uint8_t{0};
  uint8_t set = 0;
  for (;;) {
    const std::size_t comma = value.find(',');
    const std::string_view code = value.substr(0, comma);
    const int found = ContinentIndexOf(code);
    if (found < 0) return std::nullopt;
    // A repeated code sets the same bit again, so "EU,EU" equals "EU".
    set = static_cast<uint8_t>(set | (1u << found));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return set == kAllContinents ? uint8_t{0} : set;
}

std::string ContinentSetText(uint8_t continents) {
  if (!ContinentSetLimits(continents)) return {};
  std::string text;
  for (int c = 0; c < kContinentCount; ++c) {
    if ((continents & (1u << c)) == 0) continue;
    if (!text.empty()) text += ',';
    text += kContinentCodes[c];
  }
  return text;
}

}  // namespace korval
