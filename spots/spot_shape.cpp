#include "spots/spot_shape.h"

#include <algorithm>
#include <vector>

namespace korval {

namespace {

constexpr std::string_view kSpotMark = "DX de ";
constexpr std::size_t kFrequencyFirstColumn = 16;
constexpr std::size_t kFrequencyLastColumn = 25;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr std::size_t kTimeDigits = 4;
// A shifted Full line has its time near column 71; a Compact line (time before the comment) has it
// near column 40, and must not be taken for a Full line whose comment is empty.
constexpr std::size_t kShapeTimeFirstColumn = 60;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsCallsignChar(char c) { return IsDigit(c) || IsLetter(c) || c == '/' || c == '-' || c == '#'; }

struct Token {
  std::size_t begin;
  std::string_view text;
};

std::vector<Token> Tokens(std::string_view text, std::size_t from) {
  std::vector<Token> tokens;
  std::size_t at = from;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at == text.size()) break;
    const std::size_t begin = at;
    while (at < text.size() && text[at] != ' ') ++at;
    tokens.push_back({begin, text.substr(begin, at - begin)});
  }
  return tokens;
}

bool IsCallsign(std::string_view text, std::size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (char c : text) {
    if (!IsCallsignChar(c)) return false;
  }
  return true;
}

// Digits, then optionally a point and one to three decimals.
bool IsFrequency(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits == 0 || digits > kShapeFrequencyDigitsMax) return false;
  if (digits == text.size()) return true;
  if (text[digits] != '.') return false;
  const std::size_t decimals = text.size() - digits - 1;
  if (decimals == 0 || decimals > kShapeFrequencyDecimalsMax) return false;
  for (std::size_t i = digits + 1; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

bool IsSpotTime(std::string_view text) {
  if (text.size() != kTimeDigits + 1) return false;
  for (std::size_t i = 0; i < kTimeDigits; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  if (text[kTimeDigits] != 'Z') return false;
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[2] - '0') * 10 + (text[3] - '0');
  return hours < kHoursPerDay && minutes < kMinutesPerHour;
}

// A Maidenhead locator of four or six characters ("JN58", "FN85PR").
bool IsLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6) return false;
  const auto fieldLetter = [](char c) { return (c >= 'A' && c <= 'R') || (c >= 'a' && c <= 'r'); };
  const auto subLetter = [](char c) { return (c >= 'A' && c <= 'X') || (c >= 'a' && c <= 'x'); };
  if (!fieldLetter(text[0]) || !fieldLetter(text[1]) || !IsDigit(text[2]) || !IsDigit(text[3])) return false;
  return text.size() == 4 || (subLetter(text[4]) && subLetter(text[5]));
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

bool ColonInFrequencyColumns(std::string_view line) {
  if (line.size() < kFrequencyFirstColumn) return false;
  // Ten characters of every spot: looked at in a loop, which costs less than a call to a search.
  const std::string_view columns =
      line.substr(kFrequencyFirstColumn - 1, kFrequencyLastColumn - kFrequencyFirstColumn + 1);
  return std::any_of(columns.begin(), columns.end(), [](char c) { return c == ':'; });
}

std::optional<SpotFields> ReadSpotByShape(std::string_view line, ShapeLine shape) {
  if (line.substr(0, kSpotMark.size()) != kSpotMark) return std::nullopt;
  for (char c : line) {
    if (static_cast<unsigned char>(c) < ' ') return std::nullopt;
  }
  if (line.find("DX de", 1) != std::string_view::npos) return std::nullopt;  // two spots in one line

  // The spotter ends at its ":", or at a blank when the node writes no colon.
  const std::size_t spotterEnd = line.find_first_of(": ", kSpotMark.size());
  if (spotterEnd == std::string_view::npos) return std::nullopt;
  SpotFields fields;
  const std::string_view spotter = line.substr(kSpotMark.size(), spotterEnd - kSpotMark.size());
  if (!IsCallsign(spotter, kShapeSpotterMax)) return std::nullopt;
  fields.spotter = std::string(spotter);

  const std::vector<Token> tokens = Tokens(line, spotterEnd + 1);
  if (tokens.size() < 3 || !IsFrequency(tokens[0].text) || !IsCallsign(tokens[1].text, kDxCallsignWidth)) {
    return std::nullopt;
  }
  fields.frequency = std::string(tokens[0].text);
  fields.dxCallsign = std::string(tokens[1].text);

  std::size_t timeAt = 0;
  int times = 0;
  for (std::size_t k = 2; k < tokens.size(); ++k) {
    if (IsSpotTime(tokens[k].text)) {
      timeAt = k;
      ++times;
    }
  }
  if (times != 1) return std::nullopt;
  if (shape == ShapeLine::Long && tokens[timeAt].begin + 1 < kShapeTimeFirstColumn) return std::nullopt;
  // A short line's time right behind the callsign with more after it may be a Compact line's,
  // the comment after the time: which is which cannot be told.
  if (shape == ShapeLine::Short && timeAt == 2 && tokens.size() > 3) return std::nullopt;
  for (std::size_t k = timeAt + 1; k < tokens.size(); ++k) {
    if (!IsLocator(tokens[k].text)) return std::nullopt;
  }
  fields.time = std::string(tokens[timeAt].text);
  const std::size_t commentBegin = tokens[1].begin + tokens[1].text.size();
  fields.comment = Cut(Trimmed(line.substr(commentBegin, tokens[timeAt].begin - commentBegin)), kCommentWidth);
  return fields;
}

}  // namespace korval
