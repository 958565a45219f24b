#pragma once
// The radio's frequency as the screen writes it.
#include <cstdint>
#include <string>

namespace korval {

// Hertz as kHz with one decimal, rounded to the nearest 100 Hz ("14025.3"); the form of a spot's
// frequency, so that a spot typed from the radio's frequency reads like the cluster's own.
std::string FrequencyKhzText(int64_t frequencyHz);

}  // namespace korval
