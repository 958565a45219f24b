#pragma once
// Which mode the radio is set to for a spot, and the names of the modes.
#include <cstdint>
#include <optional>
#include <string_view>

#include "rig/rig.h"

namespace korval {

// Below this many MHz SSB is lower sideband (160, 80 and 40 m), except on 60 m.
constexpr uint16_t kLowerSidebandBelowMhz = 10;

// The radio's mode for a spot of this band (BandNumber) and analysed mode (ModeLetter): CW is CW;
// SSB is LSB below 10 MHz except on 60 m, USB otherwise; a data mode (R) is the radio's data
// mode where it has one (PKTUSB), else USB; no mode (N, or any other letter) is None, and the
// radio keeps its mode.
RigMode SpotRigMode(uint16_t band, char modeLetter, bool rigHasDataMode);

// The request that puts the radio on a spot; nullopt for a spot without a frequency.
std::optional<TuneRequest> SpotTuneRequest(double frequencyKhz, uint16_t band, char modeLetter, bool rigHasDataMode);

// The short name of a mode the program sets ("CW", "LSB", "USB", "PKTUSB"); empty for None and Other.
std::string_view RigModeName(RigMode mode);

}  // namespace korval
