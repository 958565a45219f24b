#pragma once
// The 79-column record text of a spot or a WWV report: what the logs store and what the duplicate
// test compares.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace korval {

using LogLine = std::string;

constexpr std::size_t kLogLineMax = 79;
constexpr std::size_t kSpotLogFrequencyWidth = 11;  // columns 1-11, decimal point in column 8
constexpr std::size_t kSpotLogTailWidth = 40;       // columns 40-79
constexpr std::size_t kWwvLogTailWidth = 46;        // from column 33

// "dd-Mon-yy" with the day blank-padded, e.g. " 1-Mar-26".
std::string SpotDateText(const LocalDateTime& date);
// "dd-Mon-yyyy" with the day blank-padded, e.g. " 1-Mar-2026".
std::string WwvDateText(const LocalDateTime& date);

// A tail of width blanks holding text from its first column and the mark "<" callsign ">" ending in
// its last column; where the two meet, the mark wins.
std::string LogTail(std::string_view text, std::string_view callsign, std::size_t width);
// The same tail appended to out.
void AppendLogTail(std::string& out, std::string_view text, std::string_view callsign, std::size_t width);

// frequency (11 columns) + DX callsign (12) + date (9) + " " + time + " " + 40-column tail.
LogLine SpotLogLine(std::string_view frequency, std::string_view dxCallsign, std::string_view date,
                    std::string_view time, std::string_view comment, std::string_view spotter);
// The same line built in line, in the buffer it already has (one line per spot of a burst).
void BuildSpotLogLine(LogLine& line, std::string_view frequency, std::string_view dxCallsign, std::string_view date,
                      std::string_view time, std::string_view comment, std::string_view spotter);

struct WwvReport;
// " " + date + "  " + hour + "   " + SFI + " " + A + "   " + K + "  " + 46-column tail.
LogLine WwvLogLine(const WwvReport& report);

}  // namespace korval
