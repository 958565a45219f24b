#pragma once
// What the DXCC screens work with: the screen, the table and where it is kept, the printer, and
// the file stores a save and a report write through (real files in the program, fakes in tests).
#include <filesystem>

#include "station/file_store.h"
#include "dxcc/dxcc_table.h"
#include "station/report_file.h"
#include "ui/display.h"
#include "ui/printer/printer_output.h"

namespace korval {

struct DxccScreens {
  Display& display;
  DxccTable& table;
  std::filesystem::path stationDir;
  PrinterOutput& printer;
  FileStore& dataFiles;
  ReportFileStore& reportFiles;
};

}  // namespace korval
