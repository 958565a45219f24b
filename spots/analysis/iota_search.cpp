#include "spots/analysis/iota_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/ascii.h"
#include "spots/dx_spot.h"

namespace korval {

namespace {

constexpr std::size_t kCommentRead = 31;
constexpr std::string_view kNewFrequency = "NEW QRG";  // "new frequency" is no new island
constexpr std::string_view kNew = "NEW";
constexpr std::string_view kIota = "IOTA";
constexpr std::size_t kNumberWindow = 4;  // characters after the continent code that hold the number
constexpr char kEmpty = '\0';              // pads the rest of the comment once it runs out
// Continents from AN on: an Italian callsign naming one of them is not on that island.
constexpr int kFirstFarContinent = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return c - '0'; }

// The continent codes as pairs of bytes: a place in the comment costs one compare per code.
constexpr uint16_t BytePair(char first, char second) {
  return static_cast<uint16_t>(static_cast<uint8_t>(first) << 8 | static_cast<uint8_t>(second));
}
constexpr std::array<uint16_t, kContinentCount> CodePairs() {
  std::array<uint16_t, kContinentCount> pairs{};
  for (std::size_t c = 0; c < pairs.size(); ++c) {
    const std::string_view code = kContinentCodes[c];
    pairs[c] = code.size() == 2 ? BytePair(code[0], code[1]) : 0;
  }
  return pairs;
}
constexpr std::array<uint16_t, kContinentCount> kCodePairs = CodePairs();
static_assert(std::find(kCodePairs.begin(), kCodePairs.end(), 0) == kCodePairs.end(), "every code is two letters");

// The continent (1 ... kContinentCount) whose code `u` begins with; 0 for none.
int ContinentAt(std::string_view u) {
  if (u.size() < 2) return 0;
  const uint16_t pair = BytePair(u[0], u[1]);
  for (std::size_t c = 0; c < kCodePairs.size(); ++c) {
    if (pair == kCodePairs[c]) return static_cast<int>(c) + 1;
  }
  return 0;
}

// The reference number in the first four characters after the continent code: " 123", "-123",
// "123", "-12" and "12" are read; a single digit is not.
std::optional<int> ReadReferenceNumber(std::string_view u) {
  const char u1 = u[0], u2 = u[1], u3 = u[2], u4 = u[3];
  if (IsDigit(u2) && IsDigit(u3)) {
    if (IsDigit(u4)) return DigitValue(u2) * 100 + DigitValue(u3) * 10 + DigitValue(u4);
    if (IsDigit(u1)) return DigitValue(u1) * 100 + DigitValue(u2) * 10 + DigitValue(u3);
    if (u1 == '-') return DigitValue(u2) * 10 + DigitValue(u3);
    return std::nullopt;
  }
  if (IsDigit(u2) && IsDigit(u1)) return DigitValue(u1) * 10 + DigitValue(u2);
  return std::nullopt;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

IotaFinding SearchIotaReference(std::string_view comment, std::string_view dxCallsign, uint8_t status,
                                std::string alarmIotaText, const IotaTable& table) {
  IotaFinding finding{status, std::move(alarmIotaText), kNoIotaIndex};
  std::string u;
  u.reserve(kCommentRead + kNumberWindow);  // with the end window below: one allocation
  u.assign(comment.substr(0, kCommentRead));
  // The field's blank fill holds no reference, nor the digits or hyphen of one: it need not be
  // walked through.
  while (!u.empty() && u.back() == ' ') u.pop_back();
  MakeAsciiUpper(u);
  if (const std::size_t at = u.find(kNewFrequency); at != std::string::npos) u.erase(at, kNewFrequency.size());

  if (Contains(u, kNew) && Contains(u, kIota)) {
    finding.status = kStatusIotaNotWorked;
    finding.text = std::string(kNew);
    return finding;
  }

  // The search walks through the comment, whose end is marked by a window of kEmpty bytes: the
  // four characters after a code can always be read, and the walk stops at the first kEmpty.
  u.append(kNumberWindow, kEmpty);
  std::size_t at = 0;
  int index = kNoIotaIndex;
  do {
    const std::string_view rest = std::string_view(u).substr(at);
    const int continent = ContinentAt(rest);
    if (continent == 0) {
      ++at;
      continue;
    }
    const std::string code = kContinentCodes[static_cast<std::size_t>(continent) - 1];
    if (rest.find(kNew) != std::string_view::npos) {
      finding.status = kStatusIotaNotWorked;
      finding.text = code + std::string(kNew);
      return finding;
    }
    at += code.size();
    if (const std::optional<int> number = ReadReferenceNumber(std::string_view(u).substr(at))) {
      // A number was read; only 1 ... the continent's capacity names a reference ("AF-000" is
      // none, rather than the last reference of the continent before it).
      finding.text.clear();
      index = IotaIndexOf(continent, *number);
      if (index != kNoIotaIndex) finding.text = code + std::to_string(*number);
    }
    if (index != kNoIotaIndex && !dxCallsign.empty() && dxCallsign[0] == 'I' && continent >= kFirstFarContinent) {
      index = kNoIotaIndex;
    }
  } while (index == kNoIotaIndex && u[at] != kEmpty);

  if (index != kNoIotaIndex) {
    const char letter = table.IotaStatus(index);
    if (letter == kNotWorked) {
      finding.status = kStatusIotaNotWorked;
    } else if (letter == kWorked && finding.status == kStatusKnown) {
      finding.status = kStatusIotaUnconfirmed;
    }
    finding.index = index;
  }
  return finding;
}

}  // namespace korval
