/*
 * Implements the row edits of the country table and its prefix look-up. The edits raise a change
 * counter; the next look-up compares it with the count its index was built at and rebuilds the
 * index if they differ. Any new way of changing prefixes or row order must therefore raise the
 * counter too, or look-ups will answer from old rows.
 */
#include "dxcc/dxcc_table.h"

#include <algorithm>

namespace korval {
namespace {

std::string FixedText(std::string_view text, std::size_t length) {
  std::string fixed(text.substr(0, length));
  fixed.resize(length, ' ');
  return fixed;
}

// A beginning of a prefix (1 to 4 bytes) and its length in one integer, never 0.
constexpr int kPrefixKeyBits = 36;
constexpr uint64_t kPrefixKeyMask = (uint64_t{1} << kPrefixKeyBits) - 1;
// The bytes fill bits 0 to 31 and the length sits from bit 32: "K" becomes 0x10000004B. A fifth
// byte would run into the length.
uint64_t PackPrefix(std::string_view text) {
  uint64_t packed = 0;
  for (const unsigned char c : text) packed = (packed << 8) | c;
  return packed | (static_cast<uint64_t>(text.size()) << 32);
}

// 400 rows give at most 1600 beginnings: the slots stay under 40 % full.
constexpr int kPrefixSlotBits = 12;
constexpr std::size_t kPrefixSlotCount = std::size_t{1} << kPrefixSlotBits;
// The multiplication wraps at 64 bits, and its top 12 bits give a slot from 0 to 4095.
std::size_t PrefixSlotOf(uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kPrefixSlotBits));
}

}  // namespace

DxccEntry BlankDxccEntry() { return DxccEntry{}; }

DxccEntry MakeDxccEntry(std::string_view prefix, std::string_view name) {
  DxccEntry entry;
  entry.prefix = FixedText(prefix, kDxccPrefixLength);
  entry.name = FixedText(name, kDxccNameLength);
  return entry;
}

bool DxccTable::Append(const DxccEntry& entry) {
  if (Full()) return false;
  rows_[static_cast<std::size_t>(count_)] = entry;
  ++count_;
  ++changes_;
  return true;
}

bool DxccTable::InsertBlankRow(int row) {
  if (Full() || row < 1 || row > count_ + 1) return false;
  auto at = rows_.begin() + (row - 1);
  // Moves from the end backwards because the ranges overlap; going forwards would overwrite rows
  // not yet moved. For row Count() + 1 the range is empty.
  std::move_backward(at, rows_.begin() + count_, rows_.begin() + count_ + 1);
  *at = BlankDxccEntry();
  ++count_;
  ++changes_;
  return true;
}

bool DxccTable::RemoveRow(int row) {
  if (row < 1 || row > count_) return false;
  std::move(rows_.begin() + row, rows_.begin() + count_, rows_.begin() + (row - 1));
  --count_;
  // The last row was moved from, and rows above the count must read as blank.
  rows_[static_cast<std::size_t>(count_)] = BlankDxccEntry();
  ++changes_;
  return true;
}

void DxccTable::Clear() {
  rows_.fill(BlankDxccEntry());
  count_ = 0;
  ++changes_;
}

void DxccTable::IndexPrefixes() const {
  // Starts from an empty index each time, so no entry ever has to be taken out of a probe chain.
  prefixSlots_.assign(kPrefixSlotCount, 0);
  constexpr std::size_t mask = kPrefixSlotCount - 1;
  for (int row = 1; row <= count_; ++row) {
    const std::string_view prefix = Row(row).prefix;
    // "KG4 " is entered as "K", "KG", "KG4" and "KG4 ". The minimum keeps keys within four bytes
    // even if a longer prefix was written through Row().
    for (std::size_t length = 1; length <= std::min(prefix.size(), kDxccPrefixLength); ++length) {
      const uint64_t key = PackPrefix(prefix.substr(0, length));
      for (std::size_t slot = PrefixSlotOf(key);; slot = (slot + 1) & mask) {
        uint64_t& entry = prefixSlots_[slot];
        if (entry == 0) entry = (static_cast<uint64_t>(row) << kPrefixKeyBits) | key;
        if ((entry & kPrefixKeyMask) == key) break;  // an earlier row has it: the first row wins
      }
    }
  }
  indexedAtChange_ = changes_;
}

std::optional<int> DxccTable::FirstRowWithPrefix(std::string_view text) const {
  if (text.empty() || text.size() > kDxccPrefixLength) return std::nullopt;
  // indexedAtChange_ starts at the largest value, so even an untouched table builds its index
  // first. This writes to mutable members, so look-ups from several threads need a lock although
  // the method is const.
  if (indexedAtChange_ != changes_) IndexPrefixes();
  const uint64_t key = PackPrefix(text);
  constexpr std::size_t mask = kPrefixSlotCount - 1;
  // The search ends at the key or at an empty slot, and empty slots remain because at most 1600 of
  // the 4096 are used.
  for (std::size_t slot = PrefixSlotOf(key);; slot = (slot + 1) & mask) {
    const uint64_t entry = prefixSlots_[slot];
    if (entry == 0) return std::nullopt;
    if ((entry & kPrefixKeyMask) == key) return static_cast<int>(entry >> kPrefixKeyBits);
  }
}

void SortDxccTable(DxccTable& table) {
  // Row(1) below needs a row to exist, and a single row is already in order.
  if (table.Count() < 2) return;
  DxccEntry* first = &table.Row(1);  // a writable row: the index follows the new order
  // std::string compares its bytes as unsigned characters, which is the CP437 code order.
  std::stable_sort(first, first + table.Count(),
                   [](const DxccEntry& a, const DxccEntry& b) { return a.prefix < b.prefix; });
}

std::optional<int> FindDxccRow(const DxccTable& table, std::string_view text) { return table.FirstRowWithPrefix(text); }

}  // namespace korval
