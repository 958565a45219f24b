/*
 * Turns the number list into an array indexed by the entity number itself, where an empty string
 * marks a number that is not listed. The loader hands the first file that opens to the reader; a
 * lookup is then a range check and one array access.
 */
#include "tools/kvadif/entity_numbers.h"

#include <charconv>
#include <fstream>
#include <string_view>

#include "dxcc/dxcc_table.h"

namespace korval {
namespace {

constexpr std::size_t kBadLinesKept = 5;

}  // namespace

EntityNumbers EntityNumbers::Read(std::istream& in) {
  EntityNumbers numbers;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::size_t space = line.find(' ');
    int number = 0;
    const char* end = line.data() + (space == std::string::npos ? line.size() : space);
    const auto [ptr, error] = std::from_chars(line.data(), end, number);
    const std::string prefix = space == std::string::npos ? std::string() : line.substr(space + 1);
    // The digits must run right up to the space: "230 DL" gives 230 and DL, while "23x DL" stops
    // at the x and is bad.
    if (error != std::errc() || ptr != end || number < 1 || number > kHighestEntityNumber || prefix.empty() ||
        prefix.size() > kDxccPrefixLength) {
      if (numbers.badLines_.size() < kBadLinesKept) numbers.badLines_.push_back(lineNumber);
      continue;
    }
    std::string& slot = numbers.prefixes_[static_cast<std::size_t>(number)];
    // A number listed twice is counted once and keeps its last prefix.
    if (slot.empty()) ++numbers.count_;
    slot = prefix;
  }
  return numbers;
}

std::optional<std::string> EntityNumbers::PrefixOf(int number) const {
  if (number < 1 || number > kHighestEntityNumber) return std::nullopt;
  const std::string& prefix = prefixes_[static_cast<std::size_t>(number)];
  if (prefix.empty()) return std::nullopt;
  return prefix;
}

// The first file that opens wins and lists are not merged. `foundIn` is left untouched when none
// opens.
std::optional<EntityNumbers> LoadEntityNumbers(const std::vector<std::filesystem::path>& directories,
                                               std::filesystem::path& foundIn) {
  for (const auto& directory : directories) {
    std::ifstream in(directory / kEntityNumberFileName);
    if (!in) continue;
    foundIn = directory / kEntityNumberFileName;
    return EntityNumbers::Read(in);
  }
  return std::nullopt;
}

}  // namespace korval
