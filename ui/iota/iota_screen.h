#pragma once
// F9: the IOTA records in a small pop-up over the main screen. Three references at a time with
// their status letters, moves over all 1200, Goto (F2), the statistics (F3), and an edit mode in
// which the status letters change; changes are saved when the operator says so.
#include <filesystem>

#include "iota/iota_table.h"
#include "ui/display.h"

namespace korval {

// Opens on the table's last spotted reference and returns when the operator leaves; a pending
// shutdown leaves it too, as Esc, with nothing saved that was not confirmed.
void OpenIotaScreen(Display& display, IotaTable& table, const std::filesystem::path& startDir);

}  // namespace korval
