#include "spots/node_frames.h"

namespace korval {

namespace {
constexpr std::size_t kNodeFrequencyMax = 80;
constexpr std::size_t kNodeDateMax = 11;
constexpr std::size_t kNodeHourFieldMax = 5;
constexpr long kFrequencyEndColumn = 17;   // "DX de " + spotter + ":" + blanks + frequency ends in column 24
constexpr long kLogPointColumn = 8;        // decimal point of the frequency in the LogLine
constexpr std::size_t kCenturyAt = 7;      // the 8th and 9th characters: "20" of "2026"

std::string Field(const std::vector<std::string>& fields, std::size_t k, std::size_t max) {
  return k >= 1 && k <= fields.size() ? Cut(fields[k - 1], max) : std::string();
}
}  // namespace

std::vector<std::string> SplitAtCarets(std::string_view text, int carets) {
  // Each caret is found as the first one left and deleted; a field lies between two recorded
  // positions of the text that remains.
  std::string rest(text);
  std::vector<std::size_t> positions;
  for (int i = 0; i < carets; ++i) {
    const std::size_t at = rest.find('^');
    if (at == std::string::npos) break;
    positions.push_back(at);
    rest.erase(at, 1);
  }
  std::vector<std::string> fields(carets > 1 ? static_cast<std::size_t>(carets - 1) : 0);
  for (std::size_t k = 0; k + 1 < positions.size(); ++k) {
    fields[k] = rest.substr(positions[k], positions[k + 1] - positions[k]);
  }
  return fields;
}

std::string NodeDate(std::string_view date) {
  std::string text(date);
  if (text.size() == kNodeDateMax - 1) text.insert(text.begin(), ' ');
  if (text.size() >= 2 && text[0] == '0' && text[1] >= '1' && text[1] <= '9') text[0] = ' ';
  return text;
}

void ConvertNodeSpot(ClusterLine& line, DxSpot& spot, LogLine& logLine) {
  const std::vector<std::string> fields = SplitAtCarets(line, kNodeSpotCarets);
  const std::string frequency = Field(fields, 1, kNodeFrequencyMax);
  const std::string dxCallsign = PadRight(Field(fields, 2, kDxCallsignWidth), kDxCallsignWidth);
  const std::string date = NodeDate(Field(fields, 3, kNodeDateMax));
  const std::string time = Field(fields, 4, kSpotTimeWidth);
  const std::string comment = Field(fields, 5, kCommentWidth);
  const std::string spotter = Field(fields, 6, kNodeSpotterMax);
  const long lenF = static_cast<long>(frequency.size());
  const long lenS = static_cast<long>(spotter.size());
  const long lenC = static_cast<long>(comment.size());

  line = "DX de " + spotter + ":" + Blanks(kFrequencyEndColumn - lenS - lenF) + frequency + "  " + dxCallsign +
         " " + comment + Blanks(static_cast<long>(kCommentWidth) - lenC) + time;

  // Date without the century: "dd-Mon-yyyy" becomes "dd-Mon-yy".
  std::string shortDate = date;
  if (shortDate.size() > kCenturyAt) shortDate.erase(kCenturyAt, 2);
  const std::size_t point = frequency.find('.');
  const long pointColumn = point == std::string::npos ? 0 : static_cast<long>(point) + 1;
  const std::string lead = Blanks(kLogPointColumn - pointColumn);
  const std::string placed =
      lead + frequency + Blanks(static_cast<long>(kSpotLogFrequencyWidth) - lenF - static_cast<long>(lead.size()));
  logLine = SpotLogLine(placed, dxCallsign, shortDate, time, comment, spotter);

  spot.spotter = spotter;
  spot.frequencyText = Cut(frequency, kFrequencyTextMax);
  spot.dxCallsign = dxCallsign;
  spot.comment = comment;
  spot.time = time;
  spot.date = shortDate;
}

void ConvertNodeWwv(ClusterLine& line, WwvReport& report, LogLine& logLine) {
  const std::vector<std::string> fields = SplitAtCarets(line, kNodeWwvCarets);
  report.date = NodeDate(Field(fields, 1, kNodeDateMax));
  report.hour = PadRight(Cut(Field(fields, 2, kNodeHourFieldMax), 2), 2);
  report.sfi = Field(fields, 3, kWwvIndexMax);
  report.aIndex = Field(fields, 4, kWwvIndexMax);
  report.kIndex = Field(fields, 5, kWwvIndexMax);
  report.forecast = Field(fields, 6, kWwvForecastMax);
  report.logger = Field(fields, 7, kWwvLoggerMax);
  line = "WWV de " + report.logger + " <" + report.hour + ">" + " :   SFI=" + PadLeft(report.sfi, 3) +
         ", A=" + PadLeft(report.aIndex, 3) + ", K= " + report.kIndex + ", " + report.forecast;
  logLine = WwvLogLine(report);
}

void ConvertNodeAnnounce(ClusterLine& line) {
  const std::vector<std::string> fields = SplitAtCarets(line, kNodeAnnounceCarets);
  if (Field(fields, 4, kClusterLineMax) != " ") {
    line.clear();
    return;
  }
  line = "To ALL de " + fields[0] + " : " + fields[2];
}

}  // namespace korval
