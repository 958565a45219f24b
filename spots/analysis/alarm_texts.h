#pragma once
// What the analysis leaves for the alarm and its Morse announcement beside the spot's own fields.
// Both texts keep their values until a later spot changes them.
#include <string>

namespace korval {

constexpr std::size_t kAlarmBandTextMax = 5;

struct AlarmTexts {
  std::string band;  // AlarmBandText: band word, or the mode ("CW", "SSB", "RTTY") that is new
  std::string iota;  // AlarmIotaText: "EU5", "OC136", "OCNEW", "NEW", or empty
};

}  // namespace korval
