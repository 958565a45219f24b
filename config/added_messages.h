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

inline constexpr std::array<AddedMessage, 2> kAddedMessages = {{
    {140, 40, "Writing the buffer..."},  // buffer save, while the lines are written
    {141, 20, " done."},                 // follows 140 once the file is complete
}};

}  // namespace korval
