// KVCONV: converts DXCC.DAT in the current directory from the old 35-byte to the 44-byte layout.
#pragma once

#include <ostream>

namespace korval {

enum class ExitCode : int {
  Converted = 0,
  RenameFailed = 1,
  CreateFailed = 2,
  NotOldLayout = 3,
  WriteFailed = 4,
  RunTimeError = 5,
};

// Works on the current directory; writes its console lines to `out`.
ExitCode RunConverter(std::ostream& out);

}  // namespace korval
