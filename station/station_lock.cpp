#include "station/station_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korval {

StationLock::StationLock(const std::filesystem::path& directory) {
  // The directory itself carries the lock, so no lock file is left behind or can go stale.
  // Close-on-exec: a command shell started from KORVAL must not keep the lock after KORVAL ends.
  descriptor_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) {
    reason_ = std::strerror(errno);
    return;
  }
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
    outcome_ = Outcome::Taken;
    return;
  }
  const int error = errno;
  outcome_ = error == EWOULDBLOCK ? Outcome::Held : Outcome::Unusable;
  reason_ = std::strerror(error);
  ::close(descriptor_);
  descriptor_ = -1;
}

StationLock::~StationLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string StationLockedLine(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::path shown = std::filesystem::absolute(directory, error);
  if (error) shown = directory;
  std::string text = shown.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return "*** KORVAL is already running in " + text + " : one KORVAL per station directory";
}

}  // namespace korval
