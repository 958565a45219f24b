/*
 * Carries out the store's steps with POSIX calls and reports each outcome as 0 or an errno value.
 * Failures go through Noted, so LastError still holds the latest one after later steps succeed; a
 * missing path in Status or Remove is returned but not noted. Descriptors from Open stay with the
 * caller until Close, while SyncDirectory opens and closes its own.
 */
#include "station/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korval {

namespace {

int Flags(OpenFor how) {
  switch (how) {
    case OpenFor::Reading:
      return O_RDONLY;
    case OpenFor::Appending:
      return O_WRONLY | O_APPEND;
    case OpenFor::CreatingOrKeeping:
      return O_WRONLY | O_APPEND | O_CREAT;
    case OpenFor::Replacing:
      return O_WRONLY | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

FileStatus FromStat(const struct stat& s) {
  FileStatus status;
  status.device = s.st_dev;
  status.inode = s.st_ino;
  status.mode = s.st_mode;
  status.owner = s.st_uid;
  status.group = s.st_gid;
  status.size = static_cast<int64_t>(s.st_size);
  return status;
}

// Reads errno, so it must wrap the system call directly, with no other call in between.
int ErrorOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

int DiskFileStore::Open(const std::filesystem::path& path, OpenFor how, int& fd, uint32_t mode) {
  do {
    // The mode counts only when O_CREAT makes a new file; an existing one keeps its permissions.
    fd = ::open(path.c_str(), Flags(how) | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return Noted(fd < 0 ? errno : 0);
}

// A short write is no error here: if 1000 of 4096 bytes go, the result is 0 with `written` at
// 1000, and the caller must compare the two. Only a call interrupted before it moved a byte is
// repeated.
int DiskFileStore::Write(int fd, const void* bytes, std::size_t n, std::size_t& written) {
  written = 0;
  ssize_t put = -1;
  do {
    put = ::write(fd, bytes, n);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return Noted(errno);
  written = static_cast<std::size_t>(put);
  return 0;
}

int DiskFileStore::Read(int fd, void* bytes, std::size_t n, std::size_t& got) {
  got = 0;
  ssize_t read = -1;
  do {
    read = ::read(fd, bytes, n);
  } while (read < 0 && errno == EINTR);
  if (read < 0) return Noted(errno);
  got = static_cast<std::size_t>(read);
  return 0;
}

int DiskFileStore::Truncate(int fd, int64_t size) { return Noted(ErrorOf(::ftruncate(fd, static_cast<off_t>(size)))); }

int DiskFileStore::Sync(int fd) { return Noted(ErrorOf(::fsync(fd))); }

int DiskFileStore::Close(int fd) {
  // Not retried after EINTR: the descriptor is gone either way on Linux.
  const int result = ::close(fd);
  return Noted(result == 0 || errno == EINTR ? 0 : errno);
}

int DiskFileStore::StatusOf(int fd, FileStatus& status) {
  struct stat s {};
  if (::fstat(fd, &s) != 0) return Noted(errno);
  status = FromStat(s);
  return 0;
}

int DiskFileStore::Status(const std::filesystem::path& path, FileStatus& status) {
  struct stat s {};
  // Nothing at the path is an answer, not a failure of the store.
  if (::stat(path.c_str(), &s) != 0) return errno == ENOENT ? ENOENT : Noted(errno);
  status = FromStat(s);
  return 0;
}

int DiskFileStore::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return Noted(ErrorOf(::rename(from.c_str(), to.c_str())));
}

// Fails with EEXIST when `to` exists, which is why KeepAsBackup removes the pending backup first.
int DiskFileStore::Link(const std::filesystem::path& from, const std::filesystem::path& to) {
  return Noted(ErrorOf(::link(from.c_str(), to.c_str())));
}

int DiskFileStore::Remove(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) == 0) return 0;
  return errno == ENOENT ? ENOENT : Noted(errno);
}

int DiskFileStore::SyncDirectory(const std::filesystem::path& directory) {
  // The parent_path() of a bare file name is empty, meaning the current directory.
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Noted(errno);
  // Saved before the close below, which could overwrite errno.
  int error = ErrorOf(::fsync(fd));
  // Some file systems cannot flush a directory; their renames are as durable as they get.
  if (error == EINVAL || error == ENOTSUP) error = 0;
  ::close(fd);
  return Noted(error);
}

}  // namespace korval
