#include "station/save_with_backup.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "station/whole_file.h"

namespace korval {

bool DiskFileStore::Fail(int error) {
  lastError_ = error;
  return false;
}

bool DiskFileStore::Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool DiskFileStore::Write(const std::filesystem::path& path, std::string_view bytes) {
  const int error = WriteFileToDisk(path, bytes);
  return error == 0 || Fail(error);
}

bool DiskFileStore::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return Fail(errno != 0 ? errno : EIO);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(EIO);
  return Write(to, bytes);
}

bool DiskFileStore::Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  return error ? Fail(error.value()) : true;
}

bool DiskFileStore::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error ? Fail(error.value()) : true;
}

bool SaveTables(DataFileStore& store, const std::vector<TableFile>& tables) {
  std::vector<std::filesystem::path> pending;
  const auto dropPending = [&] {
    for (const auto& path : pending) store.Remove(path);
  };
  // 1. The new contents, in full, under names of their own: the tables themselves are untouched.
  for (const TableFile& table : tables) {
    pending.push_back(PendingFileName(table.file));
    if (!store.Write(pending.back(), table.bytes)) {
      dropPending();
      return false;
    }
  }
  // 2. The backups of the previous contents.
  for (const TableFile& table : tables) {
    if (!store.Exists(table.file)) continue;
    if (store.Exists(table.backup) && !store.Remove(table.backup)) {
      dropPending();
      return false;
    }
    if (!store.Copy(table.file, table.backup)) {
      store.Remove(table.backup);  // a half-written backup would pass for the previous data
      dropPending();
      return false;
    }
  }
  // 3. Each rename replaces a table in one step. Should a later one fail, the tables already
  //    replaced get their previous contents back from the backups just made.
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (store.Rename(pending[i], tables[i].file)) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (store.Copy(tables[j].backup, pending[j])) store.Rename(pending[j], tables[j].file);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i));
    dropPending();
    return false;
  }
  return true;
}

bool ReplaceKeepingBackup(DataFileStore& store, const std::filesystem::path& file,
                          const std::filesystem::path& backup, std::string_view bytes) {
  return SaveTables(store, {TableFile{file, backup, std::string(bytes)}});
}

}  // namespace korval
