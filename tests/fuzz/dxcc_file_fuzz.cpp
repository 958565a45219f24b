// libFuzzer target: DXCC.DAT bytes into the table. A file is either refused, leaving the table as
// it was, or loaded so that writing the table back gives its whole records again (the reserved
// bytes as spaces); the loaded table sorts and finds every row's prefix. An odd first byte turns
// the prefix and status bytes into ones a table holds, so that whole tables are tried too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dxcc/dxcc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korval;
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    constexpr std::string_view kPrefixCharacters = " */0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::string_view kLetters = "-WCA";
    for (std::size_t i = 0; i < file.size(); ++i) {
      const std::size_t offset = i % kDxccRecordSize;
      const auto byte = static_cast<unsigned char>(file[i]);
      if (offset < kDxccPrefixLength) file[i] = kPrefixCharacters[byte % kPrefixCharacters.size()];
      if (offset >= kDxccPrefixLength + kDxccNameLength && offset < kDxccRecordSize - kDxccReservedLength) {
        file[i] = kLetters[byte % kLetters.size()];
      }
    }
  }
  const std::string_view bytes(file);
  size = bytes.size();
  DxccTable table;
  table.Append(MakeDxccEntry("ZZZ", "Before"));
  const DxccLoadResult result = DecodeDxccTable(bytes, table);
  const std::size_t records = size / kDxccRecordSize;
  if (result.records != records) std::abort();

  const bool tooMany = records > static_cast<std::size_t>(DxccTable::kCapacity);
  const auto damage = FindDxccDamage(bytes);
  if (!result.Loaded()) {
    if (tooMany != (result.outcome == DxccLoadResult::Outcome::TooManyRecords)) std::abort();
    if (!tooMany && (!damage || result.damage.record != damage->record)) std::abort();
    if (damage && (damage->record < 1 || damage->record > records)) std::abort();
    if (table.Count() != 1 || table.Row(1).prefix != "ZZZ ") std::abort();
    return 0;
  }
  if (tooMany || damage || table.Count() != static_cast<int>(records)) std::abort();

  std::string expected(bytes.substr(0, records * kDxccRecordSize));
  for (std::size_t i = 0; i < records; ++i) {
    expected.replace(i * kDxccRecordSize + kDxccRecordSize - kDxccReservedLength, kDxccReservedLength,
                     kDxccReservedLength, ' ');
  }
  const std::string encoded = EncodeDxccTable(table);
  if (encoded != expected) std::abort();
  DxccTable again;
  if (!DecodeDxccTable(encoded, again).Loaded() || EncodeDxccTable(again) != encoded) std::abort();

  SortDxccTable(table);
  for (int row = 1; row <= table.Count(); ++row) {
    if (row > 1 && table.Row(row - 1).prefix > table.Row(row).prefix) std::abort();
    const std::string& prefix = table.Row(row).prefix;
    const auto found = FindDxccRow(table, prefix);
    if (!found || table.Row(*found).prefix != prefix || *found > row) std::abort();
  }
  return 0;
}
