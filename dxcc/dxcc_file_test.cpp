/*
 * Checks how the fixed-record country file is loaded and saved, and how the start-up check uses
 * it. The cases write exact bytes into a scratch directory, run one operation, then compare the
 * table and the files left behind. Record and Records supply those bytes, so the expected contents
 * do not come from the code under test, except in the fault test, which compares with
 * EncodeDxccTable. The later cases share a fixture whose Start() runs the whole check and turns a
 * StartupStop into its lines, an empty list meaning that the start went through.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <filesystem>
#include <string>
#include <vector>

#include "config/startup_stop.h"
#include "station/save_with_backup.h"
#include "dxcc/dxcc_file.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"
#include "dxcc/startup_file_check.h"

namespace korval {
namespace {

// The defaults supply the 14 status and 6 reserved bytes, so a caller has to pass exactly 4 bytes
// of prefix and 20 of name to reach 44. The size check reports a miscounted literal here, before
// it shifts the records behind it.
std::string Record(std::string_view prefix, std::string_view name, std::string_view status = "--------------",
                   std::string_view reserved = "      ") {
  std::string record = std::string(prefix) + std::string(name) + std::string(status) + std::string(reserved);
  EXPECT_EQ(record.size(), kDxccRecordSize);
  return record;
}

std::string Records(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // Adding 10000 and dropping the first digit keeps the leading zeros: 7 gives "10007", then
    // "0007". The prefixes therefore ascend and stay distinct up to 10000 records.
    std::string prefix = std::to_string(10000 + i % 10000).substr(1);  // four digits
    bytes += Record(prefix, "Country             ");
  }
  return bytes;
}

TEST(DxccFileTest, LoadReadsWholeRecordsOnly) {
  ScratchDirectory dir;
  DxccTable table;
  EXPECT_EQ(LoadDxccTable(dir.path(), table).outcome, DxccLoadResult::Outcome::CannotOpen);

  dir.Write("DXCC.DAT", "");
  // A file of no bytes is a valid table of no rows, unlike the missing file above.
  DxccLoadResult empty = LoadDxccTable(dir.path(), table);
  EXPECT_TRUE(empty.Loaded());
  EXPECT_EQ(table.Count(), 0);

  // Two records and ten bytes more; the reserved bytes are not kept.
  dir.Write("DXCC.DAT", Record("K   ", "United States       ", "WC-AA---------", "xxxxxx") +
                            Record("KG4 ", "Guantanamo Bay      ") + "0123456789");
  // The file has 2 * 44 + 10 = 98 bytes, so only two whole records fit and the ten bytes left over
  // are no error.
  DxccLoadResult two = LoadDxccTable(dir.path(), table);
  EXPECT_TRUE(two.Loaded());
  EXPECT_EQ(two.records, 2u);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Row(1).prefix, "K   ");
  EXPECT_EQ(table.Row(1).name, "United States       ");
  EXPECT_EQ(table.Status(1, DxccSlot::Cw), kWorked);
  EXPECT_EQ(table.Status(1, DxccSlot::Ssb), kConfirmed);
  EXPECT_EQ(table.Status(1, DxccSlot::Band160), kCredited);
  EXPECT_EQ(table.Row(2).prefix, "KG4 ");

  // Loading replaces every row: none of a longer table remains.
  dir.Write("DXCC.DAT", Record("ZS  ", "South Africa        "));
  EXPECT_TRUE(LoadDxccTable(dir.path(), table).Loaded());
  EXPECT_EQ(table.Count(), 1);
  // Row 2 was "KG4 " a moment ago. Rows above Count() must read as blank, so lowering the count
  // alone would not be enough.
  EXPECT_EQ(table.Row(2), BlankDxccEntry());
}

TEST(DxccFileTest, MoreRecordsThanTheTableHoldsAreRefusedAndChangeNothing) {
  ScratchDirectory dir;
  DxccTable table;
  // The seven bytes after record 400 are not a whole record and must not count as a 401st.
  dir.Write("DXCC.DAT", Records(DxccTable::kCapacity) + "partial");
  ASSERT_TRUE(LoadDxccTable(dir.path(), table).Loaded());
  EXPECT_EQ(table.Count(), DxccTable::kCapacity);

  // 401 is the smallest count that is refused; 5000 shows that the result reports the number in
  // the file and does not stop counting at the capacity.
  for (std::size_t records : {401u, 5000u}) {
    dir.Write("DXCC.DAT", Records(static_cast<int>(records)));
    DxccLoadResult tooMany = LoadDxccTable(dir.path(), table);
    EXPECT_EQ(tooMany.outcome, DxccLoadResult::Outcome::TooManyRecords);
    EXPECT_EQ(tooMany.records, records);
    EXPECT_EQ(table.Count(), DxccTable::kCapacity);
    EXPECT_EQ(table.Row(1).prefix, "0000");
  }
}

TEST(DxccFileTest, SaveWritesFixedRecordsAndKeepsThePreviousFileAsBackup) {
  ScratchDirectory dir;
  // The reserved bytes "reserv" are lost when a file is loaded, so finding them in the backup
  // shows that it holds the old file's own bytes and not a newly encoded table.
  const std::string previous = Record("VK  ", "Australia           ", "WWWWWWWWWWWWWW", "reserv");
  dir.Write("DXCC.DAT", previous);
  dir.Write("DXCC.BAK", "older backup");
  DxccTable table;
  table.Append(MakeDxccEntry("ZS", "South Africa"));
  table.Append(MakeDxccEntry("K", "United States"));
  DxccEntry odd = MakeDxccEntry("9A", "Croatia");
  odd.prefix = "9A";               // a row that lost its fixed lengths still writes 44 bytes
  odd.name = std::string(30, 'N');
  table.Append(odd);
  // Band6 is slot 13, so the letter lands after twelve dashes. Row 2 is "K" before the sort, and
  // the letter has to travel with its row.
  table.SetStatus(2, DxccSlot::Band6, kConfirmed);

  ASSERT_TRUE(SaveDxccTable(dir.path(), table, true));
  EXPECT_EQ(dir.Read("DXCC.BAK"), previous);
  EXPECT_EQ(dir.Read("DXCC.DAT"), Record("9A  ", std::string(20, 'N')) +
                                      Record("K   ", "United States       ", "------------C-") +
                                      Record("ZS  ", "South Africa        "));
  EXPECT_FALSE(dir.Has("DXCC.NEW"));
  EXPECT_EQ(table.Row(1).prefix, "9A");  // the table itself was sorted

  // Unsorted on request; the backup is now the file of the first save.
  const std::string first = dir.Read("DXCC.DAT");
  // The sort left 9A, K, ZS. Swapping the outer rows puts ZS first, and saving with false must
  // keep it there.
  std::swap(table.Row(1), table.Row(3));
  ASSERT_TRUE(SaveDxccTable(dir.path(), table, false));
  EXPECT_EQ(dir.Read("DXCC.BAK"), first);
  EXPECT_EQ(dir.Read("DXCC.DAT").substr(0, 4), "ZS  ");

  // An empty table writes an empty file; a missing DXCC.DAT leaves the backup alone.
  DxccTable empty;
  // With no current file there is nothing to back up, so the backup must still be the one from the
  // second save.
  std::filesystem::remove(dir / "DXCC.DAT");
  ASSERT_TRUE(SaveDxccTable(dir.path(), empty, true));
  EXPECT_EQ(dir.Read("DXCC.DAT"), "");
  EXPECT_EQ(dir.Read("DXCC.BAK"), first);
}

// One undisturbed save records how many file steps there are. Then each step number is used twice,
// once as failAt and once as stopAt, each time in a new directory so that no fault affects the
// next run.
TEST(DxccFileTest, AFailureAtAnyStepOfASaveLeavesThePreviousDataReadable) {
  const std::string previous = Records(3);
  const std::string older = Records(1);
  DxccTable table;
  for (int i = 0; i < 5; ++i) table.Append(MakeDxccEntry("N" + std::to_string(i), "New"));
  // The saves below do not sort, so these bytes are exactly what a completed save must leave in
  // DXCC.DAT.
  const std::string saved = EncodeDxccTable(table);

  FaultFileStore counting;
  {
    ScratchDirectory dir;
    dir.Write("DXCC.DAT", previous);
    dir.Write("DXCC.BAK", older);
    ASSERT_TRUE(SaveDxccTable(dir.path(), table, false, counting));
  }
  // Without this lower bound an empty step list would let the loop below pass without testing
  // anything.
  ASSERT_GE(counting.steps().size(), 4u);

  for (int step = 0; step < static_cast<int>(counting.steps().size()); ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    {
      ScratchDirectory dir;
      dir.Write("DXCC.DAT", previous);
      dir.Write("DXCC.BAK", older);
      FaultFileStore store;
      store.failAt = step;
      if (SaveDxccTable(dir.path(), table, false, store)) {
        // Only an existence check that could not tell lets the save go on, and then in full.
        EXPECT_EQ(dir.Read("DXCC.DAT"), saved);
        EXPECT_EQ(dir.Read("DXCC.BAK"), previous);
      } else {
        EXPECT_EQ(dir.Read("DXCC.DAT"), previous);
        // The backup is the one from before, the previous file, or gone; never a broken copy.
        std::string backup = dir.Has("DXCC.BAK") ? dir.Read("DXCC.BAK") : older;
        EXPECT_TRUE(backup == older || backup == previous);
      }
      EXPECT_FALSE(dir.Has("DXCC.NEW"));
    }
    {
      ScratchDirectory dir;
      dir.Write("DXCC.DAT", previous);
      dir.Write("DXCC.BAK", older);
      FaultFileStore store;
      store.stopAt = step;
      // The return value is ignored because a stopped save is judged by its files alone. If the
      // new data is already in place, the previous file must already be the backup, which fixes
      // the order of those two steps.
      SaveDxccTable(dir.path(), table, false, store);
      std::string file = dir.Read("DXCC.DAT");
      EXPECT_TRUE(file == previous || (file == saved && dir.Read("DXCC.BAK") == previous));
    }
  }
}

TEST(DxccFileTest, AFullDiskFailsTheSaveAndKeepsTheFile) {
  // Writes to this Linux device fail for lack of space; a system without it skips the case.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDirectory dir;
  const std::string previous = Records(2);
  dir.Write("DXCC.DAT", previous);
  // The new contents go through a disk that is always full.
  std::filesystem::create_symlink("/dev/full", dir / "DXCC.NEW");
  DxccTable table;
  table.Append(MakeDxccEntry("K", "United States"));
  EXPECT_FALSE(SaveDxccTable(dir.path(), table, false));
  EXPECT_EQ(dir.Read("DXCC.DAT"), previous);
  // The directory held no backup before, and a save that failed while writing its new contents
  // must not have made one.
  EXPECT_FALSE(dir.Has("DXCC.BAK"));
  EXPECT_FALSE(dir.Has("DXCC.NEW"));
}

TEST(DxccFileTest, TheShippedFreshDatabaseLoadsSorted) {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "KORVAL_SOURCE_DIR is not set";
  const std::filesystem::path data = std::filesystem::path(root) / "data";
  if (!std::filesystem::exists(data / "DXCC.RAW")) GTEST_SKIP() << "no shipped DXCC.RAW yet";
  ScratchDirectory dir;
  std::filesystem::copy_file(data / "DXCC.RAW", dir / "DXCC.RAW");
  // The start stops when COUNTRY.DAT is missing, but an empty one is enough to get past that
  // check.
  dir.Write("COUNTRY.DAT", "");
  MessageTable messages;
  DxccTable table;
  StartupFileCheck(dir.path(), messages, table, {});
  EXPECT_GT(table.Count(), 300);
  EXPECT_EQ(std::filesystem::file_size(dir / "DXCC.DAT"), static_cast<std::uintmax_t>(table.Count()) * kDxccRecordSize);
  // The sort is stable, so a table already in order comes out of it unchanged. Comparing each row
  // with a sorted copy therefore proves the order, including that of equal prefixes.
  DxccTable sorted = table;
  SortDxccTable(sorted);
  for (int row = 1; row <= table.Count(); ++row) {
    ASSERT_EQ(table.Row(row), sorted.Row(row)) << "row " << row;
    for (int slot = 1; slot <= kDxccSlotCount; ++slot) {
      ASSERT_EQ(table.Status(row, static_cast<DxccSlot>(slot)), kNotWorked) << "row " << row;
    }
  }
  // The rows the special prefixes of the spot analysis lead to.
  for (const char* prefix : {"K   ", "KG4 ", "FR  ", "FR/G", "FR/J", "FR/T", "SV  ", "SY  "}) {
    EXPECT_TRUE(FindDxccRow(table, prefix)) << prefix;
  }
  // The one-letter text matches the first row that begins with K. That has to be "K   ", because a
  // space sorts before the G of "KG4 ".
  EXPECT_EQ(table.Row(*FindDxccRow(table, "K")).prefix, "K   ");
}

// Holds the directory, messages and table of one simulated program start. A test may call Start()
// several times, and the files and the table carry over from one call to the next.
class StartupFileCheckTest : public ::testing::Test {
 protected:
  // The two message texts are set here so that the expected stop lines can be written out in full.
  StartupFileCheckTest() {
    messages.text[102] = "File not found";
    messages.text[kDamagedFileMessage] = "is damaged; the first bad record is";
  }

  // The stop lines of a start, or nothing when the start went through.
  std::vector<std::string> Start() {
    try {
      // The callback stands in for the IOTA step and notes how many rows are loaded when it runs,
      // which proves both that it ran and that the table came first.
      StartupFileCheck(dir.path(), messages, table, [this] { iotaLoadedAfterRows = table.Count(); });
    } catch (const StartupStop& stop) {
      return stop.lines;
    }
    return {};
  }

  ScratchDirectory dir;
  MessageTable messages;
  DxccTable table;
  // -1 means that the IOTA step has not run; 0 would be a real result, for an empty table.
  int iotaLoadedAfterRows = -1;
};

TEST_F(StartupFileCheckTest, TheShippedFreshDatabaseBecomesTheWorkingOneOnTheFirstStart) {
  dir.Write("COUNTRY.DAT", "#K#\nK United-States 8 5 5 40 -100\n");
  dir.Write("DXCC.RAW", Records(3));
  EXPECT_EQ(Start(), std::vector<std::string>{});
  EXPECT_TRUE(dir.Has("DXCC.DAT"));
  EXPECT_FALSE(dir.Has("DXCC.RAW"));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(iotaLoadedAfterRows, 3);  // the IOTA step comes last

  // The second start finds DXCC.DAT itself.
  dir.Write("DXCC.DAT", Records(2));
  EXPECT_EQ(Start(), std::vector<std::string>{});
  EXPECT_EQ(table.Count(), 2);
}

// A save killed in the middle leaves its pending files; the start clears them, and the file and
// its backup are the whole ones the save left.
TEST_F(StartupFileCheckTest, TheStartRemovesWhatAKilledSaveLeft) {
  dir.Write("COUNTRY.DAT", "#K#\nK United-States 8 5 5 40 -100\n");
  dir.Write("DXCC.DAT", Records(2));
  dir.Write("DXCC.BAK", Records(1));
  // Fifty bytes are one record and six bytes of the next, as an interrupted write could leave
  // them. The backup fragment below is shorter than a single record.
  dir.Write("DXCC.NEW", Records(3).substr(0, 50));
  dir.Write("DXCC.NBK", Records(2).substr(0, 20));
  EXPECT_EQ(Start(), std::vector<std::string>{});
  EXPECT_FALSE(dir.Has("DXCC.NEW"));
  EXPECT_FALSE(dir.Has("DXCC.NBK"));
  EXPECT_EQ(dir.Read("DXCC.BAK"), Records(1));
  EXPECT_EQ(table.Count(), 2);
}

TEST_F(StartupFileCheckTest, MissingFilesAndTooManyCountriesStopTheStart) {
  dir.Write("DXCC.DAT", Records(1));
  // Each stop in this test has one cause: DXCC.DAT is good here, and COUNTRY.DAT is present in the
  // steps that follow.
  EXPECT_EQ(Start(), std::vector<std::string>{"File not found: COUNTRY.DAT"});
  EXPECT_EQ(iotaLoadedAfterRows, -1);

  dir.Write("COUNTRY.DAT", "");
  std::filesystem::remove(dir / "DXCC.DAT");
  EXPECT_EQ(Start(), std::vector<std::string>{"File not found: DXCC.DAT"});

  dir.Write("DXCC.DAT", Records(401));
  EXPECT_EQ(Start(), std::vector<std::string>{"*** " + (dir / "DXCC.DAT").string() +
                                              " : 401 countries, more than the 400 the table holds"});
  // A refused file must not leave its first 400 rows in the table.
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(iotaLoadedAfterRows, -1);
  EXPECT_EQ(dir.Read("DXCC.DAT"), Records(401));  // nothing is cut off the file
}

TEST_F(StartupFileCheckTest, ADamagedDatabaseStopsTheStartAndNamesItsFirstBadRecord) {
  dir.Write("COUNTRY.DAT", "");
  // The seed is fixed and std::mt19937 gives the same sequence everywhere, so the noise, and with
  // it the expected first bad record, is the same in each run.
  std::mt19937 random(18);
  std::string noise(10 * kDxccRecordSize, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string good = Records(4);
  // Replaces the bytes of record `record` (from 1) at `offset`.
  const auto spoilt = [&good](int record, std::size_t offset, std::string_view bytes) {
    std::string file = good;
    file.replace((record - 1) * kDxccRecordSize + offset, bytes.size(), bytes);
    return file;
  };
  // Offset 24 is the first status letter, so kStatus + 13 is the last of the fourteen.
  constexpr std::size_t kStatus = kDxccPrefixLength + kDxccNameLength;
  // Each kind breaks one rule for a prefix or status byte and gives the record, counted from 1,
  // that the message must name. The zero byte is built as std::string(1, '\0') because a plain
  // "\0" literal would convert to an empty view. The last kind has faults in records 2 and 5, and
  // only the first may be reported.
  const struct {
    const char* what;
    std::string file;
    int badRecord;
  } kinds[] = {
      {"random bytes", noise, 1},
      {"a lower-case status letter", spoilt(3, kStatus + 5, "w"), 3},
      {"a status letter of no meaning", spoilt(2, kStatus + 13, "X"), 2},
      {"a zero byte among the letters", spoilt(4, kStatus, std::string(1, '\0')), 4},
      {"a blank status", spoilt(1, kStatus + 2, " "), 1},
      {"a lower-case prefix", spoilt(2, 0, "k"), 2},
      {"a control character in the prefix", spoilt(3, 3, "\n"), 3},
      {"a prefix character no prefix holds", spoilt(4, 1, "-"), 4},
      {"the first of two bad records", spoilt(2, 0, "#") + Record("K   ", "After               ", "?-------------"), 2},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    dir.Write("DXCC.DAT", kind.file);
    // The kinds share one fixture, so table and marker are reset to make the checks below speak
    // for this kind alone.
    table = DxccTable{};
    iotaLoadedAfterRows = -1;
    EXPECT_EQ(Start(), std::vector<std::string>{"*** DXCC.DAT is damaged; the first bad record is " +
                                                std::to_string(kind.badRecord)});
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(iotaLoadedAfterRows, -1);
    EXPECT_EQ(dir.Read("DXCC.DAT"), kind.file);  // left for the operator to mend or restore
  }

  // A damaged DXCC.RAW becomes DXCC.DAT on the first start, and is refused as that.
  std::filesystem::remove(dir / "DXCC.DAT");
  dir.Write("DXCC.RAW", spoilt(2, kStatus, "c"));
  EXPECT_EQ(Start(), std::vector<std::string>{"*** DXCC.DAT is damaged; the first bad record is 2"});
}

TEST_F(StartupFileCheckTest, WhatTheFileFormatAllowsStillLoads) {
  dir.Write("COUNTRY.DAT", "");
  // The counterpart of the damaged kinds. The third file uses the edge characters of the prefix
  // ranges, all four status letters, control and high bytes in a name and zero reserved bytes;
  // none of these may stop the start.
  const struct {
    const char* what;
    std::string file;
    int rows;
  } files[] = {
      {"an empty file", "", 0},
      {"a torn last record, which is ignored", Records(3) + Records(1).substr(0, 30), 3},
      {"every prefix character and letter", Record(" */0", "any name \x01\xFF         ", "-WCA-WCA-WCA-W", std::string(6, '\0')) +
                                                 Record("9AZ ", "*Deleted            ", "AAAAAAAAAAAAAA"),
       2},
      {"blank prefix and name", Record("    ", std::string(20, ' ')), 1},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    dir.Write("DXCC.DAT", file.file);
    EXPECT_EQ(Start(), std::vector<std::string>{});
    // The table is not reset between files, so the falling counts 3, 2, 1 also show that each
    // start replaces the rows of the one before.
    EXPECT_EQ(table.Count(), file.rows);
  }
}

}  // namespace
}  // namespace korval
