#pragma once
// The texts of the language file and the values derived from them once at load.
#include <array>
#include <cstdint>
#include <string>

#include "config/added_messages.h"

namespace korval {

// The texts every language file holds; the added ones follow them.
constexpr int kMessageCount = 115;
constexpr int LastMessageNumber() {
  int last = kMessageCount;
  for (const AddedMessage& added : kAddedMessages) last = added.number > last ? added.number : last;
  return last;
}
constexpr int kLastMessage = LastMessageNumber();

struct MessageTable {
  std::array<std::string, kLastMessage + 1> text;  // index 1..kLastMessage, each cut to its maximum

  // Derived once after loading.
  std::array<std::string, 7> dayNames;  // Sunday first, three characters each
  char yesLetter = 'Y', noLetter = 'N';  // upper case
  char yesLower = 'y', noLower = 'n';    // lower-case forms (a non-letter answers as itself)
  static constexpr uint8_t kCancelKey = 27;
  std::string exitFill;       // 7 - len(7) spaces
  std::string showFill;       // 15 - len(7) - len(8) spaces
  std::string browserLabel;   // message 17 over six spaces
  std::string dxListHeader;   // 79 characters from message 26
  std::string wwvListHeader;  // 79 characters from message 27
  std::string receiveWord;    // message 28 over 18 spaces
  std::string connectedWord;  // message 29 over 18 spaces
  int receiveZoneEnd = 14;    // len(28) + 14
  int connectedZoneEnd = 14;  // len(29) + 14
  std::string helpTitle;      // message 30 spaced out
  std::string receiveLegend;  // row 1 in receive mode (79 characters)
  std::string connectedLegend;
  std::string countryHeading;  // message 13 padded to 15
  std::string showStatus;      // message 62 padded to 31
  std::string showHeader;      // message 63 padded to 31

  const std::string& operator[](int n) const { return text[n]; }
};

}  // namespace korval
