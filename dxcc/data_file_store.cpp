#include "dxcc/data_file_store.h"

#include <fstream>
#include <system_error>

#include "config/whole_file.h"

namespace korval {

bool DiskFileStore::Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool DiskFileStore::Write(const std::filesystem::path& path, std::string_view bytes) {
  // On the disk before the rename that makes it the database: a crash then leaves the old file or
  // the whole new one, never an empty one.
  return WriteFileToDisk(path, bytes) == 0;
}

bool DiskFileStore::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error) && !error;
}

bool DiskFileStore::Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  return !error;
}

bool DiskFileStore::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

std::filesystem::path PendingFileName(const std::filesystem::path& file) {
  std::filesystem::path pending = file;
  pending.replace_extension(".NEW");
  return pending;
}

bool ReplaceKeepingBackup(DataFileStore& store, const std::filesystem::path& file,
                          const std::filesystem::path& backup, std::string_view bytes) {
  const std::filesystem::path pending = PendingFileName(file);
  // Until the final rename the file itself is untouched, so every failure before it leaves the
  // previous data where they were; the rename replaces the file in one step.
  if (!store.Write(pending, bytes)) {
    store.Remove(pending);
    return false;
  }
  if (store.Exists(file)) {
    if (store.Exists(backup) && !store.Remove(backup)) {
      store.Remove(pending);
      return false;
    }
    if (!store.Copy(file, backup)) {
      store.Remove(backup);  // a half-written backup would pass for the previous data
      store.Remove(pending);
      return false;
    }
  }
  if (!store.Rename(pending, file)) {
    store.Remove(pending);
    return false;
  }
  return true;
}

}  // namespace korval
