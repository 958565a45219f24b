/*
 * Rewrites frames exchanged between nodes as the lines a user sees, and fills the matching spot or
 * WWV data and log line. Each converter first splits the frame into fields of its own and only
 * then overwrites the line it was read from; that order must stay. Missing fields come through as
 * empty strings, so a short frame still converts, except that an announcement without its flag is
 * dropped.
 */
#include "spots/node_frames.h"

#include "spots/spot_fields.h"

namespace korval {

namespace {
constexpr std::size_t kNodeFrequencyMax = 80;
constexpr std::size_t kNodeDateMax = 11;
constexpr std::size_t kNodeHourFieldMax = 5;
constexpr std::size_t kCenturyAt = 7;      // the 8th and 9th characters: "20" of "2026"

// k counts from 1, in the order of the frame; a number outside the list gives an empty string.
std::string Field(const std::vector<std::string>& fields, std::size_t k, std::size_t max) {
  return k >= 1 && k <= fields.size() ? Cut(fields[k - 1], max) : std::string();
}
}  // namespace

// With "PC12^G1TLH^*" the first caret is found at 4 and deleted, the next at 9, so the first field
// is the five characters from 4. Text after the last caret found is not a field, as nothing closes
// it.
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
  // Written as k + 1 < size because size - 1 would wrap around when no caret was found.
  for (std::size_t k = 0; k + 1 < positions.size(); ++k) {
    fields[k] = rest.substr(positions[k], positions[k + 1] - positions[k]);
  }
  return fields;
}

std::string NodeDate(std::string_view date) {
  std::string text(date);
  // Ten characters mean a day of one digit: "1-Mar-2026" gains the blank that "01-Mar-2026" gets
  // in place of its zero.
  if (text.size() == kNodeDateMax - 1) text.insert(text.begin(), ' ');
  if (text.size() >= 2 && text[0] == '0' && text[1] >= '1' && text[1] <= '9') text[0] = ' ';
  return text;
}

void ConvertNodeSpot(ClusterLine& line, DxSpot& spot, LogLine& logLine) {
  const std::vector<std::string> fields = SplitAtCarets(line, kNodeSpotCarets);
  SpotFields spotFields;
  spotFields.frequency = Field(fields, 1, kNodeFrequencyMax);
  spotFields.dxCallsign = Field(fields, 2, kDxCallsignWidth);
  const std::string date = NodeDate(Field(fields, 3, kNodeDateMax));
  spotFields.time = Field(fields, 4, kSpotTimeWidth);
  spotFields.comment = Field(fields, 5, kCommentWidth);
  spotFields.spotter = Field(fields, 6, kNodeSpotterMax);
  // Date without the century: "dd-Mon-yyyy" becomes "dd-Mon-yy".
  std::string shortDate = date;
  // " 1-Mar-2026" becomes " 1-Mar-26". The check matters for an empty or short date, where erase
  // would throw for a position past the end.
  if (shortDate.size() > kCenturyAt) shortDate.erase(kCenturyAt, 2);
  BuildFullSpot(spotFields, shortDate, spotFields.spotter, line, spot, logLine);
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
  // A frame cut off before its fifth caret has an empty flag, which is not a blank either, so it
  // is dropped too. The direct indexes below stay in range because the split returns four fields
  // even then.
  if (Field(fields, 4, kClusterLineMax) != " ") {
    line.clear();
    return;
  }
  line = "To ALL de " + fields[0] + " : " + fields[2];
}

}  // namespace korval
