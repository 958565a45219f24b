#include "spots/spot_fields.h"

#include <algorithm>

namespace korval {

namespace {
constexpr long kFrequencyEndColumn = 17;  // "DX de " + spotter + ":" + blanks + frequency ends in column 24
constexpr std::size_t kCallsignColumn = 27;
constexpr long kLogPointColumn = 8;       // decimal point of the frequency in the LogLine
constexpr std::size_t kWideDigits = 8;    // digits before the point from 10 GHz up
constexpr std::size_t kLogFrequencyNumberWidth = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::string> WideFrequencyColumns(std::string_view frequency) {
  std::size_t digits = 0;
  while (digits < frequency.size() && IsDigit(frequency[digits])) ++digits;
  if (digits < kWideDigits || digits > kLogFrequencyNumberWidth) return std::nullopt;
  if (digits < frequency.size() && frequency[digits] != '.') return std::nullopt;
  return PadRight(PadLeft(frequency.substr(0, digits), kLogFrequencyNumberWidth), kSpotLogFrequencyWidth);
}

void BuildFullSpot(const SpotFields& fields, std::string_view date, std::string_view logSpotter, ClusterLine& line,
                   DxSpot& spot, LogLine& logLine) {
  const std::string dxCallsign = PadRight(fields.dxCallsign, kDxCallsignWidth);
  const long lenF = static_cast<long>(fields.frequency.size());
  const long lenS = static_cast<long>(fields.spotter.size());
  const long lenC = static_cast<long>(fields.comment.size());
  line = "DX de " + fields.spotter + ":" + Blanks(kFrequencyEndColumn - lenS - lenF) + fields.frequency;
  // The callsign in column 27 also when a long spotter pushes the frequency past column 24, so
  // that the comment and the time keep their columns.
  line += Blanks(std::max(1L, static_cast<long>(kCallsignColumn - 1) - static_cast<long>(line.size())));
  line += dxCallsign + " " + fields.comment + Blanks(static_cast<long>(kCommentWidth) - lenC) + fields.time;

  std::string placed;
  if (std::optional<std::string> wide = WideFrequencyColumns(fields.frequency)) {
    placed = std::move(*wide);
  } else {
    const std::size_t point = fields.frequency.find('.');
    const long pointColumn = point == std::string::npos ? 0 : static_cast<long>(point) + 1;
    const std::string lead = Blanks(kLogPointColumn - pointColumn);
    placed = lead + fields.frequency +
             Blanks(static_cast<long>(kSpotLogFrequencyWidth) - lenF - static_cast<long>(lead.size()));
  }
  BuildSpotLogLine(logLine, placed, dxCallsign, date, fields.time, fields.comment, logSpotter);

  spot.spotter = fields.spotter;
  spot.frequencyText = Cut(fields.frequency, kFrequencyTextMax);
  spot.dxCallsign = dxCallsign;
  spot.comment = fields.comment;
  spot.time = fields.time;
  spot.date = std::string(date);
}

}  // namespace korval
