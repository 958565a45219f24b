/*
 * Maps between a table index from 1 to 1200 and a continent with its reference number. The blocks
 * lie end to end, so an index is the sum of the capacities before its continent plus the number.
 * IndexBase computes that sum, and both directions use it.
 */
#include "iota/iota_table.h"

#include <algorithm>
#include <cstdio>

namespace korval {
namespace {

bool ValidContinent(int continent) { return continent >= 1 && continent <= kContinentCount; }

// Index of the last reference of the continents before this one.
int IndexBase(int continent) {
  // For continent 6 (OC) the five blocks before it sum to 815, so OC-001 is index 816.
  int base = 0;
  for (int c = 1; c < continent; ++c) base += IotaCapacity(c);
  return base;
}

}  // namespace

int IotaCapacity(int continent) {
  return ValidContinent(continent) ? kIotaCapacity[static_cast<std::size_t>(continent) - 1] : 0;
}

int IotaLimit(const Settings& settings, int continent) {
  if (!ValidContinent(continent)) return 0;
  int limit = settings.iotaLimit[static_cast<std::size_t>(continent) - 1];
  return limit < 0 ? 0 : (limit > IotaCapacity(continent) ? IotaCapacity(continent) : limit);
}

int IotaContinentNumber(std::string_view code) { return ContinentIndexOf(code) + 1; }

int IotaContinentOf(int index) {
  // This check must come first: past the last continent the capacity is 0, so the loop below would
  // not stop at an index above 1200.
  if (index < kFirstIotaIndex || index > kIotaEntryCount) return 0;
  int continent = 1;
  while (index > IndexBase(continent) + IotaCapacity(continent)) ++continent;
  return continent;
}

int IotaIndexOf(int continent, int number) {
  // An invalid continent has capacity 0, so every number is refused here before IndexBase runs.
  if (number < 1 || number > IotaCapacity(continent)) return kNoIotaIndex;
  return IndexBase(continent) + number;
}

std::string FormatIotaReference(int index) {
  int continent = IotaContinentOf(index);
  if (continent == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%s-%0*d", kContinentCodes[static_cast<std::size_t>(continent) - 1],
                kIotaNumberDigits, index - IndexBase(continent));
  return text;
}

int FirstDamagedIotaIndex(std::string_view bytes) {
  const auto bad = std::ranges::find_if_not(bytes, IsDxccStatusLetter);
  return bad == bytes.end() ? kNoIotaIndex : static_cast<int>(bad - bytes.begin()) + kFirstIotaIndex;
}

bool IotaTable::SetBytes(std::string_view bytes) {
  // Checked before copying, because copy would accept a short image and leave old letters behind
  // it.
  if (bytes.size() != letters_.size()) return false;
  bytes.copy(letters_.data(), letters_.size());
  return true;
}

}  // namespace korval
