#pragma once
// The summary that KVADIF prints: what it read, what it skipped and why, and every letter it
// raised, as a table of country and slot with the old and the new letter.
#include <ostream>

#include "dxcc/dxcc_table.h"
#include "iota/iota_table.h"
#include "tools/kvadif/log_import.h"

namespace korval {

void PrintCounts(std::ostream& out, const ImportCounts& counts);

// Rows are compared by position: the import changes letters only. Returns the number of slots
// that changed.
int PrintDxccChanges(std::ostream& out, const DxccTable& before, const DxccTable& after);
int PrintIotaChanges(std::ostream& out, const IotaTable& before, const IotaTable& after);

}  // namespace korval
