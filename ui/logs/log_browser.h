#pragma once
// The log browser of F2 (DXINFO.DAT) and F3 (WWVINFO.DAT): the records one per row with a
// highlighted one, moved by keys, mouse and scroll bar; edit, mark, purge and trim in place.
#include <filesystem>

#include "ui/display.h"

namespace korval {

enum class LogName { Dx, Wwv };

// Runs the browser until it is closed (Esc, the right button, the exit zone, a shutdown) and
// returns to receive mode with the screen as it was. `dir` is the station directory.
void LogBrowser(Display& display, const std::filesystem::path& dir, LogName name);

// The record numbers of the status line, columns 2 ... 20: the label and two numbers of five
// columns ("    1 -    23"), or, once a number needs more than five digits, the numbers alone in
// the same columns with the label given up to them, so every column from 21 on stays put.
std::string BrowserRecordNumbers(const std::string& label, int64_t first, int64_t last);

}  // namespace korval
