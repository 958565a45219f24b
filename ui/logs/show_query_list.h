#pragma once
// ShowQuery: F4 to F7 search the spot log and list the matching records, newest first, a page at
// a time.
#include <filesystem>

#include "ui/display.h"

namespace korval {

// query 1 (CS), 2 (QRG), 3 (REM) or 4 (EXP); `dir` is the station directory. The screen is put
// back as it was when the query ends.
void ShowQuery(Display& display, const std::filesystem::path& dir, int query);

}  // namespace korval
