#include "config/filter_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "config/startup_stop.h"
#include "tests/support/fake_memory.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

// A hand-edited file: comments (one naming a filter key), blanks inside keys, small letters, CR LF
// line ends, a key given twice, and no line end after the last line.
const std::string kHandEdited =
    "# KORVAL.CFG of the station\r\n"
    "PORT=1\r\n"
    "SPEED = 9600\r\n"
    "DATABITS=8\r\n"
    "LINES=25\r\n"
    "DXBUF=100\r\n"
    "MONBUF=100\r\n"
    "#DXREJECT=KLMN\r\n"
    "  dx reject = ab   \r\n"
    "\r\n"
    "MODEREJECT=R\r\n"
    "SOUND=1\r\n"
    "DXREJECT=S\r\n"
    "ALTF1=\"sh/dx\"";

FilterKeys ReadBack(const ScratchDirectory& dir) {
  Settings settings;
  ColourTable colours;
  MessageTable messages;
  FakeMemory memory;
  try {
    ReadConfiguration(dir.path(), settings, colours, messages, memory);
  } catch (const StartupStop& stop) {
    ADD_FAILURE() << "the written file is refused: " << stop.lines[0];
  }
  return FilterKeysOf(settings);
}

FilterKeys FileKeys() {
  ScratchDirectory dir;
  dir.Write(kConfigurationFileName, kHandEdited);
  return ReadBack(dir);
}

FilterKeys Rejecting(std::string bands, std::string modes) {
  FilterKeys keys;
  for (char letter : bands) keys.spotFilter.band[static_cast<std::size_t>(BandFlagIndex(letter))] = false;
  for (char letter : modes) keys.spotFilter.mode[static_cast<std::size_t>(ModeFlagIndex(letter))] = false;
  return keys;
}

TEST(FilterKeys, OnlyTheLinesOfTheChangedKeysDifferAndTheRestStaysByteForByte) {
  const FilterKeys file = FileKeys();
  ASSERT_EQ(file, Rejecting("ABS", "R"));
  FilterKeys now = Rejecting("CO", "R");  // MODEREJECT unchanged
  now.neededOnly = NeededOnly::NotWorkedOrUnconfirmed;
  now.spotterContinents = 0b0010001;  // EU and NA
  const std::string written = RewriteFilterLines(kHandEdited, now, file);
  EXPECT_EQ(written,
            "# KORVAL.CFG of the station\r\n"
            "PORT=1\r\n"
            "SPEED = 9600\r\n"
            "DATABITS=8\r\n"
            "LINES=25\r\n"
            "DXBUF=100\r\n"
            "MONBUF=100\r\n"
            "#DXREJECT=KLMN\r\n"
            "DXREJECT=CO\r\n"
            "\r\n"
            "MODEREJECT=R\r\n"
            "SOUND=1\r\n"
            "ALTF1=\"sh/dx\"\r\n"
            "NEEDEDONLY=1\r\n"
            "SPOTTERCONT=EU,NA\r\n");
  ScratchDirectory dir;
  dir.Write(kConfigurationFileName, written);
  EXPECT_EQ(ReadBack(dir), now);
}

TEST(FilterKeys, UnchangedKeysLeaveTheFileAsItIs) {
  const FilterKeys file = FileKeys();
  EXPECT_EQ(RewriteFilterLines(kHandEdited, file, file), kHandEdited);
  // An LF file with a byte-order mark keeps both; the appended key takes LF.
  const std::string lf = "\xEF\xBB\xBFPORT=1\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n";
  FilterKeys now;
  now.neededOnly = NeededOnly::NotWorked;
  EXPECT_EQ(RewriteFilterLines(lf, now, FilterKeys{}), lf + "NEEDEDONLY=2\n");
}

