#pragma once
// The WWV propagation report being processed.
#include <string>

namespace korval {

constexpr std::size_t kWwvLoggerMax = 11;
constexpr std::size_t kUserWwvLoggerMax = 9;
constexpr std::size_t kWwvIndexMax = 3;  // SFI, A and K
constexpr std::size_t kWwvForecastMax = 50;

struct WwvReport {
  std::string logger;    // callsign of the station that logged the report
  std::string hour;      // 2 characters
  std::string sfi;       // at most 3
  std::string aIndex;    // at most 3
  std::string kIndex;    // at most 3; one character in the user format
  std::string forecast;  // at most 50
  std::string date;      // "dd-Mon-yyyy", day blank-padded
};

}  // namespace korval
