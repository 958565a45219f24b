#pragma once
// A screen world for the log screens: the real English texts, a station directory with a spot
// log, and snapshots of the screen taken at every wait of the screen under test.
#include <filesystem>
#include <vector>

#include "config/language_file.h"
#include "spots/logs/log_test_records.h"
#include "tests/support/scratch_directory.h"
#include "ui/ui_test_world.h"

namespace korval::testing {

struct LogScreenWorld : UiWorld {
  explicit LogScreenWorld(int lines = 25) : UiWorld(lines) {
    std::filesystem::copy_file(std::filesystem::path(KORVAL_DATA_DIR) / "MESSAGES.ENG", station.path() / "MESSAGES.ENG");
    messages = LoadMessages(station.path());
    display->LoadAnswerKeys();
    settings.diskOn = true;
    settings.soundOn = false;
    EnableMouse();
    // What the operator sees at each wait: the last one is the screen before the final key.
    display->SetTickService([this] {
      // A wait with a time-out never runs out of script: stop a screen that would wait forever.
      if (seen.size() > kMaxWaits) throw ScriptExhausted();
      seen.push_back(cells());
    });
  }

  std::filesystem::path Dat() const { return station.path() / "DXINFO.DAT"; }
  std::filesystem::path Bak() const { return station.path() / "DXINFO.BAK"; }

  void WriteNumbered(int n) {
    std::vector<std::string> texts;
    for (int i = 1; i <= n; ++i) texts.push_back(NumberedText(i));
    WriteLogFile(Dat(), texts);
  }

  // The screen as it was when the screen waited for its last event (fromEnd waits earlier).
  const CellBuffer& Before(std::size_t fromEnd = 0) const { return seen[seen.size() - 1 - fromEnd]; }
  std::string SeenRow(int row, std::size_t fromEnd = 0) const { return RowText(Before(fromEnd), row); }
  bool SeenAnywhere(const std::string& text) const {
    for (const CellBuffer& screen : seen) {
      if (ScreenText(screen).find(text) != std::string::npos) return true;
    }
    return false;
  }

  static constexpr std::size_t kMaxWaits = 20000;
  // Keys that must come after a notice's timed wait (which drops the keys typed before it ends).
  static constexpr uint64_t kAfterNoticeMs = 5000;

  ScratchDirectory station;
  std::vector<CellBuffer> seen;
};

}  // namespace korval::testing
