#pragma once
// The band plan of the spot analysis: the band edges a spot must lie in, the band numbers the
// program knows with their filter letter, band word and record slot, and the CW/SSB boundaries.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dxcc/dxcc_table.h"

namespace korval {

struct BandEdges {
  double lowerKhz;
  double upperKhz;
};

// Every range a spot may lie in (inclusive edges, kHz). The 4 m, 1.25 m and 33 cm ranges are here
// too, but no band number of theirs is known, so their spots are never shown.
constexpr int kBandTableSize = 22;
constexpr std::array<BandEdges, kBandTableSize> BandTable = {{
    {1800, 2000}, {3500, 4000}, {5250, 5450}, {7000, 7300}, {10100, 10150}, {14000, 14350}, {18068, 18168},
    {21000, 21450}, {24890, 24990}, {28000, 29700}, {50000, 54000}, {70000, 70500},
    {144000, 148000}, {220000, 225000}, {430000, 450000}, {902000, 928000},
    {1240000, 1300000}, {2300000, 2450000}, {3400000, 3475000}, {5650000, 5850000},
    {10000000, 10500000}, {24000000, 24250000},
}};

// BandNumbers with a special meaning.
constexpr uint16_t kBand160 = 1;
constexpr uint16_t kBand60 = 5;
constexpr uint16_t kBand30 = 10;
constexpr uint16_t kBandTwoMetres = 144;
constexpr uint16_t kBandSatellite = 145;
// A mode has its own record slot only below this band number (the HF bands).
constexpr uint16_t kModeStatusBandLimit = 30;

// 146-148 MHz (the 2 m band of the Americas) counts as 2 m.
constexpr uint16_t kTwoMetreAmericasFirst = 146;
constexpr uint16_t kTwoMetreAmericasLast = 148;
// The 2 m satellite sub-band starts above this frequency.
constexpr double kTwoMetreSatelliteFromKhz = 145805;
// The 10 m satellite segment lies strictly between these frequencies.
constexpr double kTenMetreSatelliteAboveKhz = 29300;
constexpr double kTenMetreSatelliteBelowKhz = 29500;
// Band numbers of the 435-437 MHz satellite range.
constexpr uint16_t kUhfSatelliteFirst = 435;
constexpr uint16_t kUhfSatelliteLast = 437;

// ModeLetter values.
constexpr char kModeCw = 'C';
constexpr char kModeSsb = 'S';
constexpr char kModeRtty = 'R';
constexpr char kModeNone = 'N';  // no mode distinction on this band

// What the program knows about a band number.
struct BandInfo {
  char letter;            // filter letter of DXREJECT and DXNOBEEP
  std::string_view word;  // the band in announcements and alarm texts
  std::optional<DxccSlot> slot;  // the record slot that decides the band status, if any
  std::optional<double> subBandLimitKhz;  // CW below, SSB at or above
};

// The band number of a frequency: the integer part of kHz / 1000, with the satellite sub-bands
// folded into 145. Frequencies no band number can hold (negative, huge) give 0.
uint16_t BandNumberOf(double frequencyKhz);

// The band's letter, word and slot; nullopt for a band number the program does not handle.
std::optional<BandInfo> FindBandInfo(uint16_t band);
// The same without a copy: null for a band number the program does not handle.
const BandInfo* BandInfoOf(uint16_t band);

// The band as hams name it ("20 m", "70 cm"); a band number without a name is its MHz, 0 nothing.
std::string BandName(uint16_t band);
// The mode as the screens name it: "CW", "SSB", "DATA" (every digital mode shares a slot), or
// nothing for a band without modes.
std::string_view ModeName(char mode);

// True when the frequency lies inside one of the BandTable ranges.
bool InBandTable(double frequencyKhz);

// The frequency of a spot line's frequency field: blanks removed, then read as a decimal number;
// text that is not a number gives 0.
double ParseSpotFrequency(std::string_view field);

}  // namespace korval
