#pragma once
// KORVAL.CFG: the hand-edited KEY=VALUE file read once at start-up into Settings and
// ColourTable. The reader is strict: the first line it cannot accept stops the program with
// one error line that names the key and the value.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "config/message_table.h"
#include "config/settings.h"
#include "platform/memory.h"

namespace korval {

inline constexpr const char* kConfigurationFileName = "KORVAL.CFG";
// A configuration line is read up to this many characters.
constexpr std::size_t kConfigLineMax = 255;
// Every configuration error line begins with this.
inline constexpr const char* kConfigErrorStart = "*** KORVAL.CFG : ";
inline constexpr const char* kConfigFileNotFound =
    "*** Configuration file KORVAL.CFG not found...program aborted";
inline constexpr const char* kConfigFileNotOpened =
    "*** Error opening the configuration file KORVAL.CFG...program aborted";
inline constexpr const char* kConfigFileUnreadable =
    "*** Error reading the configuration file KORVAL.CFG...program aborted";

// One WindowLine of the DX and monitor buffers: 79 characters and an attribute byte.
constexpr uint64_t kWindowLineBytes = 80;
// Memory that must stay free beside a window buffer, and the smallest block that still takes
// one more line.
constexpr uint64_t kBufferReserveBytes = 5000;
constexpr uint64_t kSmallestLineBlock = 5004;

// Reads KORVAL.CFG of `dir` into `settings` and `colours` (which hold their defaults on entry),
// notes the window-buffer reservations with `memory` and records the buffer line counts.
// Throws StartupStop with the error line(s) on the first line it cannot accept, and when one
// of PORT, SPEED, DATABITS, LINES, DXBUF or MONBUF is missing from the file.
void ReadConfiguration(const std::filesystem::path& dir, Settings& settings, ColourTable& colours,
                       const MessageTable& messages, Memory& memory);

}  // namespace korval
