/*
 * Builds whole-file replacement out of single file store calls. Contents go through the write loop
 * into a pending file, which is synced and closed before a rename gives it the final name. Errors
 * travel up as errno values, zero meaning success, until CreateWholeFile turns them into a bool.
 */
#include "station/whole_file.h"

#include <algorithm>
#include <cerrno>

namespace korval {

std::filesystem::path PendingFileName(const std::filesystem::path& file) {
  std::filesystem::path pending = file;
  pending.replace_extension(".NEW");
  return pending;
}

// A separate extension is needed because DXCC.DAT and DXCC.BAK differ only in theirs: both would
// otherwise share DXCC.NEW.
std::filesystem::path PendingBackupName(const std::filesystem::path& backup) {
  std::filesystem::path pending = backup;
  pending.replace_extension(".NBK");
  return pending;
}

int WriteAllBytes(FileStore& store, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    if (const int error = store.Write(fd, bytes.data(), bytes.size(), written); error != 0) return error;
    // Without this, a store that takes nothing yet reports no error would keep the loop running
    // forever.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(written);
  }
  return 0;
}

int WriteFileToDisk(FileStore& store, const std::filesystem::path& path, std::string_view bytes, uint32_t mode) {
  int fd = -1;
  if (const int error = store.Open(path, OpenFor::Replacing, fd, mode); error != 0) return error;
  int failure = WriteAllBytes(store, fd, bytes);
  if (failure == 0) failure = store.Sync(fd);
  // Closed even after a failure so the descriptor is not leaked; the earlier error wins over the
  // one from close.
  const int closed = store.Close(fd);
  return failure != 0 ? failure : closed;
}

int WriteFileToDisk(const std::filesystem::path& path, std::string_view bytes) {
  DiskFileStore disk;
  return WriteFileToDisk(disk, path, bytes);
}

int ReadFileBytes(FileStore& store, const std::filesystem::path& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  int fd = -1;
  if (const int error = store.Open(path, OpenFor::Reading, fd); error != 0) return error;
  constexpr std::size_t kBlock = 64 * 1024;
  int failure = 0;
  while (bytes.size() < limit) {
    // With a limit of 100000 the blocks are 65536 and then 34464 bytes.
    const std::size_t want = std::min(kBlock, limit - bytes.size());
    const std::size_t at = bytes.size();
    bytes.resize(at + want);
    std::size_t got = 0;
    failure = store.Read(fd, bytes.data() + at, want, got);
    // Cuts off the unfilled part of the block; a short read just goes round again, and only zero
    // bytes means the end.
    bytes.resize(at + got);
    if (failure != 0 || got == 0) break;
  }
  store.Close(fd);  // nothing was written: a failing close changes nothing
  return failure;
}

int PutInPlace(FileStore& store, const std::filesystem::path& pending, const std::filesystem::path& file) {
  if (const int error = store.Rename(pending, file); error != 0) return error;
  store.SyncDirectory(file.parent_path());
  return 0;
}

bool CreateWholeFile(FileStore& store, const std::filesystem::path& file, std::string_view bytes) {
  return CreateWholeFile(store, file, bytes, kNewFileMode);
}

bool CreateWholeFile(FileStore& store, const std::filesystem::path& file, std::string_view bytes, uint32_t mode) {
  const std::filesystem::path pending = PendingFileName(file);
  if (WriteFileToDisk(store, pending, bytes, mode) == 0 && PutInPlace(store, pending, file) == 0) return true;
  store.Remove(pending);
  return false;
}

bool CreateWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  DiskFileStore disk;
  return CreateWholeFile(disk, file, bytes);
}

}  // namespace korval