// Every value the box can set reads back as itself, the ones a single line cannot say included.
TEST(FilterKeys, EveryValueReadsBackToTheSameSettings) {
  const FilterKeys file = FileKeys();
  struct Case {
    const char* name;
    FilterKeys now;
    std::vector<std::string> lines;  // the lines the changed keys get
  };
  FilterKeys allModes = Rejecting("", "CSR");
  FilterKeys everything = Rejecting("ABCDEFGHIJKLMNOS", "");
  everything.spotterContinents = 0b1000000;
  FilterKeys noContinentLimit = file;
  noContinentLimit.neededOnly = NeededOnly::NotWorked;
  const std::vector<Case> cases = {
      // No band rejected: the reader takes an empty value as rejecting nothing.
      {"nothing rejected", Rejecting("", ""), {"DXREJECT=", "MODEREJECT="}},
      // MODEREJECT reads two letters of a line: the third goes on a line of its own.
      {"all modes", allModes, {"DXREJECT=", "MODEREJECT=CS", "MODEREJECT=R"}},
      {"every band", everything, {"DXREJECT=ABCDEFGHIJKLMNSO", "MODEREJECT=", "SPOTTERCONT=SA"}},
      {"needed only", noContinentLimit, {"NEEDEDONLY=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = RewriteFilterLines(kHandEdited, c.now, file);
    for (const std::string& line : c.lines) {
      EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line << " in\n" << written;
    }
    ScratchDirectory dir;
    dir.Write(kConfigurationFileName, written);
    EXPECT_EQ(ReadBack(dir), c.now);
  }
}

TEST(FilterKeys, TheStatusMarkStandsForAFilterBeyondTheFile) {
  const FilterKeys file = Rejecting("A", "");
  EXPECT_FALSE(FilterMarkShown(file, file));
  EXPECT_TRUE(FilterMarkShown(Rejecting("", ""), file)) << "a band let through that the file rejects";
  EXPECT_TRUE(FilterMarkShown(Rejecting("A", "S"), file));
  FilterKeys needed = file;
  needed.neededOnly = NeededOnly::NotWorked;
  EXPECT_TRUE(FilterMarkShown(needed, file));
  FilterKeys continents = file;
  continents.spotterContinents = kAllContinents;
  EXPECT_FALSE(FilterMarkShown(continents, file)) << "all seven limit nothing";
  continents.spotterContinents = 1;
  EXPECT_TRUE(FilterMarkShown(continents, file));
}

TEST(SaveFilterKeys, WritesTheFileWholeAndKeepsItsPermissions) {
  ScratchDirectory dir;
  dir.Write(kConfigurationFileName, kHandEdited);
  ASSERT_EQ(::chmod((dir / kConfigurationFileName).c_str(), 0640), 0);
  const FilterKeys file = FileKeys();
  FilterKeys now = file;
  now.neededOnly = NeededOnly::NotWorked;
  FaultFileStore store;
  ASSERT_TRUE(SaveFilterKeys(store, dir.path(), now, file));
  EXPECT_EQ(dir.Read(kConfigurationFileName), kHandEdited + "\r\nNEEDEDONLY=2\r\n");
  EXPECT_FALSE(dir.Has("KORVAL.NEW"));
  struct stat after {};
  ASSERT_EQ(::stat((dir / kConfigurationFileName).c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  EXPECT_NE(store.Find("rename KORVAL.NEW KORVAL.CFG"), -1);
  EXPECT_LT(store.Find("sync KORVAL.NEW"), store.Find("rename KORVAL.NEW KORVAL.CFG"));
  EXPECT_NE(store.Find("sync-directory"), -1);
}

TEST(SaveFilterKeys, AFileThatCannotBeRewrittenIsLeftUntouched) {
  const FilterKeys file = FileKeys();
  FilterKeys now = file;
  now.spotterContinents = 1;
  // Read-only: refused even where the system would let the user write (root).
  {
    ScratchDirectory dir;
    dir.Write(kConfigurationFileName, kHandEdited);
    ASSERT_EQ(::chmod((dir / kConfigurationFileName).c_str(), 0444), 0);
    FaultFileStore store;
    EXPECT_FALSE(SaveFilterKeys(store, dir.path(), now, file));
    EXPECT_EQ(dir.Read(kConfigurationFileName), kHandEdited);
    EXPECT_FALSE(dir.Has("KORVAL.NEW"));
  }
  {
    ScratchDirectory dir;
    FaultFileStore store;
    EXPECT_FALSE(SaveFilterKeys(store, dir.path(), now, file)) << "gone since the start";
    EXPECT_FALSE(dir.Has(kConfigurationFileName));
  }
  // Any step up to the rename failing (a full disk at the write, the flush or the close): the file
  // keeps its bytes and no pending file stays.
  ScratchDirectory probe;
  probe.Write(kConfigurationFileName, kHandEdited);
  FaultFileStore counting;
  ASSERT_TRUE(SaveFilterKeys(counting, probe.path(), now, file));
  const int rename = counting.Find("rename");
  ASSERT_GT(rename, 0);
  for (int step = 0; step <= rename; ++step) {
    const std::string& name = counting.steps()[static_cast<std::size_t>(step)];
    // Closing the file after looking at it or reading it changes nothing, whatever it reports.
    if (name == "close KORVAL.CFG") continue;
    SCOPED_TRACE(name);
    ScratchDirectory dir;
    dir.Write(kConfigurationFileName, kHandEdited);
    FaultFileStore failing;
    failing.failAt = step;
    failing.failError = ENOSPC;
    EXPECT_FALSE(SaveFilterKeys(failing, dir.path(), now, file));
    EXPECT_EQ(dir.Read(kConfigurationFileName), kHandEdited);
    EXPECT_FALSE(dir.Has("KORVAL.NEW"));
  }
}

}  // namespace
}  // namespace korval
