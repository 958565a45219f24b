#include "tools/converter/record_conversion.h"

#include <algorithm>

namespace korval {

namespace {

// For each new status slot, the old offset it comes from; slots the old layout lacks (RTTY, 6 m,
// satellite) start as not worked. The old file kept the WARC bands after the others.
constexpr int kNoOldSlot = -1;
constexpr std::array<int, kNewStatusCount> kOldOffsetOfNewSlot = {
    24,          // CW
    25,          // SSB
    kNoOldSlot,  // RTTY
    26,          // 160 m
    27,          // 80 m
    28,          // 40 m
    32,          // 30 m
    29,          // 20 m
    33,          // 17 m
    30,          // 15 m
    34,          // 12 m
    31,          // 10 m
    kNoOldSlot,  // 6 m
    kNoOldSlot,  // satellite
};

}  // namespace

NewDxccRecord ConvertRecord(const OldDxccRecord& old) {
  NewDxccRecord record{};
  std::copy_n(old.begin(), kPrefixAndNameSize, record.begin());
  for (std::size_t slot = 0; slot < kNewStatusCount; ++slot) {
    const int from = kOldOffsetOfNewSlot[slot];
    record[kNewStatusOffset + slot] = from == kNoOldSlot ? kNotWorked : old[static_cast<std::size_t>(from)];
  }
  std::fill_n(record.begin() + kNewReservedOffset, kNewReservedSize, kReservedFill);
  return record;
}

}  // namespace korval
