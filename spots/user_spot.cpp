#include "spots/user_spot.h"

#include <algorithm>

#include "platform/ascii.h"
#include "spots/spot_fields.h"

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

// Column 7 up to the character before the first ":". Some node programs write no colon: their
// spotter ends at the first blank, when no ":" follows it (a colon further on is the comment's).
std::string Spotter(const ClusterLine& line) {
  const std::size_t blank = line.find(' ', kSpotterColumn - 1);
  const std::size_t colon = line.find(':');
  if (blank != std::string::npos && blank + 1 > kSpotterColumn && (colon == std::string::npos || colon > blank)) {
    const std::size_t next = line.find_first_not_of(' ', blank);
    if (next == std::string::npos || line[next] != ':') {
      return Cut(Columns(line, kSpotterColumn, blank + 1 - kSpotterColumn), kSpotterMax);
    }
  }
  if (colon == std::string::npos || colon + 1 <= kSpotterColumn) return {};
  return Cut(Columns(line, kSpotterColumn, colon + 1 - kSpotterColumn), kSpotterMax);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A 10 or 24 GHz frequency runs into the field from the left: the whole number, else empty.
std::string WideNumberAt(const ClusterLine& line, std::size_t column) {
  if (!IsDigit(ColumnOf(line, column)) || !IsDigit(ColumnOf(line, column - 1))) return {};
  std::size_t first = column - 1;
  while (first > 1 && IsDigit(ColumnOf(line, first - 1))) --first;
  std::size_t last = column;
  while (ColumnOf(line, last + 1) != ' ') ++last;
  return Columns(line, first, last - first + 1);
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
    MakeAsciiUpper(spotter);
  }
  std::string logFrequency = PadRight(spot.frequencyText, kSpotLogFrequencyWidth);
  const std::string wide = WideNumberAt(line, frequencyColumn);
  if (std::optional<std::string> columns = WideFrequencyColumns(wide)) {
    logFrequency = std::move(*columns);
    spot.frequencyText = Cut(wide, kFrequencyTextMax);
  }
  BuildSpotLogLine(logLine, logFrequency, spot.dxCallsign, spot.date, spot.time, spot.comment, spotter);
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
