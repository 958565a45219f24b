#include "spots/line_cleaning.h"

#include <algorithm>

#include "platform/ascii.h"
#include "spots/byte_scan.h"

namespace korval {

namespace {
constexpr std::string_view kAnsiReset = "\x1b[0m";
constexpr std::string_view kAnsiG0 = "\x1bG0";
constexpr std::size_t kTimeMarkLength = 8;   // "<hhmmZ>" and one blank
constexpr std::size_t kTimeMarkChars = 7;    // "<hhmmZ>"
constexpr std::size_t kTimeMarkDigits = 4;
constexpr std::size_t kLongHourMark = 4;     // q - p above this: the mark has four digits
constexpr std::size_t kHourDigitsOffset = 3; // the last two of four digits start 3 after "<"
constexpr int kHoursPerReport = 3;

void EraseFirst(ClusterLine& line, std::string_view what) {
  const std::size_t at = line.find(what);
  if (at != std::string::npos) line.erase(at, what.size());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void StripControls(ClusterLine& line) {
  // Most lines hold none (all three lie below the blank): only a line with one is rewritten.
  static_assert(kBel < ' ' && kLf < ' ' && kCr < ' ');
  if (!HasControl(line)) return;
  std::erase_if(line, [](char c) { return c == kBel || c == kLf || c == kCr; });
}

void StripAnsi(ClusterLine& line) {
  EraseFirst(line, kAnsiReset);
  EraseFirst(line, kAnsiG0);
}

namespace {
bool IsTimeMarkAt(const ClusterLine& line, std::size_t open) {
  if (open + kTimeMarkChars > line.size()) return false;
  for (std::size_t i = 1; i <= kTimeMarkDigits; ++i) {
    if (!IsDigit(line[open + i])) return false;
  }
  const char zone = line[open + kTimeMarkDigits + 1];
  return (zone == 'Z' || zone == 'z') && line[open + kTimeMarkChars - 1] == '>';
}
}  // namespace

void StripTimeMark(ClusterLine& line, bool talkLine) {
  // The node writes its mark after the sender's callsign, before the ":" that opens the text; a
  // "<" in the text ("see you <tomorrow>", "sked <2100z>") is the sender's and stays.
  const std::size_t open = line.find('<');
  if (open == std::string::npos || !IsTimeMarkAt(line, open) || line.find(':') < open) return;
  const std::size_t from = (talkLine && open > 0) ? open - 1 : open;
  line.erase(from, kTimeMarkLength);
}

void NormaliseWwvHour(ClusterLine& line) {
  const std::size_t p = line.find('<');
  if (p == std::string::npos) return;  // no hour mark to work on
  const std::size_t q = line.find('>');
  if (q != std::string::npos && q > p && q - p > kLongHourMark) line.erase(p + kHourDigitsOffset, 2);
  if (p + 2 >= line.size()) return;
  const char tens = line[p + 1], units = line[p + 2];
  if (!IsDigit(tens) || !IsDigit(units)) return;
  const int hour = ((tens - '0') * 10 + (units - '0')) / kHoursPerReport * kHoursPerReport;
  line[p + 1] = static_cast<char>('0' + hour / 10);
  line[p + 2] = static_cast<char>('0' + hour % 10);
}

}  // namespace korval
