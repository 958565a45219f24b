#pragma once
// Saving a database with a backup: the new contents become the file only once they are written in
// full, and the previous contents become the backup. At every moment of a save, a kill leaves a
// whole file and (once a save has made one) a whole backup: the new backup, too, is written under
// a name of its own and takes the backup's name in one rename.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "station/file_store.h"

namespace korval {

// One table to be replaced: its file, the backup its previous contents become, the new contents.
struct TableFile {
  std::filesystem::path file;    // DXCC.DAT
  std::filesystem::path backup;  // DXCC.BAK
  std::string bytes;             // the new contents
};

// Replaces every table or none: the new contents go to pending files first, then each previous
// file is copied to a pending backup that replaces its backup, then each pending file is renamed
// over its table. False when a step failed: every table then holds what it held before, and the
// store's LastError() says why.
bool SaveTables(FileStore& store, const std::vector<TableFile>& tables);

// SaveTables for one table.
bool ReplaceKeepingBackup(FileStore& store, const std::filesystem::path& file, const std::filesystem::path& backup,
                          std::string_view bytes);

// Removes what a save that was killed may have left: the pending file and the pending backup.
// Neither is ever needed, since the file and the backup are whole at every moment.
void RemoveStalePendingFiles(FileStore& store, const std::filesystem::path& file, const std::filesystem::path& backup);

}  // namespace korval
