/*
 * Judges countries by status letter, column by column, for totals and for prefix lists.
 * ColumnStatus supplies the letter, with MixedStatus behind it for the MIX column, and deleted
 * rows are left out before their letters are looked at. Rows are numbered from 1, so the loops
 * include Count().
 */
#include "dxcc/dxcc_counts.h"

namespace korval {

namespace {

constexpr std::array<DxccSlot, 3> kModeSlots = {DxccSlot::Cw, DxccSlot::Ssb, DxccSlot::Rtty};

bool AnyModeHolds(const DxccEntry& entry, char letter) {
  for (DxccSlot slot : kModeSlots) {
    if (entry.Letter(slot) == letter) return true;
  }
  return false;
}

void Add(DxccCounts& counts, std::size_t column, char letter) {
  switch (letter) {
    case kCredited: ++counts.credited[column]; break;
    case kConfirmed: ++counts.confirmed[column]; break;
    case kWorked: ++counts.worked[column]; break;
    default: break;  // "-" and any other byte count nowhere
  }
}

}  // namespace

char MixedStatus(const DxccEntry& entry) {
  // The letter is the outer loop, so a better letter in a later slot beats a lesser one in an
  // earlier slot: CW 'W' with RTTY 'A' gives 'A'.
  for (char letter : {kCredited, kConfirmed, kWorked}) {
    if (AnyModeHolds(entry, letter)) return letter;
  }
  return kNotWorked;
}

char ColumnStatus(const DxccEntry& entry, int column) {
  if (column == kMixColumn) return MixedStatus(entry);
  // The column number itself is used as the slot's value, so it must lie between 1 and
  // kDxccColumnCount - 1 here.
  return entry.Letter(static_cast<DxccSlot>(column));
}

DxccCounts CountDxcc(const DxccTable& table) {
  DxccCounts counts;
  for (int row = 1; row <= table.Count(); ++row) {
    const DxccEntry& entry = table.Row(row);
    if (entry.Deleted()) continue;
    ++counts.total;
    for (int column = 0; column < kDxccColumnCount; ++column) {
      Add(counts, static_cast<std::size_t>(column), ColumnStatus(entry, column));
    }
  }
  return counts;
}

bool InCountryList(const DxccEntry& entry, int column, char letter) {
  if (entry.Deleted()) return false;
  // MixedStatus also answers '-' for stray bytes, so the slots are checked directly: a country
  // with 'x' in CW and '-' elsewhere counts as needed but is not listed.
  if (column == kMixColumn && letter == kNotWorked) {
    for (DxccSlot slot : kModeSlots) {
      if (entry.Letter(slot) != kNotWorked) return false;
    }
    return true;
  }
  return ColumnStatus(entry, column) == letter;
}

std::vector<std::string> CountryListPrefixes(const DxccTable& table, int column, char letter) {
  std::vector<std::string> prefixes;
  for (int row = 1; row <= table.Count(); ++row) {
    if (InCountryList(table.Row(row), column, letter)) prefixes.push_back(table.Row(row).prefix);
  }
  return prefixes;
}

}  // namespace korval
