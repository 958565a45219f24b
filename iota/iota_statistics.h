#pragma once
// The IOTA records counted as the statistics grid shows them: by continent and status letter,
// each continent only up to its highest issued number, and the reference numbers behind a count.
#include <array>
#include <vector>

#include "config/settings.h"
#include "iota/iota_table.h"

namespace korval {

// The status rows of the grid, top to bottom.
constexpr int kIotaStatusRows = 4;
constexpr std::array<char, kIotaStatusRows> kIotaStatusLetters = {kNotWorked, kWorked, kConfirmed, kCredited};

// The grid row of a status letter, -1 for any other byte.
int IotaStatusRow(char letter);

struct IotaCounts {
  // count[continent - 1][row]; a byte other than the four letters counts nowhere.
  std::array<std::array<int, kIotaStatusRows>, kContinentCount> count{};
  std::array<int, kIotaStatusRows> total{};
  std::array<int, kContinentCount> limit{};  // the "#" row
  int confirmed = 0;                         // A + C
  int worked = 0;                            // confirmed + W
  int all = 0;                               // worked + "-"
};

IotaCounts CountIota(const IotaTable& table, const Settings& settings);

// The numbers 1 ... IotaLimit of a continent whose entry holds exactly this letter, ascending.
std::vector<int> IotaReferenceNumbers(const IotaTable& table, const Settings& settings, int continent, char letter);

}  // namespace korval
