#pragma once
// The prefix search of the spot analysis done the slow, literal way: for each of the first 4, 3,
// 2 and 1 characters of the callsign, scan the file from its first line until a prefix line
// contains the pattern. The tests and the fuzz target hold CountryIndex against it; the program
// itself uses CountryIndex.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korval::literal {

// The file's lines as a text-file reader gives them: LF or CR LF ends, each line cut to 255.
inline std::vector<std::string> FileLines(const std::string& fileBytes) {
  std::vector<std::string> lines;
  std::istringstream in(fileBytes);
  std::string line;
  while (in.peek() != std::char_traits<char>::eof() && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    lines.push_back(line);
  }
  return lines;
}

// One pass for "#" + key + "#".
inline std::optional<std::string> SearchOnce(const std::vector<std::string>& lines, const std::string& key) {
  const std::string pattern = "#" + key + "#";
  std::size_t i = 0;
  while (i < lines.size() && !(!lines[i].empty() && lines[i][0] == '#' && lines[i].find(pattern) != std::string::npos)) ++i;
  if (i >= lines.size() || i == lines.size() - 1) return std::nullopt;  // no hit, or a hit on the last line
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] != '#') return line.substr(0, std::min(line.find(' '), line.size())).substr(0, 4);
  }
  return std::nullopt;  // the file ended before the data line
}

inline std::optional<std::string> SpotPrefix(const std::vector<std::string>& lines, std::string_view callsign) {
  for (std::size_t k = 4; k >= 1; --k) {
    if (auto found = SearchOnce(lines, std::string(callsign.substr(0, k)))) return found;
  }
  return std::nullopt;
}

}  // namespace korval::literal
