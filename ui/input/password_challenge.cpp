#include "ui/input/password_challenge.h"

#include <string>

namespace korval {

namespace {

constexpr std::size_t kLineColumns = 79;
// Below this length the lead-in is no longer skipped, so a short tail of numbers stays whole.
constexpr std::size_t kLeadInKeep = 6;
constexpr char kPromptEnd = '>';
constexpr char kFill = '\0';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, punctuation and the characters between the digits and the capital letters part the
// numbers; a letter, a control character or the empty rest of the line ends the reading.
bool IsSeparator(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40);
}

}  // namespace

std::vector<int> ReadChallengePositions(std::string_view monitorLine) {
  std::string s(monitorLine.substr(0, kLineColumns));
  s.resize(kLineColumns, kFill);

  // The node's prompt ends with '>'; the numbers follow it.
  const std::size_t prompt = s.find(kPromptEnd);
  if (prompt != std::string::npos) s.erase(0, prompt + 1);
  std::size_t lead = 0;
  while (s.size() - lead > kLeadInKeep && !IsDigit(s[lead])) ++lead;
  s.erase(0, lead);

  std::vector<int> numbers;
  for (int pass = 0; pass < kChallengeMaxNumbers; ++pass) {
    if (pass > 0 && (s.empty() || s.front() == kFill)) break;
    std::size_t skip = 0;
    while (s.size() - skip > 1 && IsSeparator(s[skip])) ++skip;
    s.erase(0, skip);
    // A number in the line's last column is still a number.
    if (s.empty() || !IsDigit(s.front())) break;  // nothing found now, nor in any later pass
    int number = s[0] - '0';
    std::size_t used = 1;
    if (s.size() > 1 && IsDigit(s[1])) {
      number = number * 10 + (s[1] - '0');
      used = 2;
    }
    s.erase(0, used);
    numbers.push_back(number);
  }
  return numbers;
}

}  // namespace korval
