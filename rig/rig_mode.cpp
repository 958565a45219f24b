/*
 * Turns a spot into a tune request: the frequency is checked and converted to hertz, while band
 * and mode letter choose the radio's mode. A letter that gives no mode still yields a request, for
 * the frequency only.
 */
#include "rig/rig_mode.h"

#include <cmath>

#include "spots/analysis/band_plan.h"

namespace korval {

namespace {
constexpr double kHzPerKhz = 1000;
// Far above every band: a frequency beyond it is no frequency a radio is tuned to.
constexpr double kHighestKhz = 1e9;
}  // namespace

RigMode SpotRigMode(uint16_t band, char modeLetter, bool rigHasDataMode) {
  switch (modeLetter) {
    case kModeCw:
      return RigMode::Cw;
    case kModeSsb:
      return band < kLowerSidebandBelowMhz && band != kBand60 ? RigMode::Lsb : RigMode::Usb;
    case kModeRtty:
      return rigHasDataMode ? RigMode::PktUsb : RigMode::Usb;
    default:
      return RigMode::None;
  }
}

std::optional<TuneRequest> SpotTuneRequest(double frequencyKhz, uint16_t band, char modeLetter, bool rigHasDataMode) {
  // The negated comparison refuses NaN as well as zero and below; the upper bound keeps the
  // product within the range of llround.
  if (!(frequencyKhz > 0) || frequencyKhz > kHighestKhz) return std::nullopt;
  // Rounded, not truncated, because a value such as 14025.3 has no exact binary form.
  return TuneRequest{.frequencyHz = std::llround(frequencyKhz * kHzPerKhz),
                     .mode = SpotRigMode(band, modeLetter, rigHasDataMode)};
}

std::string_view RigModeName(RigMode mode) {
  switch (mode) {
    case RigMode::Cw: return "CW";
    case RigMode::Lsb: return "LSB";
    case RigMode::Usb: return "USB";
    case RigMode::PktUsb: return "PKTUSB";
    case RigMode::None:
    case RigMode::Other: break;
  }
  return "";
}

}  // namespace korval
