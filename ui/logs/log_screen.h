#pragma once
// What the log browser and the SHOW queries share around their screens: the log opened over the
// saved screen, with the notices that keep a screen from opening, and the way back to receive
// mode.
#include <filesystem>
#include <optional>

#include "spots/logs/log_record_file.h"
#include "ui/display.h"

namespace korval {

// Saves the screen in slot 1 and opens the log at `path`. With logging off, a log that cannot be
// opened or one without records, the notice is shown (`emptyMessage` for an empty log) and
// nothing is returned: the caller leaves with LeaveLogScreen.
std::optional<LogRecordFile> OpenLogScreen(Display& display, const std::filesystem::path& path, int emptyMessage);

// Back to receive mode: the main-area window in INFO colours, the screen of slot 1, no cursor.
void LeaveLogScreen(Display& display);

}  // namespace korval
