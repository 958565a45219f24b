#include "tools/converter/rename_no_replace.h"

#include <fcntl.h>  // AT_FDCWD

#include <cerrno>
#include <cstdio>  // renameat2, RENAME_NOREPLACE
#include <filesystem>
#include <system_error>

namespace korval {

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // The file system cannot refuse to replace atomically; look first, then rename.
  std::error_code error;
  const auto target = std::filesystem::symlink_status(to, error);
  if (std::filesystem::exists(target) || target.type() == std::filesystem::file_type::unknown) {
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace korval
