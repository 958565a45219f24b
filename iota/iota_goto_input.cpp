/*
 * Builds an IOTA reference one character at a time, with the length of the text so far deciding
 * which rule Fits applies. The second letter fixes the continent, whose capacity then bounds the
 * digits, and Backspace undoes both.
 */
#include "iota/iota_goto_input.h"

#include <string_view>

#include "iota/iota_table.h"
#include "platform/ascii.h"

namespace korval {
namespace {

constexpr std::string_view kFirstLetters = "AENOS";
constexpr int kHundreds = 100, kTens = 10;
constexpr int kHighestFirstDigit = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Digit(char c) { return c - '0'; }

}  // namespace

bool IotaGotoInput::Fits(char c) const {
  // Before the second letter the continent is 0, but the first two cases do not use the capacity.
  const int capacity = IotaCapacity(continent_);
  switch (text_.size()) {
    case 0:
      return kFirstLetters.find(c) != std::string_view::npos;
    case 1:
      return IotaContinentNumber(std::string{text_[0], c}) != 0;
    case 2:
      return IsDigit(c) && Digit(c) <= kHighestFirstDigit && Digit(c) * kHundreds <= capacity;
    case 3:
      // The lowest number still possible is compared: for AN with capacity 50, a 6 here means at
      // least 60 and is refused.
      return IsDigit(c) && Digit(text_[2]) * kHundreds + Digit(c) * kTens <= capacity;
    default: {
      if (!IsDigit(c)) return false;
      const int number = Digit(text_[2]) * kHundreds + Digit(text_[3]) * kTens + Digit(c);
      return number >= 1 && number <= capacity;
    }
  }
}

IotaGotoInput::Outcome IotaGotoInput::Type(char typed) {
  if (Complete()) return Outcome::Ignored;
  const char c = AsciiUpper(typed);
  if (!Fits(c)) return Outcome::Refused;
  text_ += c;
  if (static_cast<int>(text_.size()) == kIotaGotoLetters) continent_ = IotaContinentNumber(text_);
  return Outcome::Accepted;
}

bool IotaGotoInput::Backspace() {
  if (text_.empty()) return false;
  text_.pop_back();
  if (static_cast<int>(text_.size()) < kIotaGotoLetters) continent_ = 0;
  return true;
}

int IotaGotoInput::Number() const {
  int number = 0;
  // Also works on unfinished input: "AN05" gives 5.
  for (std::size_t i = kIotaGotoLetters; i < text_.size(); ++i) number = number * kTens + Digit(text_[i]);
  return number;
}

int IotaGotoInput::Index() const { return Complete() ? IotaIndexOf(continent_, Number()) : kNoIotaIndex; }

}  // namespace korval
