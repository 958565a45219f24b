#pragma once
// The DXCC award record: for every country its prefix, its name and one status letter per mode
// and band slot. One fixed table of 400 rows, kept in prefix order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

// The 14 status slots of a country, in the order of the file, the screen and the reports.
enum class DxccSlot : int {
  Cw = 1, Ssb, Rtty,                                               // any band
  Band160, Band80, Band40, Band30, Band20, Band17, Band15, Band12, Band10,  // the nine HF bands
  Band6, Satellite,
};
constexpr int kDxccSlotCount = 14;

// Status letters; they nest: credited counts as confirmed, confirmed as worked.
constexpr char kNotWorked = '-';
constexpr char kWorked = 'W';
constexpr char kConfirmed = 'C';
constexpr char kCredited = 'A';
constexpr bool IsDxccStatusLetter(char letter) {
  return letter == kNotWorked || letter == kWorked || letter == kConfirmed || letter == kCredited;
}

constexpr std::size_t kDxccPrefixLength = 4;
// What a prefix may hold: space, "*", "/" to "9" and "A" to "Z".
constexpr bool IsDxccPrefixCharacter(char c) {
  return c == ' ' || c == '*' || (c >= '/' && c <= '9') || (c >= 'A' && c <= 'Z');
}
constexpr std::size_t kDxccNameLength = 20;
// A name beginning with this character marks a country that has left the DXCC list.
constexpr char kDxccDeletedMark = '*';

struct DxccEntry {
  std::string prefix = std::string(kDxccPrefixLength, ' ');  // always 4 characters, space-filled
  std::string name = std::string(kDxccNameLength, ' ');      // always 20 characters, space-filled
  std::array<char, kDxccSlotCount> status = MakeBlankStatus();

  char& Letter(DxccSlot slot) { return status[static_cast<std::size_t>(slot) - 1]; }
  char Letter(DxccSlot slot) const { return status[static_cast<std::size_t>(slot) - 1]; }
  bool Deleted() const { return !name.empty() && name.front() == kDxccDeletedMark; }
  friend bool operator==(const DxccEntry&, const DxccEntry&) = default;

 private:
  static constexpr std::array<char, kDxccSlotCount> MakeBlankStatus() {
    std::array<char, kDxccSlotCount> letters{};
    letters.fill(kNotWorked);
    return letters;
  }
};

// A new or cleared row: blank prefix and name, not worked anywhere.
DxccEntry BlankDxccEntry();
// A row from its texts, each filled with spaces or cut to its fixed length.
DxccEntry MakeDxccEntry(std::string_view prefix, std::string_view name);

class DxccTable {
 public:
  static constexpr int kCapacity = 400;

  int Count() const { return count_; }
  bool Full() const { return count_ == kCapacity; }
  // Rows counted from 1; rows above Count() hold blank entries. Handing out a writable row counts
  // as a change of the prefixes (the editor types into them), so the look-up index is built anew
  // at the next FindDxccRow: write through the reference before looking anything up, not after.
  DxccEntry& Row(int row) {
    ++changes_;
    return rows_[static_cast<std::size_t>(row) - 1];
  }
  const DxccEntry& Row(int row) const { return rows_[static_cast<std::size_t>(row) - 1]; }
  char Status(int row, DxccSlot slot) const { return Row(row).Letter(slot); }
  // A status letter is no prefix: the look-up index stays as it is.
  void SetStatus(int row, DxccSlot slot, char letter) { rows_[static_cast<std::size_t>(row) - 1].Letter(slot) = letter; }

  // Appends a row; false (and nothing changes) when the table is full.
  bool Append(const DxccEntry& entry);
  // Puts a blank row at `row` (1 ... Count() + 1), moving the rows from there one place towards
  // the end; false when the table is full or the row number is outside that range.
  bool InsertBlankRow(int row);
  // Removes `row` (1 ... Count()), moving the rows after it one place towards the start.
  bool RemoveRow(int row);
  // Every row blank, count 0.
  void Clear();

  // What FindDxccRow answers, through the index.
  std::optional<int> FirstRowWithPrefix(std::string_view text) const;

 private:
  void IndexPrefixes() const;

  std::array<DxccEntry, kCapacity> rows_{};
  int count_ = 0;
  uint64_t changes_ = 0;  // of the rows' prefixes or their order, or a writable row handed out
  // Every spot looks up its prefix, and a scan of 400 rows per spot showed in the profile: each
  // beginning (1 to 4 bytes) of a row's prefix, packed with its length, maps to the first row
  // that has it (open addressing; the key in the low bits, the row above them, 0 an empty slot).
  // Built at the first look-up after a change; a copy of the table copies it with the rows.
  mutable std::vector<uint64_t> prefixSlots_;
  mutable uint64_t indexedAtChange_ = UINT64_MAX;
};

// Puts rows 1 ... Count() into ascending byte order of their prefixes (CP437 codes: a space
// before digits, digits before letters).
void SortDxccTable(DxccTable& table);

// The first row, counting from row 1, whose prefix begins with `text` (1 to 4 characters, exact,
// case included); nullopt when none does. An empty text matches no row.
std::optional<int> FindDxccRow(const DxccTable& table, std::string_view text);

}  // namespace korval
