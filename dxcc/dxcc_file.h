#pragma once
// DXCC.DAT, DXCC.RAW and DXCC.BAK: a plain sequence of 44-byte country records in table order
// (4 prefix characters, 20 name characters, 14 status letters, 6 reserved spaces).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "station/save_with_backup.h"
#include "dxcc/dxcc_table.h"

namespace korval {

inline constexpr const char* kDxccFileName = "DXCC.DAT";
inline constexpr const char* kDxccFreshFileName = "DXCC.RAW";
inline constexpr const char* kDxccBackupFileName = "DXCC.BAK";
constexpr std::size_t kDxccRecordSize = 44;
constexpr std::size_t kDxccReservedLength = 6;

// The first record of a file that no table writes: a status byte other than the four letters,
// or a prefix character that a prefix cannot hold. The name and the reserved bytes are free.
struct DxccDamage {
  enum class Field { Prefix, Status };
  std::size_t record = 0;  // from 1
  Field field = Field::Status;
};
// Looks at the whole records only, as the load does.
std::optional<DxccDamage> FindDxccDamage(std::string_view bytes);

struct DxccLoadResult {
  enum class Outcome { Loaded, CannotOpen, ReadError, TooManyRecords, Damaged };
  Outcome outcome = Outcome::CannotOpen;
  std::size_t records = 0;  // whole records in the file (also when there are too many)
  DxccDamage damage;        // when Damaged
  bool Loaded() const { return outcome == Outcome::Loaded; }
};

// The table as file bytes: rows 1 ... Count(), one record each.
std::string EncodeDxccTable(const DxccTable& table);
// Fills the table from file bytes (bytes after the last whole record are ignored). More than
// the table's capacity, or a damaged record, is refused and leaves the table unchanged.
DxccLoadResult DecodeDxccTable(std::string_view bytes, DxccTable& table);

// Reads DXCC.DAT of the station directory into the table, replacing all rows. On any outcome
// but Loaded the table is left as it was.
DxccLoadResult LoadDxccTable(const std::filesystem::path& directory, DxccTable& table);

// Writes the table back as DXCC.DAT (sorted first when sortFirst); the previous DXCC.DAT becomes
// DXCC.BAK. False when the save failed; DXCC.DAT then still holds the previous data.
bool SaveDxccTable(const std::filesystem::path& directory, DxccTable& table, bool sortFirst,
                   FileStore& store);
bool SaveDxccTable(const std::filesystem::path& directory, DxccTable& table, bool sortFirst);

}  // namespace korval
