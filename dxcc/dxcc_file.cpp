/*
 * Converts a DxccTable to and from a run of fixed-size records and moves it to and from disk.
 * Loading checks the file size, then the whole records, and only then clears and refills the
 * table, so a refusal leaves the caller's rows alone. Saving encodes the whole table in memory and
 * hands the bytes to ReplaceKeepingBackup, which puts them in place of the old file.
 */
#include "dxcc/dxcc_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace korval {
namespace {

// The largest size that still holds no more than kCapacity whole records: up to kDxccRecordSize -
// 1 stray bytes may follow the last one, since decoding ignores them.
constexpr std::size_t kMaxFileSize = DxccTable::kCapacity * kDxccRecordSize + kDxccRecordSize - 1;

}  // namespace

std::string EncodeDxccTable(const DxccTable& table) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(table.Count()) * kDxccRecordSize);
  for (int row = 1; row <= table.Count(); ++row) {
    const DxccEntry& entry = table.Row(row);
    // Fixed field lengths whatever a row holds, so that every record is exactly 44 bytes.
    std::string prefix = entry.prefix.substr(0, kDxccPrefixLength);
    // Only pads, because substr has already cut longer text: a prefix "G" becomes "G" and three
    // spaces.
    prefix.resize(kDxccPrefixLength, ' ');
    std::string name = entry.name.substr(0, kDxccNameLength);
    name.resize(kDxccNameLength, ' ');
    bytes += prefix;
    bytes += name;
    bytes.append(entry.status.data(), entry.status.size());
    bytes.append(kDxccReservedLength, ' ');
  }
  return bytes;
}

std::optional<DxccDamage> FindDxccDamage(std::string_view bytes) {
  // Integer division leaves a partial record at the end unchecked: 100 bytes are 2 records and 12
  // ignored bytes.
  const std::size_t records = bytes.size() / kDxccRecordSize;
  for (std::size_t i = 0; i < records; ++i) {
    const std::string_view record = bytes.substr(i * kDxccRecordSize, kDxccRecordSize);
    if (!std::ranges::all_of(record.substr(0, kDxccPrefixLength), IsDxccPrefixCharacter)) {
      return DxccDamage{i + 1, DxccDamage::Field::Prefix};
    }
    // The status letters follow prefix and name, from byte offset 24 of the record; the name
    // between them is not checked.
    if (!std::ranges::all_of(record.substr(kDxccPrefixLength + kDxccNameLength, kDxccSlotCount), IsDxccStatusLetter)) {
      return DxccDamage{i + 1, DxccDamage::Field::Status};
    }
  }
  return std::nullopt;
}

DxccLoadResult DecodeDxccTable(std::string_view bytes, DxccTable& table) {
  DxccLoadResult result;
  result.records = bytes.size() / kDxccRecordSize;
  if (result.records > static_cast<std::size_t>(DxccTable::kCapacity)) {
    result.outcome = DxccLoadResult::Outcome::TooManyRecords;
    return result;
  }
  // Loaded, a damaged file would be saved as it is and its backup would hold the damage too.
  if (const std::optional<DxccDamage> damage = FindDxccDamage(bytes)) {
    result.outcome = DxccLoadResult::Outcome::Damaged;
    result.damage = *damage;
    return result;
  }
  table.Clear();
  for (std::size_t i = 0; i < result.records; ++i) {
    std::string_view record = bytes.substr(i * kDxccRecordSize, kDxccRecordSize);
    DxccEntry entry;
    entry.prefix = std::string(record.substr(0, kDxccPrefixLength));
    entry.name = std::string(record.substr(kDxccPrefixLength, kDxccNameLength));
    // Copies exactly kDxccSlotCount characters and adds no terminator; FindDxccDamage has already
    // accepted each of them as a status letter.
    record.substr(kDxccPrefixLength + kDxccNameLength, kDxccSlotCount).copy(entry.status.data(), kDxccSlotCount);
    table.Append(entry);
  }
  result.outcome = DxccLoadResult::Outcome::Loaded;
  return result;
}

DxccLoadResult LoadDxccTable(const std::filesystem::path& directory, DxccTable& table) {
  DxccLoadResult result;
  const std::filesystem::path path = directory / kDxccFileName;
  std::error_code error;
  // A missing file, or a directory of that name, returns the CannotOpen that result starts with.
  if (!std::filesystem::is_regular_file(path, error)) return result;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    result.outcome = DxccLoadResult::Outcome::ReadError;
    return result;
  }
  // Counted from the size, so that a file far too large is never read into memory.
  if (size > kMaxFileSize) {
    result.outcome = DxccLoadResult::Outcome::TooManyRecords;
    result.records = static_cast<std::size_t>(size / kDxccRecordSize);
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return result;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    result.outcome = DxccLoadResult::Outcome::ReadError;
    return result;
  }
  return DecodeDxccTable(bytes, table);
}

bool SaveDxccTable(const std::filesystem::path& directory, DxccTable& table, bool sortFirst,
                   FileStore& store) {
  // Sorts the caller's own table, not a copy, so the new row order remains even when the save then
  // fails.
  if (sortFirst) SortDxccTable(table);
  return ReplaceKeepingBackup(store, directory / kDxccFileName, directory / kDxccBackupFileName,
                              EncodeDxccTable(table));
}

bool SaveDxccTable(const std::filesystem::path& directory, DxccTable& table, bool sortFirst) {
  DiskFileStore store;
  return SaveDxccTable(directory, table, sortFirst, store);
}

}  // namespace korval
