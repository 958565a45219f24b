#pragma once
// Texts added after the 115 of the original language file. A MESSAGES.TXT that ends before one of
// them still loads: the missing ones keep the English text built in here. Numbers go on from 116
// in the order of the file and are never reused or renumbered.
#include <array>
#include <cstdint>

namespace korval {

struct AddedMessage {
  int number;
  uint8_t maxLength;
  const char* english;
};

// The monitor window's note that late spot alarms were skipped.
inline constexpr int kAlarmsSkippedMessage = 150;

inline constexpr std::array<AddedMessage, 1> kAddedMessages = {{
    {kAlarmsSkippedMessage, 79, "Alarms more than 30 s late were skipped."},
}};

}  // namespace korval
