#include "spots/log_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ascii.h"
#include "spots/cluster_line.h"
#include "spots/dx_spot.h"
#include "spots/wwv_report.h"

namespace korval {

namespace {
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string DayMonth(const LocalDateTime& date) {
  const int day = (date.day >= 1 && date.day <= 31) ? date.day : 0;
  std::string text = PadLeft(std::to_string(day), 2);
  text += '-';
  text += (date.month >= 1 && date.month <= 12) ? kMonthNames[date.month - 1] : std::string_view("???");
  text += '-';
  return text;
}

}  // namespace

std::string SpotDateText(const LocalDateTime& date) {
  // Every spot carries it: built in place, as DayMonth and TwoDigits would give it.
  const int day = (date.day >= 1 && date.day <= 31) ? date.day : 0;
  const std::string_view month = (date.month >= 1 && date.month <= 12) ? kMonthNames[date.month - 1] : "???";
  const int year = ((date.year % 100) + 100) % 100;
  const char text[] = {day >= 10 ? static_cast<char>('0' + day / 10) : ' ', static_cast<char>('0' + day % 10), '-',
                       month[0], month[1], month[2], '-', static_cast<char>('0' + year / 10),
                       static_cast<char>('0' + year % 10)};
  return std::string(text, sizeof text);
}

std::string WwvDateText(const LocalDateTime& date) {
  return DayMonth(date) + PadLeft(std::to_string(date.year), 4).substr(0, 4);
}

namespace {
// The tail written into its `width` characters at `tail`.
void WriteLogTail(char* tail, std::string_view text, std::string_view callsign, std::size_t width) {
  const std::size_t textLength = std::min(text.size(), width);
  std::fill(std::copy_n(text.data(), textLength, tail), tail + width, ' ');
  // "<" callsign ">", cut from the left to the width.
  const std::size_t markLength = std::min(callsign.size() + 2, width);
  std::size_t at = width - markLength;
  std::size_t skip = callsign.size() + 2 - markLength;  // leading mark characters cut away
  if (skip == 0) {
    tail[at++] = '<';
  } else {
    --skip;
  }
  const std::string_view kept = callsign.substr(std::min(skip, callsign.size()));
  if (markLength > 0) {
    std::copy_n(kept.data(), std::min(kept.size(), width - at), tail + at);
    tail[width - 1] = '>';
  }
}
}  // namespace

void AppendLogTail(std::string& out, std::string_view text, std::string_view callsign, std::size_t width) {
  const std::size_t start = out.size();
  out.resize(start + width);
  WriteLogTail(out.data() + start, text, callsign, width);
}

std::string LogTail(std::string_view text, std::string_view callsign, std::size_t width) {
  std::string tail;
  AppendLogTail(tail, text, callsign, width);
  return tail;
}

namespace {
// A field copied to `at`; the copy of a field of its usual width kWidth is of a width known here,
// which costs no call.
template <std::size_t kWidth>
char* PutField(char* at, std::string_view field) {
  if (field.size() != kWidth) return std::copy(field.begin(), field.end(), at);
  std::memcpy(at, field.data(), kWidth);
  return at + kWidth;
}
}  // namespace

void BuildSpotLogLine(LogLine& line, std::string_view frequency, std::string_view dxCallsign, std::string_view date,
                      std::string_view time, std::string_view comment, std::string_view spotter) {
  // Every spot builds one: sized once, tail and all, and copied into, in the buffer of the spot
  // before (which is as long but for a 10 or 24 GHz frequency or a shifted line).
  const std::size_t size =
      frequency.size() + dxCallsign.size() + date.size() + 1 + time.size() + 1 + kSpotLogTailWidth;
  if (line.size() != size) line.resize(size);
  char* at = PutField<kSpotLogFrequencyWidth>(line.data(), frequency);
  at = PutField<kDxCallsignWidth>(at, dxCallsign);
  at = PutField<kSpotDateWidth>(at, date);
  *at++ = ' ';
  at = PutField<kSpotTimeWidth>(at, time);
  *at++ = ' ';
  WriteLogTail(at, comment, spotter, kSpotLogTailWidth);
  if (line.size() > kLogLineMax) line.resize(kLogLineMax);
}

LogLine SpotLogLine(std::string_view frequency, std::string_view dxCallsign, std::string_view date,
                    std::string_view time, std::string_view comment, std::string_view spotter) {
  LogLine line;
  BuildSpotLogLine(line, frequency, dxCallsign, date, time, comment, spotter);
  return line;
}

LogLine WwvLogLine(const WwvReport& report) {
  LogLine line = " ";
  line += report.date;
  line += "  ";
  line += PadRight(report.hour, 2);
  line += "   ";
  line += PadLeft(report.sfi, 3);
  line += " ";
  line += PadLeft(report.aIndex, 3);
  line += "   ";
  line += report.kIndex;
  line += "  ";
  AppendLogTail(line, report.forecast, report.logger, kWwvLogTailWidth);
  return Cut(line, kLogLineMax);
}

}  // namespace korval
