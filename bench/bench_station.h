#pragma once
// What the benchmarks that run a whole station share: a scratch station directory holding a copy
// of the shipped data, and the stream of distinct spots they feed it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"

namespace korval::bench {

// The n-th of a stream of distinct spots, a Full user spot with its line end: every call differs
// for 175 760 spots.
inline std::string DistinctSpotLine(int n) {
  char call[16];
  std::snprintf(call, sizeof call, "DL%d%c%c%c", n % 10, 'A' + n / 10 % 26, 'A' + n / 260 % 26, 'A' + n / 6760 % 26);
  char line[128];
  std::snprintf(line, sizeof line, "DX de %-10s%8.1f  %-13s%-31s%02d%02dZ\r\n", "K1ABC:", 14000.0 + (n % 300) * 0.5,
                call, "bench", n / 60 % 24, n % 60);
  return line;
}

// A fresh station directory (the tests' scratch directory) holding a copy of the shipped data,
// with `config` added to its KORVAL.CFG; removed again at the end.
class ScratchStation {
 public:
  explicit ScratchStation(const std::filesystem::path& data, std::string_view config = {}) {
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(data)) {
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename().string());
    }
    if (!config.empty()) std::ofstream(dir_ / "KORVAL.CFG", std::ios::app) << config;
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  ScratchDirectory dir_;
};

}  // namespace korval::bench
