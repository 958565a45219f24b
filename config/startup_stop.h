#pragma once
// A stop during start-up: the lines are written as plain lines on standard output (the full
// screen does not exist yet) and the program ends with exit code 1. Thrown by the readers of
// the start-up files, caught once by StartUp.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korval {

struct StartupStop {
  std::vector<std::string> lines;
  explicit StartupStop(std::string line) { lines.push_back(std::move(line)); }
  explicit StartupStop(std::vector<std::string> stopLines) : lines(std::move(stopLines)) {}
};

// A data file whose contents no table has: "*** " + file + " " + text + " " + record, with the
// detail in brackets when there is one.
inline StartupStop DamagedFileStop(std::string_view fileName, const std::string& text, std::size_t record,
                                   std::string_view detail = {}) {
  std::string line = "*** " + std::string(fileName) + " " + text + " " + std::to_string(record);
  if (!detail.empty()) line += " (" + std::string(detail) + ")";
  return StartupStop(std::move(line));
}

}  // namespace korval
