#include "station/save_with_backup.h"

#include <cerrno>
#include <optional>

#include "station/whole_file.h"

namespace korval {

namespace {

// True also when it cannot be told: the save then tries the backup copy rather than skip it.
bool Exists(FileStore& store, const std::filesystem::path& path) {
  FileStatus status;
  return store.Status(path, status) != ENOENT;
}

// The previous contents become the backup: copied to the pending backup, flushed, renamed over
// the old backup. The old backup stays whole until the new one replaces it in one step.
int KeepPreviousAsBackup(FileStore& store, const TableFile& table, const std::string& previous) {
  const std::filesystem::path pending = PendingBackupName(table.backup);
  int error = WriteFileToDisk(store, pending, previous);
  if (error == 0) error = PutInPlace(store, pending, table.backup);
  if (error != 0) store.Remove(pending);
  return error;
}

}  // namespace

bool SaveTables(FileStore& store, const std::vector<TableFile>& tables) {
  std::vector<std::filesystem::path> pending;
  const auto dropPending = [&](std::size_t from) {
    for (std::size_t i = from; i < pending.size(); ++i) store.Remove(pending[i]);
  };
  // 1. The new contents, in full, under names of their own: the tables themselves are untouched.
  //    A pending file a killed save left behind is written over.
  for (const TableFile& table : tables) {
    pending.push_back(PendingFileName(table.file));
    if (WriteFileToDisk(store, pending.back(), table.bytes) != 0) {
      dropPending(0);
      return false;
    }
  }
  // 2. The backups of the previous contents; the previous contents stay at hand for a rollback.
  std::vector<std::optional<std::string>> previous(tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!Exists(store, tables[i].file)) continue;
    std::string bytes;
    if (ReadFileBytes(store, tables[i].file, bytes) != 0 || KeepPreviousAsBackup(store, tables[i], bytes) != 0) {
      dropPending(0);
      return false;
    }
    previous[i] = std::move(bytes);
  }
  // 3. Each rename replaces a table in one step. Should a later one fail, the tables already
  //    replaced get their previous contents back the same way.
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (PutInPlace(store, pending[i], tables[i].file) == 0) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (!previous[j]) {
        store.Remove(tables[j].file);
      } else if (WriteFileToDisk(store, pending[j], *previous[j]) != 0 ||
                 PutInPlace(store, pending[j], tables[j].file) != 0) {
        store.Remove(pending[j]);
      }
    }
    dropPending(i);
    return false;
  }
  return true;
}

bool ReplaceKeepingBackup(FileStore& store, const std::filesystem::path& file, const std::filesystem::path& backup,
                          std::string_view bytes) {
  return SaveTables(store, {TableFile{file, backup, std::string(bytes)}});
}

void RemoveStalePendingFiles(FileStore& store, const std::filesystem::path& file, const std::filesystem::path& backup) {
  store.Remove(PendingFileName(file));
  store.Remove(PendingBackupName(backup));
}

}  // namespace korval
