/*
 * Produces one line of simulated DX cluster traffic per NextLine call: a user-format spot, a WWV
 * report, an announcement, a talk line or, when enabled, a node frame. Weighted draws choose the
 * kind of line, and further draws fill in callsigns, frequencies and texts. All randomness comes
 * through Pick from one seeded engine, so each added, removed or skipped draw shifts everything
 * generated after it. The line counter, raised at the start of each NextLine call, also drives the
 * clock when fixedClock is set. Callsign prefixes come from the options, which ReadCountryPrefixes
 * can supply, or else from the built-in list.
 */
#include "tools/clustersim/traffic_generator.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace korval::clustersim {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 40> kBuiltInPrefixes = {
    "DL", "G", "F", "I", "EA", "JA", "K", "W", "N", "VE", "VK", "ZS", "PY", "LU",
    "UA", "SP", "OK", "HA", "YO", "LZ", "9A", "S5", "OH", "SM", "LA", "OZ", "ON", "PA",
    "EI", "CT", "4X", "VU", "BY", "HL", "ZL", "KH6", "KL7", "VP8", "CE", "YV"};

// One band of the generator: edges in kHz and the CW/SSB limit (0: no sideband split).
struct Band {
  double low, high, cwLimit;
};
// A row is drawn with equal chance whatever its width, so the 50 kHz from 10100 turn up as often
// as the 1700 kHz from 28000.
constexpr std::array<Band, 19> kBands = {{
    {1810, 1990, 1840},     {3500, 3800, 3600},       {7000, 7200, 7040},
    {10100, 10150, 0},      {14000, 14350, 14100},    {18068, 18168, 18110},
    {21000, 21450, 21150},  {24890, 24990, 24930},    {28000, 29700, 28225},
    {50080, 50500, 0},      {144050, 145800, 0},      {145805.1, 145990, 0},
    {432000, 438000, 0},    {1296000, 1298000, 0},    {2320000, 2322000, 0},
    {3400000, 3402000, 0},  {5760000, 5762000, 0},    {10368000, 10369000, 0},
    {24048000, 24049000, 0},
}};

// Besides frequencies below a band's cwLimit, these serve every band whose cwLimit is 0.
constexpr std::array<const char*, 10> kCwComments = {
    "CW 12 dB 24 WPM CQ", "CW  8 dB 18 WPM CQ", "TNX QSO", "up 1", "QSX 2", "599 in EU",
    "CQ contest", "weak", "NCDXF BCN", "loud in JA"};
constexpr std::array<const char*, 8> kPhoneComments = {
    "59 TNX", "up 5", "listening up 10", "good signal", "pile up", "QRZ?", "LSB", "USB"};
constexpr std::array<const char*, 5> kDigitalComments = {"RTTY +10 dB CQ", "RTTY", "FT8 -12 dB",
                                                         "PSK31 24 dB CQ", "rtty contest"};
// Used both in user announcements and as a field of PC12 frames, where '^' separates the fields,
// so a text here must not contain that character. The same holds for the spot comments, which go
// into PC11, and the forecasts, which go into PC23.
constexpr std::array<const char*, 8> kAnnouncements = {
    "QRV on 6m tonight from JO31", "DXpedition pilot station: check the web page",
    "contest this weekend, please no spots of own call", "node rebooting at 2100z",
    "tnx for all qsos", "band open to VK on 10m", "who has info on the 3Y0 operation?",
    "aurora warning, 2m QRV"};
constexpr std::array<const char*, 6> kTalks = {
    "hello, are you QRV on 20m?", "tnx for the spot", "pse QSY 14.195",
    "your signal is 59+ here", "73 and good DX", "can you try 40 CW in 10 min?"};
constexpr std::array<const char*, 5> kForecasts = {
    "No Storms -> No Storms", "Minor w/G1 -> No Storms", "No Storms -> Minor w/G1",
    "Strong w/G3 -> Minor w/G1", "No Storms"};

// The compact layout has nine places for the frequency.
constexpr double kCompactFrequencyLimit = 10000000;

bool UsablePrefix(const std::string& prefix) {
  if (prefix.empty() || prefix.size() > 3) return false;
  for (char c : prefix) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

// Takes the tokens enclosed between '#' characters on lines that begin with one. Duplicates are
// kept, which makes such a prefix more likely to be drawn. If the file cannot be opened the loop
// never runs, and the empty result makes the constructor fall back to the built-in list.
std::vector<std::string> ReadCountryPrefixes(const std::string& path) {
  std::vector<std::string> prefixes;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() != '#') continue;
    std::size_t start = 1;
    while (start < line.size()) {
      const std::size_t end = line.find('#', start);
      // Text after the last '#' is not a token: "#K#W#" gives K and W, but "#K#W" gives only K.
      if (end == std::string::npos) break;
      std::string prefix = line.substr(start, end - start);
      if (UsablePrefix(prefix)) prefixes.push_back(prefix);
      start = end + 1;
    }
  }
  return prefixes;
}

