#pragma once
// Tests only: the DXCC screens on the fake platform, with a table, a station directory of its
// own, a recording printer and a report store that can fail part-way.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "dxcc/dxcc_file.h"
#include "station/report_file.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"
#include "ui/dxcc/dxcc_editor.h"
#include "tests/support/fake_printer.h"
#include "ui/ui_test_world.h"

namespace korval::testing {

// Keeps reports in memory; `failAfter` bytes make a write stop there with `failure` as reason.
class FakeReportFileStore : public ReportFileStore {
 public:
  bool Exists(const std::filesystem::path& path) override { return files.count(path) > 0; }
  std::optional<std::string> Write(const std::filesystem::path& path, std::string_view bytes) override {
    if (failAfter) {
      files[path] = std::string(bytes.substr(0, *failAfter));
      return failure;
    }
    files[path] = std::string(bytes);
    return std::nullopt;
  }
  void Remove(const std::filesystem::path& path) override {
    files.erase(path);
    removed.push_back(path);
  }

  std::map<std::filesystem::path, std::string> files;
  std::vector<std::filesystem::path> removed;
  std::optional<std::size_t> failAfter;
  std::string failure = "No space left on device";
};

// A country row from its texts and up to 14 status letters.
inline DxccEntry Country(std::string_view prefix, std::string_view name, std::string_view letters = "") {
  DxccEntry entry = MakeDxccEntry(prefix, name);
  for (std::size_t i = 0; i < letters.size() && i < entry.status.size(); ++i) entry.status[i] = letters[i];
  return entry;
}

struct DxccWorld {
  explicit DxccWorld(int lines = 25) : ui(lines) {
    auto& text = ui.messages.text;
    text[13] = "Country";
    text[18] = "Band";
    text[19] = "Mode";
    text[20] = "Status";
    text[64] = "No matching entries found.";
    text[65] = "Please try another choice.";
    text[75] = "Edit the highlighted line.";
    text[76] = "Enter = done     Esc = cancel";
    text[77] = "You will be asked before saving.";
    text[78] = "Save the changes";
    text[85] = "The file has been saved.";
    text[86] = "The previous version is kept";
    text[87] = "as a .BAK file.";
    text[88] = "Delete this country?";
    text[89] = "DXCC statistics";
    text[90] = "countries in the table";
    text[91] = "Worked";
    text[92] = "Confirmed";
    text[96] = "File";
    text[97] = "Name of the report file";
    text[101] = "The file already exists.";
    text[102] = "File not found";
    text[103] = "Overwrite";
    text[105] = "Cancel";
    text[112] = "Printer";
    text[113] = "Printing...";
    text[114] = "not ready";
    text[115] = "Send report to";
    for (const AddedMessage& added : kAddedMessages) text[static_cast<std::size_t>(added.number)] = added.english;
    PrepareMessageTable(ui.messages);
    ui.settings.myCall = "DL1ABC";
    ui.EnableMouse();
    // Every screen a wait shows is kept, so a test can ask what the user saw on the way.
    ui.d().SetTickService([this] {
      std::string now = ScreenText(ui.cells());
      if (now != lastSeen_) {
        seen_ += now;
        lastSeen_ = std::move(now);
      }
      if (onTick) onTick();
    });
  }

  bool Saw(std::string_view text) const { return seen_.find(text) != std::string::npos; }
  std::function<void()> onTick;

  // `n` countries with four-digit prefixes "0001" ... in prefix order.
  void FillTable(int n) {
    table.Clear();
    for (int i = 1; i <= n; ++i) {
      std::string prefix = std::to_string(10000 + i).substr(1);
      table.Append(MakeDxccEntry(prefix, "Country " + std::to_string(i)));
    }
  }
  // The table as DXCC.DAT of the station directory, as the program found it at start.
  void WriteDxccFile() { dir.Write(kDxccFileName, EncodeDxccTable(table)); }

  void Open(std::string_view lastSpotPrefix = "") {
    DxccScreens screens{ui.d(), table, dir.path(), printerOutput, dataFiles, reports};
    OpenDxccEditor(screens, lastSpotPrefix);
  }

  // Screen rows from 0, as the cells count them.
  std::string Row(int row) { return ui.Row(row); }
  bool ScreenHas(std::string_view text) { return ScreenText(ui.cells()).find(text) != std::string::npos; }
  // The screen row (from 0) of the highlighted list line, or -1.
  int HighlightedRow() {
    for (int row = 1; row <= ui.d().MainBottom(); ++row) {
      if (Attr(row, 1) == ui.colours.Attribute(kVidInv)) return row;
    }
    return -1;
  }
  FakeConsole& console() { return ui.fake.console; }
  uint8_t Attr(int row, int column) { return AttrAt(ui.cells(), row, column); }

  UiWorld ui;
  DxccTable table;
  ScratchDirectory dir;
  FakePrinter printer;
  PrinterOutput printerOutput{ui.d(), printer};
  FaultFileStore dataFiles;  // the real files, with a full disk on demand
  FakeReportFileStore reports;

 private:
  std::string seen_, lastSeen_;
};

}  // namespace korval::testing
