/*
 * Counts references by status letter, per continent and in total, and lists the numbers that carry
 * a given letter. Both look only at numbers up to the limit in the settings, so entries above it
 * stay out.
 */
#include "iota/iota_statistics.h"

namespace korval {

int IotaStatusRow(char letter) {
  for (int row = 0; row < kIotaStatusRows; ++row) {
    if (kIotaStatusLetters[static_cast<std::size_t>(row)] == letter) return row;
  }
  return -1;
}

IotaCounts CountIota(const IotaTable& table, const Settings& settings) {
  IotaCounts counts;
  for (int continent = 1; continent <= kContinentCount; ++continent) {
    const auto c = static_cast<std::size_t>(continent - 1);
    counts.limit[c] = IotaLimit(settings, continent);
    for (int number = 1; number <= counts.limit[c]; ++number) {
      const int row = IotaStatusRow(table.IotaStatus(IotaIndexOf(continent, number)));
      // A letter without a row is left out of the sums too.
      if (row < 0) continue;
      ++counts.count[c][static_cast<std::size_t>(row)];
      ++counts.total[static_cast<std::size_t>(row)];
    }
  }
  // The letter must have a row, as -1 would index far outside the array.
  const auto total = [&counts](char letter) { return counts.total[static_cast<std::size_t>(IotaStatusRow(letter))]; };
  counts.confirmed = total(kCredited) + total(kConfirmed);
  // The sums build on each other: 2 credited, 3 confirmed and 4 worked give confirmed 5 and worked
  // 9.
  counts.worked = counts.confirmed + total(kWorked);
  counts.all = counts.worked + total(kNotWorked);
  return counts;
}

std::vector<int> IotaReferenceNumbers(const IotaTable& table, const Settings& settings, int continent, char letter) {
  std::vector<int> numbers;
  const int limit = IotaLimit(settings, continent);
  for (int number = 1; number <= limit; ++number) {
    if (table.IotaStatus(IotaIndexOf(continent, number)) == letter) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace korval