// The seed is read from the member options_, since the parameter has been moved from by then. This
// relies on options_ being declared before rng_ in the class, because members are initialised in
// declaration order.
TrafficGenerator::TrafficGenerator(GeneratorOptions options, std::string userCall)
    : options_(std::move(options)), userCall_(std::move(userCall)), rng_(options_.seed) {
  // RandomCall divides by the size of this list through Pick, so it must never stay empty.
  if (options_.prefixes.empty()) options_.prefixes.assign(kBuiltInPrefixes.begin(), kBuiltInPrefixes.end());
}

// Returns 0 to count - 1; count must be positive. The standard fixes the output of mt19937_64 but
// not that of uniform_int_distribution, so the plain remainder gives the same value with any
// standard library.
int TrafficGenerator::Pick(int count) {
  return static_cast<int>(rng_() % static_cast<uint64_t>(count));
}

std::string TrafficGenerator::RandomCall() {
  std::string call = options_.prefixes[static_cast<std::size_t>(Pick(static_cast<int>(options_.prefixes.size())))];
  // A prefix that names no call area yet ("G", "9A") gets a digit after it.
  if (call.find_first_of("0123456789", 1) == std::string::npos) call.push_back(static_cast<char>('0' + Pick(10)));
  const int letters = 1 + Pick(3);
  for (int i = 0; i < letters; ++i) call.push_back(static_cast<char>('A' + Pick(26)));
  return call;
}

SimTime TrafficGenerator::Now() const {
  SimTime t;
  if (options_.fixedClock) {
    const uint64_t minutes = lineCount_ / 30;
    t.minute = static_cast<int>(minutes % 60);
    t.hour = static_cast<int>((minutes / 60) % 24);
    return t;
  }
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // struct tm counts years from 1900 and months from 0, while SimTime holds the calendar values;
  // DateText subtracts the 1 again to index kMonths.
  t.year = utc.tm_year + 1900;
  t.month = utc.tm_mon + 1;
  t.day = utc.tm_mday;
  t.hour = utc.tm_hour;
  t.minute = utc.tm_min;
  return t;
}

std::string TrafficGenerator::DateText(bool padded) const {
  const SimTime t = Now();
  char text[32];
  std::snprintf(text, sizeof text, padded ? "%2d-%s-%04d" : "%d-%s-%04d", t.day,
                kMonths[static_cast<std::size_t>(t.month - 1)], t.year);
  return text;
}

std::string TrafficGenerator::TimeText() const {
  const SimTime t = Now();
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02dZ", t.hour, t.minute);
  return text;
}

// Returns a frequency in kHz and overwrites comment with a text that suits it, so both must be
// used together.
double TrafficGenerator::RandomFrequency(std::string& comment) {
  const Band& band = kBands[static_cast<std::size_t>(Pick(static_cast<int>(kBands.size())))];
  // Works in steps of 0.1 kHz: 1810 to 1990 gives 1800 steps, hence 1810.0 to 1989.9, and the
  // upper edge itself is not drawn.
  const int tenths = static_cast<int>((band.high - band.low) * 10);
  double kHz = band.low + Pick(tenths) / 10.0;
  const int kind = Pick(10);
  // On bands with a sideband split, two draws in ten give a digital comment wherever the frequency
  // lies; only the rest follow cwLimit.
  if (band.cwLimit > 0 && kind < 2) {
    comment = kDigitalComments[static_cast<std::size_t>(Pick(static_cast<int>(kDigitalComments.size())))];
  } else if (band.cwLimit > 0 && kHz >= band.cwLimit) {
    comment = kPhoneComments[static_cast<std::size_t>(Pick(static_cast<int>(kPhoneComments.size())))];
  } else {
    comment = kCwComments[static_cast<std::size_t>(Pick(static_cast<int>(kCwComments.size())))];
  }
  return kHz;
}

