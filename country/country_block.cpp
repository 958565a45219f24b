/*
 * Looks up a country by a pattern in its prefix lines. The first prefix line containing the
 * pattern leads to the next line that is not one, the data line; FindCountryBlock returns its
 * text, FindCountry parses it and adds the continent.
 */
#include "country/country_block.h"

namespace korval {
namespace {

// Searching and parsing see only this much of a line, so a pattern beyond the limit is not found.
std::string_view WindowLine(const std::string& line) {
  return std::string_view(line).substr(0, kCountryWindowLineMax);
}

// An empty line is no prefix line, so it counts as a data line.
bool IsPrefixLine(std::string_view line) { return !line.empty() && line.front() == '#'; }

// The index of the data line the search ends on.
std::optional<std::size_t> FindDataLine(const CountryFile& file, std::string_view pattern) {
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
    if (!IsPrefixLine(line)) return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindCountryBlock(const CountryFile& file, std::string_view pattern) {
  const std::optional<std::size_t> data = FindDataLine(file, pattern);
  if (!data) return std::nullopt;
  return std::string(WindowLine(file.lines[*data]));
}

std::optional<CountryRecord> FindCountry(const CountryFile& file, std::string_view pattern) {
  const std::optional<std::size_t> data = FindDataLine(file, pattern);
  if (!data) return std::nullopt;
  CountryRecord record = ParseCountryRecord(WindowLine(file.lines[*data]));
  for (std::size_t i = *data; i-- > 0 && IsPrefixLine(file.lines[i]);) {
    if (const Continent mark = ContinentMarkOf(file.lines[i]); mark != Continent::Unknown) {
      record.continent = mark;
      break;
    }
  }
  return record;
}

}  // namespace korval
