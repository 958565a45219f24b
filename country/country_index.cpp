#include "country/country_index.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace korval {
namespace {

// A key of up to four bytes and its length in one integer.
uint64_t PackKey(std::string_view key) {
  uint64_t packed = 0;
  for (unsigned char c : key) packed = (packed << 8) | c;
  return packed | (static_cast<uint64_t>(key.size()) << 32);
}

constexpr int kKeyBits = 36;  // four bytes and the length
constexpr uint64_t kKeyMask = (uint64_t{1} << kKeyBits) - 1;
constexpr int32_t kAnswerBias = 2;  // kNoDataLine is stored too, and 0 is an empty slot

bool IsPrefixLine(const std::string& line) { return !line.empty() && line.front() == '#'; }

// The word of a data line that the spot analysis takes: up to the first space, at most four.
std::string FirstWord(const std::string& line) {
  std::size_t end = std::min(line.find(' '), line.size());
  return line.substr(0, std::min(end, kCountrySpotPrefixMax));
}

}  // namespace

std::size_t CountryIndex::SlotOf(uint64_t packedKey) const {
  return static_cast<std::size_t>((packedKey * 0x9E3779B97F4A7C15ull) >> hashShift_);
}

bool CountryIndex::MayHold(uint64_t packedKey) const {
  const uint64_t bit = (packedKey * 0x9E3779B97F4A7C15ull) >> (64 - kFilterBits);
  return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
}

void CountryIndex::Insert(uint64_t packedKey, int32_t answer) {
  const uint64_t bit = (packedKey * 0x9E3779B97F4A7C15ull) >> (64 - kFilterBits);
  filter_[bit / 64] |= uint64_t{1} << (bit % 64);
  const std::size_t mask = answers_.size() - 1;
  for (std::size_t slot = SlotOf(packedKey);; slot = (slot + 1) & mask) {
    if (answers_[slot] == 0) {
      answers_[slot] = (static_cast<uint64_t>(answer + kAnswerBias) << kKeyBits) | packedKey;
      return;
    }
  }
}

std::optional<int32_t> CountryIndex::FindPacked(uint64_t packedKey, std::size_t slot) const {
  if (answers_.empty()) return std::nullopt;
  const std::size_t mask = answers_.size() - 1;
  for (;; slot = (slot + 1) & mask) {
    const uint64_t entry = answers_[slot];
    if (entry == 0) return std::nullopt;
    if ((entry & kKeyMask) != packedKey) continue;
    const int32_t answer = static_cast<int32_t>(entry >> kKeyBits) - kAnswerBias;
    if (answer == kNoDataLine) return std::nullopt;
    return answer;
  }
}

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
  // The first line to match a pattern wins.
  std::unordered_map<uint64_t, int32_t> found;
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
        found.try_emplace(PackKey(key), answerOf[i]);
      }
    }
  }
  // At most half full.
  std::size_t size = 16;
  hashShift_ = 64 - 4;
  while (size < 2 * found.size()) {
    size *= 2;
    --hashShift_;
  }
  answers_.assign(size, 0);
  filter_.assign((std::size_t{1} << kFilterBits) / 64, 0);
  for (const auto& [key, answer] : found) Insert(key, answer);
}

std::optional<int32_t> CountryIndex::FindAnswer(std::string_view key) const {
  if (key.size() > kCountrySearchKeyMax || answers_.empty()) return std::nullopt;
  const uint64_t packed = PackKey(key);
  return FindPacked(packed, SlotOf(packed));
}

std::optional<int32_t> CountryIndex::FindSpotAnswer(std::string_view callsign) const {
  if (answers_.empty()) return std::nullopt;
  // The slots of the keys that the filter lets through are fetched at once, then tried longest
  // first. A callsign shorter than four has fewer keys: the longer ones would be all of it again.
  const std::size_t longest = std::min(callsign.size(), kCountrySearchKeyMax);
  std::array<uint64_t, kCountrySearchKeyMax> byLength{};
  uint64_t bytes = 0;
  for (std::size_t k = 1; k <= longest; ++k) {
    bytes = (bytes << 8) | static_cast<unsigned char>(callsign[k - 1]);
    byLength[k - 1] = bytes | (static_cast<uint64_t>(k) << 32);  // PackKey of the first k
  }
  std::array<uint64_t, kCountrySearchKeyMax> keys;
  std::array<std::size_t, kCountrySearchKeyMax> slots;
  std::size_t tried = 0;
  for (std::size_t k = std::max<std::size_t>(longest, 1); k >= 1; --k) {
    const uint64_t key = byLength[k - 1];  // the empty callsign's key is 0
    if (!MayHold(key)) continue;
    keys[tried] = key;
    slots[tried] = SlotOf(key);
    __builtin_prefetch(&answers_[slots[tried]]);
    ++tried;
  }
  for (std::size_t n = 0; n < tried; ++n) {
    if (auto answer = FindPacked(keys[n], slots[n])) return answer;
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
