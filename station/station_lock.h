#pragma once
// The advisory lock on a station directory. KORVAL keeps DXCC.DAT and IOTA.DAT in memory and
// writes them back from its editors, so whatever else changed those files meanwhile would be
// overwritten: while one program holds the lock, another KORVAL does not start in the same
// directory and the log import does not write. The system releases the lock when the holder
// ends, however it ends, so a crash leaves nothing to clean up.
#include <filesystem>
#include <string>

namespace korval {

class StationLock {
 public:
  enum class Outcome {
    Taken,     // this process holds the lock until the object goes
    Held,      // another process holds it
    Unusable,  // the directory cannot be locked (cannot be opened, no locking on its file system)
  };

  // Tries once, without waiting.
  explicit StationLock(const std::filesystem::path& directory);
  ~StationLock();
  StationLock(const StationLock&) = delete;
  StationLock& operator=(const StationLock&) = delete;

  Outcome outcome() const { return outcome_; }
  // Why the lock is Unusable, for a line the user can act on.
  const std::string& reason() const { return reason_; }

 private:
  int descriptor_ = -1;
  Outcome outcome_ = Outcome::Unusable;
  std::string reason_;
};

// The line a second KORVAL stops with.
std::string StationLockedLine(const std::filesystem::path& directory);

}  // namespace korval
