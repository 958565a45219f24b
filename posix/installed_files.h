#pragma once
// Where the station files shipped with the programs are: share/korval beside the bin/ directory
// the running program was started from, wherever the package or `cmake --install` put it.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace korval {

inline std::filesystem::path InstalledStationFiles() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return program.parent_path().parent_path() / "share" / "korval";
}

// `text` with its "{files}" put as InstalledStationFiles().
inline std::string WithStationFiles(std::string_view text) {
  std::string out(text);
  const std::string files = InstalledStationFiles().string();
  for (std::size_t at = out.find("{files}"); at != std::string::npos; at = out.find("{files}", at + files.size())) {
    out.replace(at, 7, files);
  }
  return out;
}

}  // namespace korval
