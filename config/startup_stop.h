#pragma once
// A stop during start-up: the lines are written as plain lines on standard output (the full
// screen does not exist yet) and the program ends with exit code 1. Thrown by the readers of
// the start-up files, caught once by StartUp.
#include <string>
#include <utility>
#include <vector>

namespace korval {

struct StartupStop {
  std::vector<std::string> lines;
  explicit StartupStop(std::string line) { lines.push_back(std::move(line)); }
  explicit StartupStop(std::vector<std::string> stopLines) : lines(std::move(stopLines)) {}
};

}  // namespace korval
