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

inline constexpr std::array<AddedMessage, 7> kAddedMessages = {{
    // 120-122: the DXCC list. The table is full (the limit follows the text); a report that could
    // not be written (the reason follows); a save of the table that failed.
    {120, 50, "The DXCC table is full. Countries at most:"},
    {121, 40, "The report could not be written"},
    {122, 50, "DXCC.DAT not saved; the changes are kept."},
    {125, 40, "IOTA.DAT could not be written."},
    {130, 30, "Log file unchanged:"},
    {131, 40, "A broken last record was dropped."},
    {kAlarmsSkippedMessage, 79, "Alarms more than 30 s late were skipped."},
}};

}  // namespace korval
