#pragma once
// The prefix search of the spot analysis, prepared once from COUNTRY.DAT: for every text that can
// stand between two "#" marks of a prefix line, the main prefix that a scan of the file from its
// top would give. Queries cost a few hash look-ups instead of four passes over the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "country/continent.h"
#include "country/country_file.h"

namespace korval {

// The spot analysis searches for the first 4, 3, 2 and 1 characters of a callsign.
constexpr std::size_t kCountrySearchKeyMax = 4;
// The country prefix of a spot is cut to this length.
constexpr std::size_t kCountrySpotPrefixMax = 4;

class CountryIndex {
 public:
  CountryIndex() = default;
  explicit CountryIndex(const CountryFile& file);

  // One search for the pattern "#" + key + "#" (key of at most kCountrySearchKeyMax characters):
  // the first word of the data line after the first prefix line containing the pattern, cut to
  // kCountrySpotPrefixMax; nullopt when the scan would find nothing (no hit, a hit on the last line, or
  // no data line after the hit).
  std::optional<std::string_view> Search(std::string_view key) const;

  // The four searches of the spot analysis, longest first: the first 4, 3, 2 and 1 characters of
  // the callsign (all of it when shorter). nullopt when all four fail.
  std::optional<std::string_view> SpotPrefix(std::string_view callsign) const;

  // The continent of the block that SpotPrefix finds; Unknown when it finds none or the block
  // names no continent.
  Continent SpotContinent(std::string_view callsign) const;

 private:
  static constexpr int32_t kNoDataLine = -1;

  // Packed key -> index into prefixes_, open addressing in a power-of-two table: a slot holds the
  // key in its low bits and the answer + 2 above them (0: an empty slot). A spot's four searches
  // fetch their slots together.
  std::vector<uint64_t> answers_;
  int hashShift_ = 64;
  // One bit per hash of the keys that are in answers_: most of a spot's four searches are for a
  // key that is not, and the bit, small enough to stay in the cache, says so without a probe.
  static constexpr int kFilterBits = 16;
  std::vector<uint64_t> filter_;
  bool MayHold(uint64_t packedKey) const;
  std::size_t SlotOf(uint64_t packedKey) const;
  void Insert(uint64_t packedKey, int32_t answer);
  std::optional<int32_t> FindPacked(uint64_t packedKey, std::size_t slot) const;
  std::optional<int32_t> FindAnswer(std::string_view key) const;
  std::optional<int32_t> FindSpotAnswer(std::string_view callsign) const;

  std::vector<std::string> prefixes_;
  std::vector<Continent> continents_;  // beside prefixes_
};

}  // namespace korval
