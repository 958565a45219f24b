#pragma once
// Tests only: a screen world with an IOTA table backed by IOTA.DAT in a scratch station
// directory, a script of keys and clicks spaced in virtual time, and the screens the operator
// saw each time the program waited for the next one.
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "iota/iota_file.h"
#include "ui/iota/iota_screen.h"
#include "ui/iota/iota_texts.h"
#include "ui/ui_test_world.h"

namespace korval::testing {

// 25 lines: CentreRow 12. Rows below are cells counted from 0.
constexpr int kCentre = 12;
constexpr int kFirstDisplayRow = kCentre - 4;
// Virtual ms between two scripted events: longer than any tone, so every step has its frame.
constexpr int kGap = 500;

struct IotaWorld {
  IotaWorld() {
    MessageTable& m = w.messages;
    m.text[iota_texts::kExitLabel] = "Exit";
    m.text[iota_texts::kContinentLabel] = "Continent";
    m.text[iota_texts::kStatusLabel] = "Status";
    m.text[64] = "No matching entries found.";
    m.text[65] = "Please try another choice.";
    m.text[78] = "Save the changes";
    m.text[85] = "The file has been saved.";
    m.text[86] = "The previous version is kept";
    m.text[87] = "as a .BAK file.";
    m.text[iota_texts::kWorkedLabel] = "Worked";
    m.text[iota_texts::kConfirmedLabel] = "Confirmed";
    m.text[iota_texts::kGotoPrompt] = "IOTA reference";
    m.text[iota_texts::kStatisticsTitle] = "IOTA statistics";
    m.text[iota_texts::kSaveFailed] = "IOTA.DAT could not be written.";
    PrepareMessageTable(m);
    w.d().LoadAnswerKeys();
    fileBytes = std::string(kIotaEntryCount, '-');
    dir.Write(kIotaFileName, fileBytes);
    table.SetBytes(fileBytes);
  }

  // Events, each kGap after the one before.
  void Key(KeyCode key, uint64_t extraMs = 0) {
    at_ += kGap + extraMs;
    w.fake.console.PushKey(key, at_);
  }
  void Text(const std::string& text) {
    for (char c : text) Key(KeyForCharacter(static_cast<uint8_t>(c)));
  }
  void Click(int column, int row, uint8_t button = kMouseLeft, bool doubleClick = false) {
    at_ += kGap;
    w.fake.console.PushMouse(kMousePress, button, column, row, doubleClick, at_);
    w.fake.console.PushMouse(kMouseRelease, button, column, row, false, at_ + 1);
  }

  // Runs the screen on the script; the station directory may be another one.
  void Open() { Open(dir.path()); }
  void Open(const std::filesystem::path& station) {
    Record([&] { OpenIotaScreen(w.d(), table, station); });
  }
  // Runs a screen function and keeps every screen it waited on.
  template <typename Run>
  void Record(Run run) {
    w.d().SetTickService([this] {
      if (w.fake.console.HasDueEvent()) return;
      const CursorState cursor = w.screen().Cursor();
      if (frames.empty() || !(frames.back() == w.cells()) || !(cursors.back() == cursor)) {
        frames.push_back(w.cells());
        cursors.push_back(cursor);
      }
    });
    run();
    w.d().SetTickService(nullptr);
  }

  // The three display lines of a frame, and which of them is highlighted (0 when none).
  static std::string DisplayLine(const CellBuffer& frame, int line) {
    return RowText(frame, kFirstDisplayRow + line - 1, 34, 42);
  }
  int Highlighted(const CellBuffer& frame) const {
    const uint8_t inverted = static_cast<uint8_t>(w.colours.Back(kSearch) + 16 * (w.colours.Text(kSearch) & 7));
    for (int line = 1; line <= 3; ++line) {
      if (AttrAt(frame, kFirstDisplayRow + line - 1, 34) == inverted) return line;
    }
    return 0;
  }
  // The highlighted reference of a frame.
  std::string Current(const CellBuffer& frame) const {
    const int line = Highlighted(frame);
    return line == 0 ? "" : DisplayLine(frame, line).substr(0, 6);
  }
  bool SawText(const std::string& text) const {
    for (const CellBuffer& frame : frames) {
      if (ScreenText(frame).find(text) != std::string::npos) return true;
    }
    return false;
  }

  UiWorld w{25};
  ScratchDirectory dir;
  IotaTable table;
  std::string fileBytes;
  std::vector<CellBuffer> frames;
  std::vector<CursorState> cursors;  // the text cursor of each frame

 private:
  uint64_t at_ = 0;
};

}  // namespace korval::testing
