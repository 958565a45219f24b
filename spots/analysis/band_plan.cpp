/*
 * Turns the frequency text of a spot into kHz, kHz into a band number, and a band number into its
 * letter, word, record slot and display name. ParseSpotFrequency takes a quick path for plain
 * decimals and a general one for the rest; its result feeds BandNumberOf, whose number is the key
 * for BandInfoOf, FindBandInfo and BandName. InBandTable works on the frequency itself and knows
 * nothing of band numbers. The tables are constant and nothing else is kept between calls, so
 * calls may come in any order. Failure shows as 0, null, nullopt, false or empty text, not as an
 * exception.
 */
#include "spots/analysis/band_plan.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korval {

namespace {

constexpr double kKhzPerBand = 1000;

// The band numbers the program handles; a range of numbers shares one letter and one word.
struct BandRange {
  uint16_t first;
  uint16_t last;
  BandInfo info;
};

// Both ends of a row count as inside it, and no two rows overlap, so at most one row answers for a
// number. A number in a gap, such as 70 or 220, is not handled, even where BandTable admits the
// frequency.
constexpr std::array<BandRange, 20> kBands = {{
    {1, 1, {'A', "1R8", DxccSlot::Band160, std::nullopt}},
    {3, 3, {'B', "3R5", DxccSlot::Band80, 3600}},
    {5, 5, {'O', "5", std::nullopt, std::nullopt}},  // 60 m: no record slot of its own
    {7, 7, {'C', "7", DxccSlot::Band40, 7040}},
    {10, 10, {'D', "10", DxccSlot::Band30, std::nullopt}},
    {14, 14, {'E', "14", DxccSlot::Band20, 14100}},
    {18, 18, {'F', "18", DxccSlot::Band17, 18110}},
    {21, 21, {'G', "21", DxccSlot::Band15, 21150}},
    {24, 24, {'H', "24", DxccSlot::Band12, 24930}},
    {28, 29, {'I', "28", DxccSlot::Band10, 28225}},
    {50, 53, {'J', "50", DxccSlot::Band6, std::nullopt}},
    {144, 144, {'K', "144", std::nullopt, std::nullopt}},
    {145, 145, {'S', "SAT", DxccSlot::Satellite, std::nullopt}},
    {430, 449, {'L', "432", std::nullopt, std::nullopt}},
    {1240, 1299, {'M', "1G2", std::nullopt, std::nullopt}},
    {2300, 2449, {'N', "2G3", std::nullopt, std::nullopt}},
    {3400, 3474, {'N', "3G4", std::nullopt, std::nullopt}},
    {5650, 5849, {'N', "5G6", std::nullopt, std::nullopt}},
    {10000, 10499, {'N', "10G", std::nullopt, std::nullopt}},
    {24000, 24249, {'N', "24G", std::nullopt, std::nullopt}},
}};

}  // namespace

uint16_t BandNumberOf(double frequencyKhz) {
  const double whole = std::floor(frequencyKhz / kKhzPerBand);
  // Written as a negation so that NaN, which fails every comparison, also gives 0. The upper limit
  // matters because casting a value too large for uint16_t is undefined.
  if (!(whole >= 0) || whole > std::numeric_limits<uint16_t>::max()) return 0;
  uint16_t band = static_cast<uint16_t>(whole);
  // This has to come before the two steps that fold other frequencies into 145: run after them, it
  // would turn 29400 kHz, which lies below the limit, into 144. Here 145805 becomes 144 while
  // 145810 stays 145.
  if (band == kBandSatellite && frequencyKhz <= kTwoMetreSatelliteFromKhz) band = kBandTwoMetres;
  if (band >= kTwoMetreAmericasFirst && band <= kTwoMetreAmericasLast) band = kBandTwoMetres;
  if (frequencyKhz > kTenMetreSatelliteAboveKhz && frequencyKhz < kTenMetreSatelliteBelowKhz) band = kBandSatellite;
  // Compares whole megahertz, so everything from 435000 up to just below 438000 kHz becomes 145.
  if (band >= kUhfSatelliteFirst && band <= kUhfSatelliteLast) band = kBandSatellite;
  return band;
}

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed.
const BandInfo* BandInfoOf(uint16_t band) {
  for (const BandRange& range : kBands) {
    if (band >= range.first && band <= range.last) return &range.info;
  }
  return nullptr;
}

