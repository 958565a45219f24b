#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "app/app_test_station.h"
#include "app/main_loop.h"
#include "ui/status_line.h"

namespace korval {
namespace {

bool HasRow(const ModeKeys& mode, KeyCode key) {
  return std::any_of(mode.keys.begin(), mode.keys.end(), [key](const KeyBinding& row) { return row.key == key; });
}

// "Alt-B", "F8", "Alt-F10", "Up" as the help and the legend name them; 0 for a name of none.
KeyCode KeyNamed(const std::string& name) {
  std::smatch part;
  if (name == "Up") return kKeyUp;
  if (std::regex_match(name, part, std::regex("Alt-F([0-9]+)"))) return AltFunctionKey(std::stoi(part[1]));
  if (std::regex_match(name, part, std::regex("F([0-9]+)"))) return FunctionKey(std::stoi(part[1]));
  if (std::regex_match(name, part, std::regex("Alt-([A-Z])"))) {
    return static_cast<KeyCode>(ScanCodeOfAscii(static_cast<uint8_t>(part.str(1)[0])) << 8);
  }
  return 0;
}

// The keys the F1 help of the mode in force names: "Alt-F1..F9" stands for the nine.
std::set<KeyCode> KeysTheHelpNames(StationRun& run) {
  const std::string help = ScreenDuringFirstWait(run, [&] {
    run.fake.console.PushKey(kKeyF1);
    MainLoopPass(*run.program, 0);
  });
  EXPECT_NE(help.find(" H e l p "), std::string::npos) << help;
  std::set<KeyCode> keys;
  const std::regex entry("(Alt-F1\\.\\.F9|Alt-[A-Z]|Alt-F[0-9]+|F[0-9]+|Up) *: ");
  for (std::sregex_iterator it(help.begin(), help.end(), entry), end; it != end; ++it) {
    const std::string name = (*it)[1];
    if (name == "Alt-F1..F9") {
      for (int n = 1; n <= 9; ++n) keys.insert(AltFunctionKey(n));
      continue;
    }
    const KeyCode key = KeyNamed(name);
    EXPECT_NE(key, 0) << name;
    keys.insert(key);
  }
  return keys;
}

// The help names a key of each kind it speaks of (Alt and function keys); the navigation keys
// of the tables, which the help sums up in one "Up" line at most, are left out the other way.
bool HelpSpeaksOf(KeyCode key) {
  for (int n = 1; n <= 12; ++n) {
    if (key == FunctionKey(n) || key == AltFunctionKey(n)) return true;
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (key == KeyNamed(std::string("Alt-") + letter)) return true;
  }
  return false;
}

// A started station in receive mode, or in connected mode after Alt-M; false if it is not in the mode.
bool EnterMode(StationRun& run, bool connected) {
  if (connected) {
    run.fake.console.PushKey(kKeyAltM);
    MainLoopPass(*run.program, 0);
  }
  return run.program->Connected() == connected;
}

TEST(KeyTables, TheHelpOfEachModeNamesExactlyTheKeysOfItsTable) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "receive");
    StationRun run;
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EnterMode(run, connected));
    const ModeKeys& table = KeysInForce(*run.program);
    EXPECT_EQ(&table, connected ? &kConnectedKeys : &kReceiveKeys);
    const std::set<KeyCode> named = KeysTheHelpNames(run);
    ASSERT_GT(named.size(), 10u);
    for (const KeyCode key : named) EXPECT_TRUE(HasRow(table, key)) << "the help names " << std::hex << key;
    for (const KeyBinding& row : table.keys) {
      // F1 is the help itself.
      if (row.key == kKeyF1 || !HelpSpeaksOf(row.key)) continue;
      EXPECT_TRUE(named.count(row.key)) << "no help for " << std::hex << row.key;
    }
  }
}

TEST(KeyTables, EveryLegendZoneCoversTheLabelOfItsKeyAndRunsARowOfItsMode) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  const MessageTable& m = run.program->messages;
  for (const bool connected : {false, true}) {
    const ModeKeys& mode = connected ? kConnectedKeys : kReceiveKeys;
    const std::string& legend = connected ? m.connectedLegend : m.receiveLegend;
    for (const ClickZone& zone : mode.legendZones) {
      const int first = ZoneColumn(*run.program, zone.first), last = ZoneColumn(*run.program, zone.last);
      const std::string label = legend.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
      SCOPED_TRACE((connected ? "connected [" : "receive [") + label + "]");
      const std::size_t equals = label.find('=');
      ASSERT_NE(equals, std::string::npos);
      EXPECT_EQ(KeyNamed(label.substr(0, equals)), zone.key);
      EXPECT_EQ(label.find(' '), std::string::npos);
      EXPECT_EQ(legend[static_cast<std::size_t>(first - 2)], ' ');
      if (static_cast<std::size_t>(last) < legend.size()) {
        EXPECT_EQ(legend[static_cast<std::size_t>(last)], ' ');
      }
      EXPECT_TRUE(HasRow(mode, zone.key));
    }
    for (const ClickZone& zone : mode.statusZones) EXPECT_TRUE(HasRow(mode, zone.key)) << std::hex << zone.key;
  }
}

// The status line's Y: from the start for a filter KORVAL.CFG sets, and after Alt-F for one the
// box switched; a band switched back to the file's rejection takes it away again.
TEST(FilterBoxKey, TheStatusLineMarksTheFiltersOfTheRun) {
  const auto markCell = [](StationRun& run) {
    Display& display = *run.program->display;
    return RowText(display.screen().Cells(), display.Lines() - 1)[kStatusFilterColumn - 1];
  };
  {
    StationRun run;
    run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nNEEDEDONLY=1\n");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(markCell(run), kFilterMark);
  }
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "receive");
    StationRun run;
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(EnterMode(run, connected));
    EXPECT_EQ(markCell(run), ' ');
    for (int round = 0; round < 2; ++round) {
      for (KeyCode key : {kKeyAltF, kKeySpace, kKeyEsc}) run.fake.console.PushKey(key);  // 160 m
      MainLoopPass(*run.program, 0);
      EXPECT_EQ(run.program->settings.spotFilter.band[0], round == 1);
      EXPECT_EQ(markCell(run), round == 0 ? kFilterMark : ' ');
    }
  }
}

}  // namespace
}  // namespace korval
