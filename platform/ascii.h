#pragma once
// The ASCII pieces every layer writes: the control characters by name, the upper case of the
// ASCII letters, and the two digits of dates and times. Pure; no locale: the texts are CP437
// bytes, whose letters above 127 stay as they are.
#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

constexpr uint8_t kNul = 0;
constexpr uint8_t kBel = 7;
constexpr uint8_t kBs = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;
constexpr uint8_t kCtrlZ = 26;  // the end of a text file of the PC
constexpr uint8_t kEsc = 27;
constexpr uint8_t kDel = 127;

// 'a'..'z' become 'A'..'Z'; every other byte stays.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr uint8_t AsciiUpper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

inline void MakeAsciiUpper(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}
inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  MakeAsciiUpper(upper);
  return upper;
}

// The last two decimal digits, "00" to "99"; of a negative number those of its distance above the
// next lower hundred (-1 gives "99"), as a year's are counted.
inline std::string TwoDigits(int value) {
  value = ((value % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace korval
