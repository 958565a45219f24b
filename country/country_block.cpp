#include "country/country_block.h"

namespace korval {
namespace {

std::string_view WindowLine(const std::string& line) {
  return std::string_view(line).substr(0, kCountryWindowLineMax);
}

bool IsPrefixLine(std::string_view line) { return !line.empty() && line.front() == '#'; }

}  // namespace

std::optional<std::string> FindCountryBlock(const CountryFile& file, std::string_view pattern) {
  const std::size_t count = file.lines.size();
  std::size_t hit = 0;
  while (hit < count) {
    std::string_view line = WindowLine(file.lines[hit]);
    if (IsPrefixLine(line) && line.find(pattern) != std::string_view::npos) break;
    ++hit;
  }
  // No hit, or a hit on the last line: nothing can follow it.
  if (hit + 1 >= count) return std::nullopt;
  for (std::size_t i = hit + 1; i < count; ++i) {
    std::string_view line = WindowLine(file.lines[i]);
    if (!IsPrefixLine(line)) return std::string(line);
  }
  return std::nullopt;
}

}  // namespace korval
