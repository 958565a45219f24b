#pragma once
// Buffer save of connected mode (Alt-W): the whole monitor buffer into a text file at once, one
// line per buffer line, LF line ends.
#include <filesystem>

#include "ui/display.h"
#include "ui/monitor_window.h"

namespace korval {

// Refused with BusyNotice while a capture or a file send runs (`busy`). A Ctrl-Z in the buffer is
// written as a space and becomes a space in the buffer too. A write that fails shows message 106
// instead of the "done" text.
void SaveMonitorBuffer(Display& display, MonitorWindow& monitor, const std::filesystem::path& stationDir, bool busy);

}  // namespace korval
