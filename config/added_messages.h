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
inline constexpr int kAlarmsSkippedMessage = 124;
// The start-up stop for a DXCC.DAT or IOTA.DAT whose contents no table has; the file name goes
// before it, the number of the first bad record after it.
inline constexpr int kDamagedFileMessage = 130;

inline constexpr std::array<AddedMessage, 15> kAddedMessages = {{
    // 116-118: the DXCC list. The table is full (the limit follows the text); a report that could
    // not be written (the reason follows); a save of the table that failed.
    {116, 50, "The DXCC table is full. Countries at most:"},
    {117, 40, "The report could not be written"},
    {118, 50, "DXCC.DAT not saved; the changes are kept."},
    {119, 40, "IOTA.DAT could not be written."},
    {120, 30, "Log file unchanged:"},
    {121, 40, "A broken last record was dropped."},
    {122, 40, "Writing the buffer..."},  // buffer save, while the lines are written
    {123, 20, " done."},                 // follows 122 once the file is complete
    {kAlarmsSkippedMessage, 79, "Alarms more than 30 s late were skipped."},
    // 125-129: kept free for texts that other work adds at the same time.
    {125, 10, "(not used)"},
    {126, 10, "(not used)"},
    {127, 10, "(not used)"},
    {128, 10, "(not used)"},
    {129, 10, "(not used)"},
    {kDamagedFileMessage, 50, "is damaged; the first bad record is"},
}};

}  // namespace korval