std::optional<BandInfo> FindBandInfo(uint16_t band) {
  const BandInfo* info = BandInfoOf(band);
  if (info == nullptr) return std::nullopt;
  return *info;
}

std::string BandName(uint16_t band) {
  static constexpr struct {
    uint16_t first, last;
    const char* name;
  } kNames[] = {{1, 1, "160 m"}, {3, 3, "80 m"},   {5, 5, "60 m"},   {7, 7, "40 m"},       {10, 10, "30 m"},
                {14, 14, "20 m"}, {18, 18, "17 m"}, {21, 21, "15 m"}, {24, 24, "12 m"},     {28, 29, "10 m"},
                {50, 53, "6 m"},  {70, 70, "4 m"},  {144, 147, "2 m"}, {430, 449, "70 cm"}, {1240, 1299, "23 cm"}};
  for (const auto& entry : kNames) {
    if (band >= entry.first && band <= entry.last) return entry.name;
  }
  // 220 gives "220 MHz".
  return band == 0 ? "" : std::to_string(band) + " MHz";
}

std::string_view ModeName(char mode) {
  switch (mode) {
    case kModeCw: return "CW";
    case kModeSsb: return "SSB";
    case kModeRtty: return "DATA";
    default: return "";
  }
}

// Neighbouring ranges may not even touch: an upper edge equal to the next lower edge fails the
// check.
constexpr bool Ascending(const std::array<BandEdges, kBandTableSize>& table) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (!(table[i - 1].upperKhz < table[i].lowerKhz)) return false;
  }
  return true;
}
static_assert(Ascending(BandTable), "InBandTable stops at the first range above the frequency");

bool InBandTable(double frequencyKhz) {
  for (const BandEdges& edges : BandTable) {
    // The table ascends, so no later range can hold the frequency: 7350 stops at the range from
    // 10100. NaN fails both tests in each turn and ends as false.
    if (frequencyKhz < edges.lowerKhz) return false;
    if (frequencyKhz <= edges.upperKhz) return true;
  }
  return false;
}

namespace {

// A field of digits with at most one point (blanks anywhere, a "+" before it), as every spot has:
// its digits as one whole number over a power of ten. Both are exact in a double up to 15 digits,
// and the division rounds once, to the double nearest the decimal: what from_chars gives. Anything
// else is left to the general parse.
std::optional<double> PlainDecimal(std::string_view field) {
  constexpr int kExactDigits = 15;
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  if (field[at] == '+') ++at;
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (; at < field.size(); ++at) {
    const char c = field[at];
    // Characters below '0' wrap round to large unsigned values, so one comparison rejects both
    // sides of the digits.
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit < 10) {  // the most of a field: tested first
      // Leading zeros count too. The limit also keeps decimals within kPowersOfTen, whose last
      // index is 15.
      if (++count > kExactDigits) return std::nullopt;
      digits = digits * 10 + digit;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c != ' ') {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  // "14025.5" arrives as 140255 with one decimal, giving 14025.5.
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}

}  // namespace

double ParseSpotFrequency(std::string_view field) {
  if (const std::optional<double> plain = PlainDecimal(field)) return *plain;
  std::string text;
  text.reserve(field.size());
  for (char c : field) {
    if (c != ' ') text.push_back(c);
  }
  std::size_t start = 0;
  // from_chars accepts no leading plus sign, so it is stepped over here.
  if (!text.empty() && text[0] == '+') start = 1;
  // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
    if (!allowed) return 0;
  }
  if (start == text.size()) return 0;
  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // Requiring the whole text to be consumed rejects "14025.0.1", which would otherwise read as
  // 14025; a value out of range, such as "1e999", sets the error.
  if (error != std::errc() || end != last || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace korval
