#include "spots/analysis/call_filter.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace korval {

std::size_t CallFilter::BitOf(std::string_view call) {
  // Eight bytes at a time: a padded callsign is two steps.
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  uint64_t hash = call.size();
  for (std::size_t at = 0; at < call.size(); at += sizeof(uint64_t)) {
    uint64_t chunk = 0;
    std::memcpy(&chunk, call.data() + at, std::min(sizeof chunk, call.size() - at));
    hash = (hash ^ chunk) * kMultiplier;
    hash ^= hash >> 32;
  }
  return static_cast<std::size_t>((hash * kMultiplier) >> (64 - kBitsLog2));
}

}  // namespace korval
