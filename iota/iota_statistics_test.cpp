/*
 * Checks the counting of IOTA records on small hand-filled tables. Each test sets letters and
 * limits first, since CountIota works on the table and settings as passed, then reads single cells
 * through Cell. The first also compares every cell with the length of its reference list, so the
 * two ways of counting cannot drift apart.
 */
#include "iota/iota_statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace korval {
namespace {

// Continent numbers count from 1, while iotaLimit and limit are indexed from 0, so SA is limit[6].
constexpr int EU = 1, AF = 2, AN = 3, SA = 7;
// Rows in the order of kIotaStatusLetters; reordering that array means changing these too.
constexpr int kDash = 0, kW = 1, kC = 2, kA = 3;

int Cell(const IotaCounts& counts, int continent, int row) {
  return counts.count[static_cast<std::size_t>(continent - 1)][static_cast<std::size_t>(row)];
}

TEST(IotaStatistics, CountsByContinentAndStatusUpToTheLimit) {
  IotaTable table;
  Settings settings;
  settings.iotaLimit[0] = 174;  // LASTIOTA lowers EU
  table.SetIotaStatus(IotaIndexOf(EU, 1), 'W');
  table.SetIotaStatus(IotaIndexOf(EU, 174), 'C');
  table.SetIotaStatus(IotaIndexOf(EU, 175), 'W');  // above the limit: counts nowhere
  table.SetIotaStatus(IotaIndexOf(AF, 1), 'A');
  table.SetIotaStatus(IotaIndexOf(AN, 50), 'x');   // a stray byte counts nowhere
  table.SetIotaStatus(IotaIndexOf(SA, 100), 'A');

  const IotaCounts counts = CountIota(table, settings);
  EXPECT_EQ(Cell(counts, EU, kW), 1);
  EXPECT_EQ(Cell(counts, EU, kC), 1);
  // 174 numbers within the limit less one W and one C.
  EXPECT_EQ(Cell(counts, EU, kDash), 172);
  EXPECT_EQ(Cell(counts, AF, kA), 1);
  // The stray byte takes one of AN's 50 numbers out of every row.
  EXPECT_EQ(Cell(counts, AN, kDash), 49);
  EXPECT_EQ(Cell(counts, SA, kA), 1);
  EXPECT_EQ(counts.limit[0], 174);
  EXPECT_EQ(counts.limit[6], 100);
  EXPECT_EQ(counts.total[kA], 2);
  EXPECT_EQ(counts.total[kW], 1);
  // Two A and one C; the W at EU-001 then makes worked 4.
  EXPECT_EQ(counts.confirmed, 3);
  EXPECT_EQ(counts.worked, 4);
  // Every counted entry: 1200 less EU's six above the limit and the stray byte.
  EXPECT_EQ(counts.all, 1200 - 6 - 1);

  // The list behind a cell holds exactly its count.
  for (int continent = 1; continent <= kContinentCount; ++continent) {
    for (int row = 0; row < kIotaStatusRows; ++row) {
      const std::vector<int> numbers =
          IotaReferenceNumbers(table, settings, continent, kIotaStatusLetters[static_cast<std::size_t>(row)]);
      EXPECT_EQ(static_cast<int>(numbers.size()), Cell(counts, continent, row)) << continent << " " << row;
    }
  }
  // EU-175 also holds W but lies above the limit of 174, so it is not listed.
  EXPECT_EQ(IotaReferenceNumbers(table, settings, EU, 'W'), std::vector<int>{1});
  EXPECT_EQ(IotaReferenceNumbers(table, settings, EU, 'C'), std::vector<int>{174});
}

TEST(IotaStatistics, AZeroLimitGivesAnEmptyColumn) {
  IotaTable table;
  table.Fill('W');
  Settings settings;
  settings.iotaLimit[2] = 0;
  const IotaCounts counts = CountIota(table, settings);
  for (int row = 0; row < kIotaStatusRows; ++row) EXPECT_EQ(Cell(counts, AN, row), 0);
  EXPECT_EQ(counts.limit[2], 0);
  EXPECT_TRUE(IotaReferenceNumbers(table, settings, AN, 'W').empty());
  // All entries are W, so only AN's block of 50 drops out.
  EXPECT_EQ(counts.worked, 1200 - 50);
  EXPECT_EQ(IotaStatusRow('-'), 0);
  EXPECT_EQ(IotaStatusRow('A'), 3);
  // Letters match by exact case.
  EXPECT_EQ(IotaStatusRow('w'), -1);
}

}  // namespace
}  // namespace korval
