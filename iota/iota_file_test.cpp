/*
 * Exercises loading, reloading and saving of IOTA.DAT on real files in a scratch directory. The
 * fixture holds the directory, messages, settings and table that a test shares between its calls,
 * and its Load turns a stopped start into the lines it would show. Tests usually put a
 * recognisable letter into the table or file first, so that they can tell whether a call replaced
 * the data or left it alone. The save is also run with a store that fails at a chosen step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/startup_stop.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"
#include "iota/iota_file.h"

namespace korval {
namespace {

class IotaFileTest : public ::testing::Test {
 protected:
  // The spot checks start switched on so that a load that switches them off can be seen.
  IotaFileTest() {
    messages.text[kIotaWrongSizeMessage] = "IOTA.DAT has the wrong size";
    messages.text[kIotaSizeWordMessage] = "allowed:";
    messages.text[kDamagedFileMessage] = "is damaged; the first bad record is";
    settings.iotaOn = true;
  }

  // An empty result means that start-up went on. It does not say whether a file backs the table,
  // because the return value of LoadIotaTable is dropped.
  std::vector<std::string> Load() {
    try {
      LoadIotaTable(dir.path(), table, settings, messages);
    } catch (const StartupStop& stop) {
      return stop.lines;
    }
    return {};
  }

  ScratchDirectory dir;
  MessageTable messages;
  Settings settings;
  IotaTable table;
};

TEST_F(IotaFileTest, FirstStartCreatesAFreshDatabase) {
  // A mark from before the load, which must be gone once the table is filled afresh.
  table.SetIotaStatus(7, 'W');
  EXPECT_EQ(Load(), std::vector<std::string>{});
  EXPECT_EQ(dir.Read("IOTA.DAT"), std::string(1200, '-'));
  EXPECT_EQ(table.Bytes(), std::string(1200, '-'));
  EXPECT_TRUE(settings.iotaOn);
}

TEST_F(IotaFileTest, LoadReadsEveryByteInPlace) {
  std::string bytes(1200, '-');
  bytes[0] = 'W';
  // Byte 180 belongs to index 181, since indexes count from 1 and bytes from 0.
  bytes[180] = 'C';
  bytes[1199] = 'A';
  dir.Write("IOTA.DAT", bytes);
  EXPECT_EQ(Load(), std::vector<std::string>{});
  EXPECT_EQ(table.IotaStatus(1), 'W');
  EXPECT_EQ(table.IotaStatus(181), 'C');
  EXPECT_EQ(table.IotaStatus(1200), 'A');
  EXPECT_EQ(table.Bytes(), bytes);
}

TEST_F(IotaFileTest, AFileOfAnyOtherSizeStopsTheStart) {
  const std::vector<std::string> stop = {"IOTA.DAT has the wrong size (allowed: 1200 bytes)"};
  // The sizes 1199 and 1201 lie directly on either side of the right one. The bytes are valid
  // letters, so the size alone causes the stop.
  for (std::size_t size : {0u, 600u, 1199u, 1201u, 100000u}) {
    dir.Write("IOTA.DAT", std::string(size, 'W'));
    EXPECT_EQ(Load(), stop) << size;
    EXPECT_EQ(dir.Read("IOTA.DAT").size(), size);  // left as it was
  }
}

TEST_F(IotaFileTest, AByteThatIsNoStatusLetterStopsTheStartAndNamesItsReference) {
  // The seed is fixed because the expected line names reference 1, which needs a first byte that
  // is no status letter.
  std::mt19937 random(18);
  std::string noise(1200, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const auto spoilt = [](int index, char byte) {
    std::string file(1200, '-');
    file[static_cast<std::size_t>(index) - 1] = byte;
    return file;
  };
  const struct {
    const char* what;
    std::string file;
    const char* stop;
  } kinds[] = {
      {"random bytes", noise, "1 (EU-001)"},
      {"a lower-case letter", spoilt(17, 'w'), "17 (EU-017)"},
      {"a space", spoilt(181, ' '), "181 (AF-001)"},
      {"a zero byte at the end", spoilt(1200, '\0'), "1200 (SA-100)"},
      {"a letter of no meaning", spoilt(816, 'X'), "816 (OC-001)"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    dir.Write("IOTA.DAT", kind.file);
    // Filled with a letter that the files do not supply throughout, so a refused load that had
    // touched the table would show.
    table.Fill('C');
    EXPECT_EQ(Load(), std::vector<std::string>{std::string("*** IOTA.DAT is damaged; the first bad record is ") +
                                               kind.stop});
    EXPECT_EQ(table.Bytes(), std::string(1200, 'C'));
    EXPECT_EQ(dir.Read("IOTA.DAT"), kind.file);
    // The same damage that stops a start only makes a reload return false.
    EXPECT_FALSE(ReloadIotaTable(dir.path(), table));
    EXPECT_EQ(table.Bytes(), std::string(1200, 'C'));
  }
}

TEST_F(IotaFileTest, WithoutAUsableFileTheSpotChecksAreSwitchedOff) {
  // Something that is no file stands in the way.
  std::filesystem::create_directory(dir / "IOTA.DAT");
  table.SetIotaStatus(3, 'C');
  EXPECT_EQ(Load(), std::vector<std::string>{});
  EXPECT_FALSE(settings.iotaOn);
  EXPECT_EQ(table.Bytes(), std::string(1200, '-'));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "IOTA.DAT"));

  // A station directory that cannot take a new file.
  settings.iotaOn = true;
  // Called directly, since Load would drop the return value that is tested here.
  EXPECT_FALSE(LoadIotaTable(dir / "missing", table, settings, messages));
  EXPECT_FALSE(settings.iotaOn);
}

TEST_F(IotaFileTest, ReloadTakesOnlyAWholeFile) {
  std::string bytes(1200, 'W');
  dir.Write("IOTA.DAT", bytes);
  EXPECT_TRUE(ReloadIotaTable(dir.path(), table));
  EXPECT_EQ(table.Bytes(), bytes);
  dir.Write("IOTA.DAT", "short");
  EXPECT_FALSE(ReloadIotaTable(dir.path(), table));
  std::filesystem::remove(dir / "IOTA.DAT");
  EXPECT_FALSE(ReloadIotaTable(dir.path(), table));
  // The two failed reloads, one on a file of five bytes and one with no file, must both leave the
  // 1200 letters from the first.
  EXPECT_EQ(table.Bytes(), bytes);
}

TEST_F(IotaFileTest, SaveKeepsThePreviousFileAsBackupAndEveryEntryInPlace) {
  std::string previous(1200, '-');
  previous[176] = 'C';  // EU-177: above a lowered limit, still kept
  dir.Write("IOTA.DAT", previous);
  dir.Write("IOTA.BAK", "old");
  // The first continent is EU, so its numbers from 175 on now lie above the limit.
  settings.iotaLimit[0] = 174;
  ASSERT_EQ(Load(), std::vector<std::string>{});
  table.SetIotaStatus(1, 'W');
  ASSERT_TRUE(SaveIotaTable(dir.path(), table));
  EXPECT_EQ(dir.Read("IOTA.BAK"), previous);
  std::string saved = dir.Read("IOTA.DAT");
  ASSERT_EQ(saved.size(), 1200u);
  EXPECT_EQ(saved[0], 'W');
  // Bytes 174 to 179 are EU-175 to EU-180, the entries above the limit, with the C of EU-177 among
  // them.
  EXPECT_EQ(saved.substr(174, 6), previous.substr(174, 6));
  EXPECT_FALSE(dir.Has("IOTA.NEW"));

  // Without an IOTA.DAT to keep, the save still writes the file.
  std::filesystem::remove(dir / "IOTA.DAT");
  ASSERT_TRUE(SaveIotaTable(dir.path(), table));
  EXPECT_EQ(dir.Read("IOTA.DAT"), table.Bytes());
  // With no IOTA.DAT to move aside, the older backup must stay and not be lost.
  EXPECT_EQ(dir.Read("IOTA.BAK"), previous);
}

TEST_F(IotaFileTest, TheStartRemovesWhatAKilledSaveLeft) {
  const std::string saved(1200, 'W');
  dir.Write("IOTA.DAT", saved);
  dir.Write("IOTA.NEW", std::string(600, 'C'));
  dir.Write("IOTA.NBK", std::string(300, '-'));
  EXPECT_EQ(Load(), std::vector<std::string>{});
  // The leftover file held C, so a W shows that the data came from IOTA.DAT.
  EXPECT_EQ(table.IotaStatus(1200), 'W');
  EXPECT_FALSE(dir.Has("IOTA.NEW"));
  EXPECT_FALSE(dir.Has("IOTA.NBK"));
}

TEST_F(IotaFileTest, AFailedSaveLeavesThePreviousFile) {
  const std::string previous(1200, 'C');
  table.SetIotaStatus(600, 'W');
  // This run without a failure records the steps of a whole save; the loop below then makes each
  // of them fail once.
  FaultFileStore counting;
  {
    ScratchDirectory other;
    other.Write("IOTA.DAT", previous);
    ASSERT_TRUE(SaveIotaTable(other.path(), table, counting));
  }
  for (int step = 0; step < static_cast<int>(counting.steps().size()); ++step) {
    ScratchDirectory other;
    other.Write("IOTA.DAT", previous);
    FaultFileStore store;
    store.failAt = step;
    bool saved = SaveIotaTable(other.path(), table, store);
    // A failing step need not fail the save, so either result is accepted, but the file must agree
    // with it: the new bytes after true, the old ones after false.
    EXPECT_EQ(other.Read("IOTA.DAT"), saved ? table.Bytes() : previous) << "step " << step;
    EXPECT_FALSE(other.Has("IOTA.NEW")) << "step " << step;
  }

  // On Linux a write to /dev/full fails for lack of space, so the link gives the real file store a
  // full disk to write to. Systems without the device skip this part.
  if (std::filesystem::exists("/dev/full")) {
    dir.Write("IOTA.DAT", previous);
    std::filesystem::create_symlink("/dev/full", dir / "IOTA.NEW");
    EXPECT_FALSE(SaveIotaTable(dir.path(), table));
    EXPECT_EQ(dir.Read("IOTA.DAT"), previous);
  }
}

}  // namespace
}  // namespace korval
