#include "spots/user_wwv.h"

namespace korval {

namespace {
constexpr std::size_t kLoggerColumn = 8;
constexpr std::string_view kSfiField = " SFI=";
constexpr std::string_view kAField = ", A=";
constexpr std::string_view kKField = ", K=";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(const ClusterLine& line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

// Up to three digits after the field's "=", blanks before them skipped.
std::string IndexAfter(const ClusterLine& line, std::string_view field) {
  const std::size_t found = line.find(field);
  if (found == std::string::npos) return {};
  std::size_t at = SkipBlanks(line, found + field.size());
  std::string digits;
  while (at < line.size() && IsDigit(line[at]) && digits.size() < kWwvIndexMax) digits += line[at++];
  return digits;
}
}  // namespace

void ParseUserWwv(const ClusterLine& line, const LocalDateTime& today, WwvReport& report, LogLine& logLine) {
  const std::size_t open = line.find('<');
  // Logger: column 8 up to the blank before "<".
  report.logger.clear();
  if (open != std::string::npos && open + 1 >= kLoggerColumn + 2) {
    report.logger = Cut(Columns(line, kLoggerColumn, open + 1 - 1 - kLoggerColumn), kUserWwvLoggerMax);
  }
  report.hour = open != std::string::npos ? PadRight(Columns(line, open + 2, 2), 2) : std::string("  ");
  report.sfi = IndexAfter(line, kSfiField);
  report.aIndex = IndexAfter(line, kAField);
  // K is one character; a report without one keeps its column blank.
  report.kIndex.assign(1, ' ');
  report.forecast.clear();
  const std::size_t kField = line.find(kKField);
  if (kField != std::string::npos) {
    const std::size_t kAt = SkipBlanks(line, kField + kKField.size());
    if (kAt < line.size()) {
      report.kIndex = std::string(1, line[kAt]);
      std::size_t rest = kAt + 1;
      if (rest < line.size() && line[rest] == ',') ++rest;
      rest = SkipBlanks(line, rest);
      if (rest < line.size()) report.forecast = Cut(std::string_view(line).substr(rest), kWwvForecastMax);
    }
  }
  report.date = WwvDateText(today);
  logLine = WwvLogLine(report);
}

}  // namespace korval
