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

inline constexpr std::array<AddedMessage, 13> kAddedMessages = {{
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
    // 150-152: the rig failed (the model number or the port follows, then Hamlib's own reason);
    // 153: the short notice of a tune request while the rig does not answer.
    {150, 40, "Hamlib does not know the rig model"},
    {151, 40, "The rig could not be opened on"},
    {152, 40, "The rig does not answer on"},
    {153, 40, "The rig does not answer; not tuned."},
}};

}  // namespace korval
