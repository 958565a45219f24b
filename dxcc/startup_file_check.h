#pragma once
// The data-file part of start-up: COUNTRY.DAT must be there, the DXCC database is prepared (the
// shipped DXCC.RAW becomes DXCC.DAT on the first start) and loaded, then the IOTA database.
#include <filesystem>
#include <functional>

#include "config/message_table.h"
#include "dxcc/dxcc_table.h"

namespace korval {

// Throws StartupStop with the line to show when a file is missing or unusable:
// message 102 + ": COUNTRY.DAT", message 102 + ": DXCC.DAT", the line that names a DXCC.DAT
// with more countries than the table holds, or the one that names its first damaged record. `loadIota` is the IOTA step, run last.
void StartupFileCheck(const std::filesystem::path& directory, const MessageTable& messages, DxccTable& table,
                      const std::function<void()>& loadIota);

}  // namespace korval
