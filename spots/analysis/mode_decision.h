#pragma once
// The mode of a spot on the bands where modes are told apart (160 to 10 m and 60 m): a mode word
// of the comment first, then the standard FT8 and FT4 dial windows, then the CW/SSB boundary.
#include <array>
#include <cstdint>
#include <string_view>

#include "spots/analysis/band_plan.h"

namespace korval {

// A digital signal sits from its dial frequency up to this much above it.
constexpr double kDialWindowKhz = 3;

// The standard dial frequencies of FT8 and FT4 (kHz). The README lists the same windows.
constexpr std::array<double, 18> kDigitalDialsKhz = {
    1840, 3573, 5357, 7074, 10136, 14074, 18100, 21074, 24915, 28074,  // FT8 (5357: 60 m)
    3575, 7047.5, 10140, 14080, 18104, 21140, 24919, 28180,            // FT4
};

// True when the frequency lies inside a dial window (dial <= f <= dial + 3 kHz).
bool InDigitalWindow(double frequencyKhz);

// What the comment says of the mode: a digital mode word (FT8, FT4, PSK31, JT65, RTTY, ...), a
// CW word, a phone word ("SSB", "USB", "LSB"), several that disagree, or none. Words are whole
// (runs of letters and digits), in any case; "CWOPS", "FT8XYZ" or a callsign hold none. The old
// rule stays too: "RTTY" anywhere in the comment counts as a digital word.
enum class ModeWord : uint8_t { None, Digital, Cw, Phone, Mixed };
ModeWord ModeWordOf(std::string_view comment);

// The ModeLetter of a spot on a band the program knows.
char DecideMode(uint16_t band, double frequencyKhz, std::string_view comment, const BandInfo& info);

}  // namespace korval
