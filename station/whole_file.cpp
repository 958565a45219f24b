#include "station/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace korval {

namespace {

constexpr mode_t kNewFileMode = 0644;  // narrowed by the user's umask

}  // namespace

int WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int WriteFileToDisk(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return errno;
  int failure = WriteAllBytes(fd, bytes);
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

std::filesystem::path PendingFileName(const std::filesystem::path& file) {
  std::filesystem::path pending = file;
  pending.replace_extension(".NEW");
  return pending;
}

bool CreateWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path pending = PendingFileName(file);
  const bool written = WriteFileToDisk(pending, bytes) == 0;
  std::error_code error;
  if (written) std::filesystem::rename(pending, file, error);
  if (!written || error) {
    std::filesystem::remove(pending, error);
    return false;
  }
  return true;
}

}  // namespace korval
