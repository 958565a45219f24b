#include "dxcc/dxcc_table.h"

#include <algorithm>

namespace korval {
namespace {

std::string FixedText(std::string_view text, std::size_t length) {
  std::string fixed(text.substr(0, length));
  fixed.resize(length, ' ');
  return fixed;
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
  return true;
}

bool DxccTable::InsertBlankRow(int row) {
  if (Full() || row < 1 || row > count_ + 1) return false;
  auto at = rows_.begin() + (row - 1);
  std::move_backward(at, rows_.begin() + count_, rows_.begin() + count_ + 1);
  *at = BlankDxccEntry();
  ++count_;
  return true;
}

bool DxccTable::RemoveRow(int row) {
  if (row < 1 || row > count_) return false;
  std::move(rows_.begin() + row, rows_.begin() + count_, rows_.begin() + (row - 1));
  --count_;
  rows_[static_cast<std::size_t>(count_)] = BlankDxccEntry();
  return true;
}

void DxccTable::Clear() {
  rows_.fill(BlankDxccEntry());
  count_ = 0;
}

void SortDxccTable(DxccTable& table) {
  if (table.Count() < 2) return;
  DxccEntry* first = &table.Row(1);
  // std::string compares its bytes as unsigned characters, which is the CP437 code order.
  std::stable_sort(first, first + table.Count(),
                   [](const DxccEntry& a, const DxccEntry& b) { return a.prefix < b.prefix; });
}

std::optional<int> FindDxccRow(const DxccTable& table, std::string_view text) {
  if (text.empty() || text.size() > kDxccPrefixLength) return std::nullopt;
  // Every spot asks this: the first byte rules out nearly every row before the full compare.
  const char first = text.front();
  for (int row = 1; row <= table.Count(); ++row) {
    const std::string& prefix = table.Row(row).prefix;
    if (prefix.empty() || prefix.front() != first) continue;
    if (std::string_view(prefix).substr(0, text.size()) == text) return row;
  }
  return std::nullopt;
}

}  // namespace korval
