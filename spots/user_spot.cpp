#include "spots/user_spot.h"

#include <algorithm>

namespace korval {

namespace {
constexpr std::size_t kSpotterColumn = 7;
constexpr std::size_t kDxCallsignColumn = 27;
constexpr std::size_t kFullFrequencyColumn = 16;
constexpr std::size_t kFullFrequencyWidth = 11;
constexpr std::size_t kFullCommentColumn = 40;
constexpr std::size_t kFullTimeColumn = 71;
constexpr std::size_t kCompactFrequencyColumn = 17;
constexpr std::size_t kCompactFrequencyWidth = 10;
constexpr std::size_t kCompactCommentColumn = 46;
constexpr std::size_t kCompactTimeColumn = 40;

// Column 7 up to the character before the first ":".
std::string Spotter(const ClusterLine& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon + 1 <= kSpotterColumn) return {};
  return Cut(Columns(line, kSpotterColumn, colon + 1 - kSpotterColumn), kSpotterMax);
}

void Parse(const ClusterLine& line, const LocalDateTime& today, std::size_t frequencyColumn,
           std::size_t frequencyWidth, std::size_t commentColumn, std::size_t timeColumn,
           bool upperSpotter, DxSpot& spot, LogLine& logLine) {
  spot.spotter = Spotter(line);
  spot.frequencyText = PadRight(Columns(line, frequencyColumn, frequencyWidth), frequencyWidth);
  spot.dxCallsign = PadRight(Columns(line, kDxCallsignColumn, kDxCallsignWidth), kDxCallsignWidth);
  spot.comment = PadRight(Columns(line, commentColumn, kCommentWidth), kCommentWidth);
  spot.time = PadRight(Columns(line, timeColumn, kSpotTimeWidth), kSpotTimeWidth);
  spot.date = SpotDateText(today);
  std::string spotter = spot.spotter;
  if (upperSpotter) {
    std::transform(spotter.begin(), spotter.end(), spotter.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  }
  logLine = SpotLogLine(PadRight(spot.frequencyText, kSpotLogFrequencyWidth), spot.dxCallsign, spot.date,
                        spot.time, spot.comment, spotter);
}
}  // namespace

void ParseFullSpot(const ClusterLine& line, const LocalDateTime& today, DxSpot& spot, LogLine& logLine) {
  Parse(line, today, kFullFrequencyColumn, kFullFrequencyWidth, kFullCommentColumn, kFullTimeColumn, true,
        spot, logLine);
}

void ParseCompactSpot(const ClusterLine& line, const LocalDateTime& today, DxSpot& spot, LogLine& logLine) {
  Parse(line, today, kCompactFrequencyColumn, kCompactFrequencyWidth, kCompactCommentColumn,
        kCompactTimeColumn, false, spot, logLine);
}

}  // namespace korval
