#pragma once
// The counts behind the score box and the search grid: per column (MIX, then the 14 slots) how
// many countries stand at each status letter, leaving out the countries that left the list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dxcc/dxcc_table.h"

namespace korval {

// Column 0 judges a country by its three mode slots; columns 1 ... 14 are the slots themselves.
constexpr int kDxccColumnCount = 1 + kDxccSlotCount;
constexpr int kMixColumn = 0;

struct DxccCounts {
  uint16_t total = 0;  // countries counted
  // Exclusive counts: a slot holding "A" is only in credited, one holding "C" only in confirmed.
  std::array<uint16_t, kDxccColumnCount> worked{}, confirmed{}, credited{};

  // Countries of a column that hold none of the three letters ("-" or any other byte).
  uint16_t Needed(int column) const {
    const auto k = static_cast<std::size_t>(column);
    return static_cast<uint16_t>(total - worked[k] - confirmed[k] - credited[k]);
  }
};

// The status a country has in the MIX column: the best of its CW, SSB and RTTY letters ("A" over
// "C" over "W"), or '-' when none of them holds one of the three.
char MixedStatus(const DxccEntry& entry);

// The letter a country holds in a column (its slot letter, or MixedStatus for MIX).
char ColumnStatus(const DxccEntry& entry, int column);

DxccCounts CountDxcc(const DxccTable& table);

// Whether a country belongs to the prefix list of a column and a status letter ('-', 'W', 'C',
// 'A'): countries that left the list never do; MIX "-" means all three mode slots hold "-".
bool InCountryList(const DxccEntry& entry, int column, char letter);

// The prefixes of the countries in that list, in table order.
std::vector<std::string> CountryListPrefixes(const DxccTable& table, int column, char letter);

}  // namespace korval
