#pragma once
// Where the station files shipped with the programs are: share/korval beside the bin/ directory
// the running program was started from, wherever the package or `cmake --install` put it.
#include <filesystem>
#include <system_error>

namespace korval {

inline std::filesystem::path InstalledStationFiles() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return program.parent_path().parent_path() / "share" / "korval";
}

}  // namespace korval
