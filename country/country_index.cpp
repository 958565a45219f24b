#include "country/country_index.h"

#include <algorithm>

namespace korval {
namespace {

// A key of up to four bytes and its length in one integer.
uint64_t PackKey(std::string_view key) {
  uint64_t packed = 0;
  for (unsigned char c : key) packed = (packed << 8) | c;
  return packed | (static_cast<uint64_t>(key.size()) << 32);
}

bool IsPrefixLine(const std::string& line) { return !line.empty() && line.front() == '#'; }

// The word of a data line that the spot analysis takes: up to the first space, at most four.
std::string FirstWord(const std::string& line) {
  std::size_t end = std::min(line.find(' '), line.size());
  return line.substr(0, std::min(end, kCountrySpotPrefixMax));
}

}  // namespace

CountryIndex::CountryIndex(const CountryFile& file) {
  const std::vector<std::string>& lines = file.lines;
  const std::size_t count = lines.size();
  // answerOf[i]: the prefix that a hit on line i leads to, found scanning from the bottom.
  std::vector<int32_t> answerOf(count, kNoDataLine);
  int32_t next = kNoDataLine;
  for (std::size_t i = count; i-- > 0;) {
    answerOf[i] = next;
    if (!IsPrefixLine(lines[i])) {
      prefixes_.push_back(FirstWord(lines[i]));
      continents_.push_back(Continent::Unknown);
      next = static_cast<int32_t>(prefixes_.size() - 1);
    } else if (next != kNoDataLine && continents_[static_cast<std::size_t>(next)] == Continent::Unknown) {
      // The prefix lines above a data line, up to the data line before it, are its block's; the
      // mark nearest the data line counts, as the country window reads it.
      continents_[static_cast<std::size_t>(next)] = ContinentMarkOf(lines[i]);
    }
  }
  // A hit on the last line counts as no hit, so that line is never indexed.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::string& line = lines[i];
    if (!IsPrefixLine(line)) continue;
    // Every "#" ... "#" stretch with at most four characters between the marks, the marks
    // themselves included, is a pattern this line matches. The first line to match wins.
    for (std::size_t open = 0; open < line.size(); ++open) {
      if (line[open] != '#') continue;
      std::size_t last = std::min(line.size() - 1, open + kCountrySearchKeyMax + 1);
      for (std::size_t close = open + 1; close <= last; ++close) {
        if (line[close] != '#') continue;
        std::string_view key(line.data() + open + 1, close - open - 1);
        answers_.try_emplace(PackKey(key), answerOf[i]);
      }
    }
  }
}

std::optional<int32_t> CountryIndex::FindAnswer(std::string_view key) const {
  if (key.size() > kCountrySearchKeyMax) return std::nullopt;
  auto found = answers_.find(PackKey(key));
  if (found == answers_.end() || found->second == kNoDataLine) return std::nullopt;
  return found->second;
}

std::optional<int32_t> CountryIndex::FindSpotAnswer(std::string_view callsign) const {
  for (std::size_t k = kCountrySearchKeyMax; k >= 1; --k) {
    if (auto answer = FindAnswer(callsign.substr(0, std::min(k, callsign.size())))) return answer;
  }
  return std::nullopt;
}

std::optional<std::string_view> CountryIndex::Search(std::string_view key) const {
  const std::optional<int32_t> answer = FindAnswer(key);
  if (!answer) return std::nullopt;
  return std::string_view(prefixes_[static_cast<std::size_t>(*answer)]);
}

std::optional<std::string_view> CountryIndex::SpotPrefix(std::string_view callsign) const {
  const std::optional<int32_t> answer = FindSpotAnswer(callsign);
  if (!answer) return std::nullopt;
  return std::string_view(prefixes_[static_cast<std::size_t>(*answer)]);
}

Continent CountryIndex::SpotContinent(std::string_view callsign) const {
  const std::optional<int32_t> answer = FindSpotAnswer(callsign);
  if (!answer) return Continent::Unknown;
  return continents_[static_cast<std::size_t>(*answer)];
}

}  // namespace korval
