/*
 * Checks the two steps that settle who logs in at the network TNC: ScanTncScript draws facts from
 * TNC.INI, and StationForTnc combines such facts with the settings. Each step is fed by hand, so a
 * failure points at one of them. MYCALL becomes the login only if it differs from the default of
 * Settings and the script sets no call.
 */
#include "tnc/tnc_station.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"
#include "tnc/tnc_sender.h"

namespace korval {
namespace {

TEST(StationForTnc, TheLoginIsMycallUnlessTncIniSetsOne) {
  Settings settings;
  settings.nodes = {{"a.example", "7300"}, {"b.example", "23"}};
  EXPECT_EQ(StationForTnc(settings, false, false).loginCall, "") << "the built-in MYCALL is no one's login";
  settings.myCall = "DL9XYZ";
  const TncStation station = StationForTnc(settings, false, true);
  EXPECT_EQ(station.loginCall, "DL9XYZ");
  EXPECT_EQ(station.nodes, settings.nodes);
  EXPECT_TRUE(station.scriptNamesNode);
  EXPECT_EQ(StationForTnc(settings, true, false).loginCall, "") << "ESC I of TNC.INI logs in instead";
}

TEST(ScanTncScript, FindsTheLoginAndANodeOfTheScriptsOwnCommands) {
  ScratchDirectory dir;
  const struct {
    const char* script;
    bool setsCall, namesNode;
  } cases[] = {
      {"esc I DL1ABC\r\nESC C\r\n", true, false},
      {"# ESC I DL1ABC\r\n#esc c node.example:7300\r\nMONITOR OFF\r\n", false, false},
      {"Esc c node.example:7300\r\n", false, true},
      {"ESC C node.example 7300\nESC I\n", true, true},
      {"ESC C bad:port\r\n I DL1ABC\r\n", false, false},  // a bad address names no node; no ESC before I
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    dir.Write("TNC.INI", c.script);
    const TncScriptFacts facts = ScanTncScript(dir.path(), "TNC.INI");
    EXPECT_EQ(facts.setsCall, c.setsCall);
    EXPECT_EQ(facts.namesNode, c.namesNode);
  }
  const TncScriptFacts missing = ScanTncScript(dir.path(), "NONE.INI");
  EXPECT_FALSE(missing.setsCall || missing.namesNode);
}

}  // namespace
}  // namespace korval
