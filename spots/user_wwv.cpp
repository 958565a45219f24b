/*
 * Turns a user-format WWV or WCY report line into a WwvReport and its log line. ParseUserWwv takes
 * the logger and hour from around the "<", resets what a reader may leave untouched, and hands the
 * line to one of two readers. WWV values are searched for by fixed marks, WCY values by walking
 * the blank-separated words. The log line comes last because it is built from the filled report.
 */
#include "spots/user_wwv.h"

namespace korval {

namespace {
constexpr std::size_t kLoggerColumn = 8;
constexpr std::string_view kSfiField = " SFI=";
constexpr std::string_view kAField = ", A=";
constexpr std::string_view kKField = ", K=";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives line.size() when only blanks remain, still a valid start for an empty substr.
std::size_t SkipBlanks(const ClusterLine& line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

std::string LeadingDigits(std::string_view value) {
  std::size_t n = 0;
  while (n < value.size() && n < kWwvIndexMax && IsDigit(value[n])) ++n;
  return std::string(value.substr(0, n));
}

// Up to three digits after the field's "=", blanks before them skipped.
std::string IndexAfter(const ClusterLine& line, std::string_view field) {
  const std::size_t found = line.find(field);
  if (found == std::string::npos) return {};
  return LeadingDigits(std::string_view(line).substr(SkipBlanks(line, found + field.size())));
}

// The fields after the ":" that follows the hour mark.
void ReadWcyFields(const ClusterLine& line, WwvReport& report) {
  const std::size_t close = line.find('>');
  // Searching from the ">" passes over a colon earlier in the line.
  const std::size_t colon = line.find(':', close == std::string::npos ? 0 : close);
  if (colon == std::string::npos) return;
  std::string rest;
  std::size_t at = colon + 1;
  while ((at = SkipBlanks(line, at)) < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    const std::string_view field = std::string_view(line).substr(at, end - at);
    at = end;
    const std::size_t equals = field.find('=');
    const std::string_view name = field.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
    // The first value wins: a repeated name goes to the forecast text. "K=3 expK=2 A=8 R=45" gives
    // K "3", A "8" and forecast "expK=2 R=45".
    if (name == "SFI" && report.sfi.empty()) {
      report.sfi = LeadingDigits(value);
    } else if (name == "A" && report.aIndex.empty()) {
      report.aIndex = LeadingDigits(value);
    } else if (name == "K" && !value.empty() && report.kIndex == " ") {
      report.kIndex.assign(1, value.front());
    } else {
      if (!rest.empty()) rest += ' ';
      rest += field;
    }
  }
  report.forecast = Cut(rest, kWwvForecastMax);
}

void ReadWwvFields(const ClusterLine& line, WwvReport& report) {
  report.sfi = IndexAfter(line, kSfiField);
  report.aIndex = IndexAfter(line, kAField);
  const std::size_t kField = line.find(kKField);
  // Without K the caller's blank K and empty forecast stand.
  if (kField == std::string::npos) return;
  const std::size_t kAt = SkipBlanks(line, kField + kKField.size());
  if (kAt >= line.size()) return;
  report.kIndex = std::string(1, line[kAt]);
  std::size_t rest = kAt + 1;
  // The comma after K is optional: ", K=2, No Storms" gives K "2" and forecast "No Storms".
  if (rest < line.size() && line[rest] == ',') ++rest;
  rest = SkipBlanks(line, rest);
  if (rest < line.size()) report.forecast = Cut(std::string_view(line).substr(rest), kWwvForecastMax);
}
}  // namespace

void ParseUserWwv(const ClusterLine& line, const LocalDateTime& today, WwvReport& report, LogLine& logLine) {
  const std::size_t open = line.find('<');
  // Logger: column 8 up to the blank before "<".
  report.logger.clear();
  // "<" must stand in column 10 or later, leaving at least one logger character; at index 13 the
  // width is 5, columns 8-12.
  if (open != std::string::npos && open + 1 >= kLoggerColumn + 2) {
    report.logger = Cut(Columns(line, kLoggerColumn, open + 1 - 1 - kLoggerColumn), kUserWwvLoggerMax);
  }
  report.hour = open != std::string::npos ? PadRight(Columns(line, open + 2, 2), 2) : std::string("  ");
  // K is one character; a report without one keeps its column blank.
  report.kIndex.assign(1, ' ');
  report.forecast.clear();
  if (IsWcyReport(line)) {
    // ReadWcyFields fills only empty fields, so values from a reused report would block the new
    // ones.
    report.sfi.clear();
    report.aIndex.clear();
    ReadWcyFields(line, report);
  } else {
    ReadWwvFields(line, report);
  }
  report.date = WwvDateText(today);
  logLine = WwvLogLine(report);
}

}  // namespace korval
