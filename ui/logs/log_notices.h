#pragma once
// The notices the log browser and the SHOW queries share: the log cannot be read, the log is
// empty, nothing matched, and an input/output error with its reason.
#include <string>

#include "spots/logs/log_record_file.h"
#include "ui/display.h"

namespace korval {

// Message numbers of the log screens.
constexpr int kLogUnavailableMessage = 52;  // and 53
constexpr int kDxLogEmptyMessage = 55;
constexpr int kWwvLogEmptyMessage = 57;
constexpr int kNoMatchMessage = 64;         // and 65
constexpr int kLogUnchangedMessage = 120;   // followed by the reason of an input/output error
constexpr int kBrokenTailMessage = 121;

// Two lines in an ERR-coloured box with the error sound; the covered screen is kept in `slot`.
void TwoLineNotice(Display& display, int firstMessage, int slot);
// One message in an ERR-coloured box with the error sound.
void ErrorNotice(Display& display, const std::string& text, int slot);
// What went wrong with the log, and that it is as it was.
void LogErrorNotice(Display& display, const LogIoError& error, int slot);

}  // namespace korval
