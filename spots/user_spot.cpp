#include "spots/user_spot.h"

#include <algorithm>
#include <cstring>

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
std::string_view Spotter(std::string_view line) {
  const std::size_t blank = line.find(' ', kSpotterColumn - 1);
  const std::size_t colon = line.find(':');
  if (blank != std::string_view::npos && blank + 1 > kSpotterColumn && (colon == std::string_view::npos || colon > blank)) {
    const std::size_t next = line.find_first_not_of(' ', blank);
    if (next == std::string_view::npos || line[next] != ':') {
      return ColumnsView(line, kSpotterColumn, blank + 1 - kSpotterColumn).substr(0, kSpotterMax);
    }
  }
  if (colon == std::string_view::npos || colon + 1 <= kSpotterColumn) return {};
  return ColumnsView(line, kSpotterColumn, colon + 1 - kSpotterColumn).substr(0, kSpotterMax);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A 10 or 24 GHz frequency runs into the field from the left: the whole number, else empty.
std::string_view WideNumberAt(std::string_view line, std::size_t column) {
  if (!IsDigit(ColumnOf(line, column)) || !IsDigit(ColumnOf(line, column - 1))) return {};
  std::size_t first = column - 1;
  while (first > 1 && IsDigit(ColumnOf(line, first - 1))) --first;
  std::size_t last = column;
  while (ColumnOf(line, last + 1) != ' ') ++last;
  return ColumnsView(line, first, last - first + 1);
}

// The fields go into the strings the spot already has: a spot costs no allocation for them.
void AssignPadded(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() >= width) {
    out.assign(text);
    return;
  }
  out.resize(width);  // a string of the spot's last line: already this long
  std::fill(std::copy(text.begin(), text.end(), out.begin()), out.end(), ' ');
}

// The same for a field of a fixed width: a string that holds the field of the spot before is
// already that wide, and a copy of a width known here costs no call.
template <std::size_t kWidth>
void AssignPadded(std::string& out, std::string_view text) {
  if (text.size() == kWidth && out.size() == kWidth) {
    std::memcpy(out.data(), text.data(), kWidth);
    return;
  }
  AssignPadded(out, text, kWidth);
}

void Parse(const ClusterLine& line, std::string_view date, std::size_t frequencyColumn,
           std::size_t frequencyWidth, std::size_t commentColumn, std::size_t timeColumn,
           bool upperSpotter, DxSpot& spot, LogLine& logLine) {
  const std::string_view spotterText = Spotter(line);
  spot.spotter.assign(spotterText);
  AssignPadded(spot.frequencyText, ColumnsView(line, frequencyColumn, frequencyWidth), frequencyWidth);
  AssignPadded<kDxCallsignWidth>(spot.dxCallsign, ColumnsView(line, kDxCallsignColumn, kDxCallsignWidth));
  AssignPadded<kCommentWidth>(spot.comment, ColumnsView(line, commentColumn, kCommentWidth));
  AssignPadded<kSpotTimeWidth>(spot.time, ColumnsView(line, timeColumn, kSpotTimeWidth));
  if (date.size() == kSpotDateWidth && spot.date.size() == kSpotDateWidth) {
    std::memcpy(spot.date.data(), date.data(), kSpotDateWidth);
  } else {
    spot.date.assign(date);
  }
  char upper[kSpotterMax];
  std::string_view spotter = spotterText;
  if (upperSpotter) {
    std::transform(spotterText.begin(), spotterText.end(), upper, [](char c) { return AsciiUpper(c); });
    spotter = std::string_view(upper, spotterText.size());
  }
  const std::string_view wide = WideNumberAt(line, frequencyColumn);
  if (std::optional<std::string> columns = WideFrequencyColumns(wide)) {
    spot.frequencyText.assign(wide.substr(0, kFrequencyTextMax));
    BuildSpotLogLine(logLine, *columns, spot.dxCallsign, spot.date, spot.time, spot.comment, spotter);
    return;
  }
  char logFrequency[kSpotLogFrequencyWidth];
  std::string_view frequency = spot.frequencyText;
  if (frequency.size() < kSpotLogFrequencyWidth) {
    std::fill(std::copy(frequency.begin(), frequency.end(), logFrequency), logFrequency + kSpotLogFrequencyWidth, ' ');
    frequency = std::string_view(logFrequency, kSpotLogFrequencyWidth);
  }
  BuildSpotLogLine(logLine, frequency, spot.dxCallsign, spot.date, spot.time, spot.comment, spotter);
}
}  // namespace

void ParseFullSpot(const ClusterLine& line, std::string_view date, DxSpot& spot, LogLine& logLine) {
  Parse(line, date, kFullFrequencyColumn, kFullFrequencyWidth, kFullCommentColumn, kFullTimeColumn, true,
        spot, logLine);
}

void ParseCompactSpot(const ClusterLine& line, std::string_view date, DxSpot& spot, LogLine& logLine) {
  Parse(line, date, kCompactFrequencyColumn, kCompactFrequencyWidth, kCompactCommentColumn,
        kCompactTimeColumn, false, spot, logLine);
}

}  // namespace korval
