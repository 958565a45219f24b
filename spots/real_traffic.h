#pragma once
// The real cluster lines of tests/fixtures/traffic as the TNC hands them to the recogniser: each
// line ended by CR, with the two bells a node adds for users with beeps on, or without them.
#include <filesystem>
#include <fstream>
#include <string_view>
#include <string>
#include <vector>

namespace korval {

struct RealTraffic {
  std::vector<std::string> spotLines;   // "DX de" lines and PC11 frames
  std::vector<std::string> otherLines;  // WWV, announcements, PC23
};

inline std::vector<std::string> ReadTrafficLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

inline RealTraffic LoadRealTraffic(const std::filesystem::path& sourceDir) {
  const std::filesystem::path dir = sourceDir / "tests" / "fixtures" / "traffic";
  RealTraffic traffic;
  for (const char* name : {"spots.txt", "pc-frames.txt", "announce.txt", "wwv.txt", "login-dxspider.txt"}) {
    const bool session = std::string_view(name) == "login-dxspider.txt";  // only its spot lines
    for (std::string& line : ReadTrafficLines(dir / name)) {
      // The session transcript keeps the bells the node sent; they come back with the line end.
      std::erase(line, '\a');
      const bool spot = line.rfind("DX de ", 0) == 0 || line.rfind("PC11^", 0) == 0;
      if (spot) {
        traffic.spotLines.push_back(std::move(line));
      } else if (!session) {
        traffic.otherLines.push_back(std::move(line));
      }
    }
  }
  return traffic;
}

// One received line: bells before the line end for the kinds a node rings for (not node frames).
inline std::string AsReceived(const std::string& line, bool beepsOn) {
  const bool frame = line.rfind("PC", 0) == 0;
  return line + (beepsOn && !frame ? "\a\a\r" : "\r");
}

}  // namespace korval
