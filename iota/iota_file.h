#pragma once
// IOTA.DAT and IOTA.BAK: exactly 1200 bytes, the status letter of index k at byte k - 1.
#include <filesystem>

#include "config/message_table.h"
#include "config/settings.h"
#include "station/save_with_backup.h"
#include "iota/iota_table.h"

namespace korval {

inline constexpr const char* kIotaFileName = "IOTA.DAT";
inline constexpr const char* kIotaBackupFileName = "IOTA.BAK";
constexpr int kIotaWrongSizeMessage = 70;
constexpr int kIotaSizeWordMessage = 22;

// The start-up load. A missing IOTA.DAT is created full of "-". One of another size stops
// start-up (throws StartupStop: message 70 + " (" + message 22 + " 1200 bytes)"), and so does one
// with a byte that is no status letter (the line names the first such reference). When the file
// can be neither opened nor created, the IOTA spot checks are switched off (settings.iotaOn)
// and the table reads "-" everywhere. Returns whether a file backs the table.
bool LoadIotaTable(const std::filesystem::path& directory, IotaTable& table, Settings& settings,
                   const MessageTable& messages);

// Reads IOTA.DAT again; false (table unchanged) when it cannot be read, is not 1200 bytes or is
// damaged.
bool ReloadIotaTable(const std::filesystem::path& directory, IotaTable& table);

// Writes the table as IOTA.DAT, the previous one kept as IOTA.BAK. False when the save failed;
// IOTA.DAT then still holds the previous data.
bool SaveIotaTable(const std::filesystem::path& directory, const IotaTable& table, FileStore& store);
bool SaveIotaTable(const std::filesystem::path& directory, const IotaTable& table);

}  // namespace korval
