#pragma once
// What may be typed to jump to an IOTA reference: two letters that fix the continent, then three
// digits, each accepted only while the number can still be within the continent's capacity.
#include <string>

namespace korval {

// Continent letters, three digits.
constexpr int kIotaGotoLength = 5;
constexpr int kIotaGotoLetters = 2;

class IotaGotoInput {
 public:
  enum class Outcome { Accepted, Refused, Ignored };

  // One typed character, upper-cased here. Characters after the third digit are ignored.
  // Number 000 names no reference: its last "0" is refused like any character that cannot fit.
  Outcome Type(char typed);
  // Drops the last character; false when there was none.
  bool Backspace();

  const std::string& Text() const { return text_; }
  bool Complete() const { return static_cast<int>(text_.size()) == kIotaGotoLength; }
  int Continent() const { return continent_; }
  int Number() const;
  // The index of the typed reference; kNoIotaIndex until the input is complete.
  int Index() const;

 private:
  bool Fits(char c) const;

  std::string text_;
  int continent_ = 0;
};

}  // namespace korval
