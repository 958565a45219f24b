#include "station/report_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace korval {

namespace {

std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

bool DiskReportFileStore::Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::optional<std::string> DiskReportFileStore::Write(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Reason(errno);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  int error = written ? 0 : errno;
  // A full disk may only show when the last buffer goes out at close.
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (!written || error != 0) return Reason(error);
  return std::nullopt;
}

void DiskReportFileStore::Remove(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return;
  std::filesystem::remove(path, error);
}

}  // namespace korval
