/*
 * Writes hertz as kilohertz in whole-number arithmetic; a negative value is rounded by its
 * magnitude.
 */
#include "rig/rig_frequency.h"

namespace korval {

namespace {
constexpr int64_t kHzPerTenthKhz = 100;
}  // namespace

std::string FrequencyKhzText(int64_t frequencyHz) {
  if (frequencyHz < 0) return "-" + FrequencyKhzText(-frequencyHz);
  // Half a step added first rounds halves up: 14025350 gives 140254 tenths, written 14025.4.
  const int64_t tenths = (frequencyHz + kHzPerTenthKhz / 2) / kHzPerTenthKhz;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace korval
