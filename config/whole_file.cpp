/*
 * Replaces a file in one step: the bytes go to a neighbour with the extension .NEW, are synced to
 * disk and then renamed over the target, so a failed write leaves the old contents in place.
 */
#include "config/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace korval {

namespace {

constexpr mode_t kNewFileMode = 0644;  // narrowed by the user's umask

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool CreateWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path pending = file;
  pending.replace_extension(".NEW");
  const int fd = open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  // close stands first so that the descriptor is released even when writing failed.
  written = close(fd) == 0 && written;
  std::error_code error;
  if (written) std::filesystem::rename(pending, file, error);
  if (!written || error) {
    std::filesystem::remove(pending, error);
    return false;
  }
  return true;
}

}  // namespace korval