std::string TrafficGenerator::SpotLine(bool full, const std::string& spotter, double kHz, const std::string& dx,
                                       const std::string& comment) const {
  char text[160];
  // The colon is part of the padded field, and the precision in the format cuts it off if the call
  // is too long. Callers must therefore keep spotter to 6 characters for the full layout and 9 for
  // the compact one.
  const std::string who = spotter + ":";
  if (full) {
    // Frequency right-aligned with its decimal point in column 23, time "HHMMZ" in 71-75.
    std::snprintf(text, sizeof text, "DX de %-7.7s%11.1f  %-12.12s %-30.30s %s", who.c_str(), kHz, dx.c_str(),
                  comment.c_str(), TimeText().c_str());
  } else {
    // Decimal point in column 24, time in 40-44, comment from 46.
    std::snprintf(text, sizeof text, "DX de %-10.10s%9.1f %-12.12s %s %-31.31s", who.c_str(), kHz, dx.c_str(),
                  TimeText().c_str(), comment.c_str());
  }
  // The compact layout ends in a comment padded to 31 places; the loop below removes that padding.
  // The full layout ends in the time, so it has nothing to trim.
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string TrafficGenerator::NextLine() {
  static constexpr const char* kBeepEnd = "\a\a\r\n";
  ++lineCount_;
  const int roll = Pick(100);
  // Out of 100 rolls, so node frames take 15 percent of the lines when enabled and none otherwise.
  const int frameShare = options_.nodeFrames ? 15 : 0;
  if (roll < frameShare) {
    char text[200];
    const int which = Pick(3);
    if (which == 0) {
      std::string comment;
      const double kHz = RandomFrequency(comment);
      // The last number stays between 90 and 98, here and in the other two frames.
      std::snprintf(text, sizeof text, "PC11^%.1f^%s^%s^%s^%s^%s^%s^H%d^~", kHz, RandomCall().c_str(),
                    DateText(true).c_str(), TimeText().c_str(), comment.c_str(), RandomCall().c_str(),
                    options_.nodeCall.c_str(), 90 + Pick(9));
    } else if (which == 1) {
      std::snprintf(text, sizeof text, "PC12^%s^*^%s^ ^%s^0^H%d^~", RandomCall().c_str(),
                    kAnnouncements[static_cast<std::size_t>(Pick(static_cast<int>(kAnnouncements.size())))],
                    options_.nodeCall.c_str(), 90 + Pick(9));
    } else {
      std::snprintf(text, sizeof text, "PC23^%s^%02d^%d^%d^%d^%s^%s^%s^H%d^~", DateText(true).c_str(), Now().hour,
                    70 + Pick(150), Pick(40), Pick(7),
                    kForecasts[static_cast<std::size_t>(Pick(static_cast<int>(kForecasts.size())))],
                    RandomCall().c_str(), options_.nodeCall.c_str(), 90 + Pick(9));
    }
    return std::string(text) + "\r\n";
  }
  // A second, separate roll splits the user lines: 75 percent spots, 7 WWV reports, 12
  // announcements and 6 talk lines.
  const int userRoll = Pick(100);
  if (userRoll < 75) {
    std::string comment;
    const double kHz = RandomFrequency(comment);
    bool full = options_.layout == SpotLayout::Full;
    // Only Both spends a draw here, so the same seed yields different calls after this point than
    // it does with a fixed layout.
    if (options_.layout == SpotLayout::Both) full = Pick(2) == 0;
    // Overrides even a requested Compact layout: 10368000.0 needs ten characters, whereas
    // 5761999.9 just fits in nine.
    if (kHz >= kCompactFrequencyLimit) full = true;  // too wide for the compact column
    std::string spotter = RandomCall();
    // Leaves room for the colon that SpotLine appends. A three-letter prefix from the options can
    // reach seven characters, as in "ABC1XYZ", and loses its last one in the full layout.
    if (spotter.size() > (full ? 6u : 9u)) spotter.resize(full ? 6 : 9);
    return SpotLine(full, spotter, kHz, RandomCall(), comment) + kBeepEnd;
  }
  char text[200];
  if (userRoll < 82) {
    std::snprintf(text, sizeof text, "WWV de %s <%02d>:   SFI=%d, A=%d, K=%d, %s", RandomCall().c_str(), Now().hour,
                  70 + Pick(150), Pick(40), Pick(7),
                  kForecasts[static_cast<std::size_t>(Pick(static_cast<int>(kForecasts.size())))]);
    return std::string(text) + kBeepEnd;
  }
  if (userRoll < 94) {
    std::snprintf(text, sizeof text, "To %s de %s: %s", Pick(3) == 0 ? "LOCAL" : "ALL", RandomCall().c_str(),
                  kAnnouncements[static_cast<std::size_t>(Pick(static_cast<int>(kAnnouncements.size())))]);
    return std::string(text) + kBeepEnd;
  }
  // The only user line addressed to the logged-in call; it ends without the BEL characters.
  std::snprintf(text, sizeof text, "%s de %s: %s", userCall_.c_str(), RandomCall().c_str(),
                kTalks[static_cast<std::size_t>(Pick(static_cast<int>(kTalks.size())))]);
  return std::string(text) + "\r\n";
}

}  // namespace korval::clustersim
