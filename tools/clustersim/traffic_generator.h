#pragma once
// Generated DX cluster traffic: spots in both user layouts on every band and mode, WWV reports,
// announcements, talk lines to the logged-in call and, on request, PC11/PC12/PC23 frames.
// Given the same seed and options it produces the same lines.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace korval::clustersim {

enum class SpotLayout { Full, Compact, Both };

struct GeneratorOptions {
  uint64_t seed = 1;
  bool nodeFrames = false;          // mix PC11/PC12/PC23 frames in
  SpotLayout layout = SpotLayout::Both;
  bool fixedClock = false;          // start at 1-Mar-2026 0000Z and advance by the line count
  std::string nodeCall = "KV1SIM-1";
  std::vector<std::string> prefixes;  // callsign prefixes; empty: a built-in list
};

// UTC time of the simulated traffic.
struct SimTime {
  int year = 2026, month = 3, day = 1, hour = 0, minute = 0;
};

class TrafficGenerator {
 public:
  TrafficGenerator(GeneratorOptions options, std::string userCall);

  // The next line with its line end as the node sends it (BEL BEL CR LF after spots,
  // announcements and WWV reports, CR LF otherwise).
  std::string NextLine();

  std::string RandomCall();
  SimTime Now() const;
  // "1-Mar-2026" (day with a leading blank below 10 when padded is true).
  std::string DateText(bool padded) const;
  std::string TimeText() const;  // "0012Z"

  // A user-format spot in the given layout (no line end).
  std::string SpotLine(bool full, const std::string& spotter, double kHz, const std::string& dx,
                       const std::string& comment) const;

 private:
  int Pick(int count);
  double RandomFrequency(std::string& comment);

  GeneratorOptions options_;
  std::string userCall_;
  std::mt19937_64 rng_;
  uint64_t lineCount_ = 0;
};

// Prefixes of COUNTRY.DAT (the "#" lines), usable as callsign starts; empty when unreadable.
std::vector<std::string> ReadCountryPrefixes(const std::string& path);

}  // namespace korval::clustersim
