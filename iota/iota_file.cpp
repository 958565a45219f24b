#include "iota/iota_file.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "config/startup_stop.h"
#include "station/whole_file.h"

namespace korval {
namespace {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  // Never more than one byte beyond the size that is accepted.
  bytes.resize(kIotaEntryCount + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

bool LoadIotaTable(const std::filesystem::path& directory, IotaTable& table, Settings& settings,
                   const MessageTable& messages) {
  const std::filesystem::path path = directory / kIotaFileName;
  DiskFileStore disk;
  // What a save that was killed left behind is never needed: IOTA.DAT and IOTA.BAK are whole.
  RemoveStalePendingFiles(disk, path, directory / kIotaBackupFileName);
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    // A first start: a fresh database in which nothing is worked yet.
    table.Fill(kNotWorked);
    std::error_code error;
    // Something of that name that cannot be read is left alone.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
      // Whole or not at all: a short file would stop every later start.
      if (CreateWholeFile(disk, path, table.Bytes())) return true;
    }
    settings.iotaOn = false;
    return false;
  }
  if (bytes->size() != static_cast<std::size_t>(kIotaEntryCount)) {
    throw StartupStop(messages[kIotaWrongSizeMessage] + " (" + messages[kIotaSizeWordMessage] + " " +
                      std::to_string(kIotaEntryCount) + " bytes)");
  }
  // Loaded, a damaged file would be saved as it is and its backup would hold the damage too.
  if (const int bad = FirstDamagedIotaIndex(*bytes); bad != kNoIotaIndex) {
    throw DamagedFileStop(kIotaFileName, messages[kDamagedFileMessage], static_cast<std::size_t>(bad),
                          FormatIotaReference(bad));
  }
  table.SetBytes(*bytes);
  return true;
}

bool ReloadIotaTable(const std::filesystem::path& directory, IotaTable& table) {
  std::optional<std::string> bytes = ReadWholeFile(directory / kIotaFileName);
  return bytes && FirstDamagedIotaIndex(*bytes) == kNoIotaIndex && table.SetBytes(*bytes);
}

bool SaveIotaTable(const std::filesystem::path& directory, const IotaTable& table, FileStore& store) {
  return ReplaceKeepingBackup(store, directory / kIotaFileName, directory / kIotaBackupFileName, table.Bytes());
}

bool SaveIotaTable(const std::filesystem::path& directory, const IotaTable& table) {
  DiskFileStore store;
  return SaveIotaTable(directory, table, store);
}

}  // namespace korval
