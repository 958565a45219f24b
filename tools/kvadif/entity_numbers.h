#pragma once
// DXCCNUM.TXT: the DXCC entity numbers that logs write (ADIF field DXCC), each with the prefix of
// its row in DXCC.DAT. Shipped with the station data and made with them, so that the numbers and
// the rows stay in step.
#include <array>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace korval {

inline constexpr const char* kEntityNumberFileName = "DXCCNUM.TXT";
constexpr int kHighestEntityNumber = 999;

class EntityNumbers {
 public:
  // "NUMBER PREFIX" lines; "#" lines are comments; lines that are neither are counted as bad.
  static EntityNumbers Read(std::istream& in);

  // The prefix of an entity (at most 4 characters), or nullopt for a number not listed.
  std::optional<std::string> PrefixOf(int number) const;
  std::size_t Count() const { return count_; }
  // Lines that were not "NUMBER PREFIX" (their line numbers, the first few).
  const std::vector<int>& BadLines() const { return badLines_; }

 private:
  std::array<std::string, kHighestEntityNumber + 1> prefixes_{};
  std::size_t count_ = 0;
  std::vector<int> badLines_;
};

// The first of the directories that holds DXCCNUM.TXT: nullopt when none does (or it cannot be read).
std::optional<EntityNumbers> LoadEntityNumbers(const std::vector<std::filesystem::path>& directories,
                                               std::filesystem::path& foundIn);

}  // namespace korval
