#include "station/report_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "station/file_store.h"
#include "station/whole_file.h"

namespace korval {

namespace {

std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

bool DiskReportFileStore::Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::optional<std::string> DiskReportFileStore::Write(const std::filesystem::path& path, std::string_view bytes) {
  // Written in place, not under a pending name: the name may be a device or a pipe.
  DiskFileStore disk;
  int fd = -1;
  if (const int error = disk.Open(path, OpenFor::Replacing, fd); error != 0) return Reason(error);
  const int error = WriteAllBytes(disk, fd, bytes);
  // A full disk may only show when the last buffer goes out at close.
  const int closed = disk.Close(fd);
  if (error != 0 || closed != 0) return Reason(error != 0 ? error : closed);
  return std::nullopt;
}

void DiskReportFileStore::Remove(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return;
  std::filesystem::remove(path, error);
}

}  // namespace korval
