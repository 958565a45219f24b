#include "station/save_with_backup.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

const std::string kOlder(440, 'o');     // the backup before the save
const std::string kPrevious(440, 'p');  // the file before the save
const std::string kSaved(528, 's');     // the new contents

struct Station {
  ScratchDirectory dir;
  Station(bool withBackup = true) {
    dir.Write("DXCC.DAT", kPrevious);
    if (withBackup) dir.Write("DXCC.BAK", kOlder);
  }
  bool Save(FileStore& store) { return ReplaceKeepingBackup(store, dir / "DXCC.DAT", dir / "DXCC.BAK", kSaved); }
};

TEST(SaveWithBackup, EveryFileIsFlushedBeforeItsRenameAndTheDirectoryAfterIt) {
  Station station;
  FaultFileStore disk;
  ASSERT_TRUE(station.Save(disk));
  EXPECT_EQ(station.dir.Read("DXCC.DAT"), kSaved);
  EXPECT_EQ(station.dir.Read("DXCC.BAK"), kPrevious);
  EXPECT_FALSE(station.dir.Has("DXCC.NEW"));
  EXPECT_FALSE(station.dir.Has("DXCC.NBK"));
  const std::vector<std::string>& steps = disk.steps();
  for (const char* rename : {"rename DXCC.NBK DXCC.BAK", "rename DXCC.NEW DXCC.DAT"}) {
    SCOPED_TRACE(rename);
    const int at = disk.Find(rename);
    ASSERT_GE(at, 3);
    const std::string pending = std::string(rename).substr(7, 8);
    std::vector<std::string> before;  // the steps on the pending file before its rename
    for (int i = 0; i < at; ++i) {
      const std::string& step = steps[static_cast<std::size_t>(i)];
      if (step.size() > pending.size() && step.ends_with(" " + pending)) before.push_back(step);
    }
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(before[before.size() - 2], "sync " + pending);
    EXPECT_EQ(before.back(), "close " + pending);
    ASSERT_LT(at + 1, static_cast<int>(steps.size()));
    EXPECT_EQ(steps[static_cast<std::size_t>(at + 1)], "sync-directory");
  }
  EXPECT_LT(disk.Find("rename DXCC.NBK"), disk.Find("rename DXCC.NEW")) << "the backup first";
}

// The kill window: stopped dead at any step of a save, the station has a whole DXCC.DAT (the
// previous or the saved one) and a whole DXCC.BAK (the older or the previous one) — also in the
// middle of writing the new backup, which once deleted the old backup and wrote the new one in
// its place. The next start clears what the killed save left.
TEST(SaveWithBackup, AKillAtAnyStepLeavesAWholeFileAndAWholeBackup) {
  FaultFileStore counting;
  ASSERT_TRUE(Station().Save(counting));
  for (const bool withBackup : {true, false}) {
    for (int step = 0; step < static_cast<int>(counting.steps().size()); ++step) {
      SCOPED_TRACE(counting.steps()[static_cast<std::size_t>(step)] + (withBackup ? "" : ", first save"));
      Station station(withBackup);
      FaultFileStore killed;
      killed.stopAt = step;
      station.Save(killed);
      const std::string file = station.dir.Read("DXCC.DAT");
      EXPECT_TRUE(file == kPrevious || file == kSaved);
      if (station.dir.Has("DXCC.BAK") || withBackup || file == kSaved) {
        const std::string backup = station.dir.Read("DXCC.BAK");
        EXPECT_TRUE(backup == kOlder || backup == kPrevious) << backup.size() << " bytes";
        if (file == kSaved) {
          EXPECT_EQ(backup, kPrevious);
        }
      }
      DiskFileStore disk;
      RemoveStalePendingFiles(disk, station.dir / "DXCC.DAT", station.dir / "DXCC.BAK");
      EXPECT_FALSE(station.dir.Has("DXCC.NEW"));
      EXPECT_FALSE(station.dir.Has("DXCC.NBK"));
    }
  }
}

// A failing step (a full disk, a refused rename, a failing flush) fails the save with the file
// as it was, says why, and leaves no pending file. Failures the save can live with (an existence
// check that cannot tell, a close after reading, the last directory flush) let it finish.
TEST(SaveWithBackup, AFailingStepFailsTheSaveAndKeepsTheFile) {
  FaultFileStore counting;
  ASSERT_TRUE(Station().Save(counting));
  for (int step = 0; step < static_cast<int>(counting.steps().size()); ++step) {
    SCOPED_TRACE(counting.steps()[static_cast<std::size_t>(step)]);
    Station station;
    FaultFileStore failing;
    failing.failAt = step;
    failing.failError = ENOSPC;
    if (station.Save(failing)) {
      EXPECT_EQ(station.dir.Read("DXCC.DAT"), kSaved);
      EXPECT_EQ(station.dir.Read("DXCC.BAK"), kPrevious);
    } else {
      EXPECT_EQ(failing.LastError(), ENOSPC);
      EXPECT_EQ(station.dir.Read("DXCC.DAT"), kPrevious);
      const std::string backup = station.dir.Read("DXCC.BAK");
      EXPECT_TRUE(backup == kOlder || backup == kPrevious);
    }
    EXPECT_FALSE(station.dir.Has("DXCC.NEW"));
    EXPECT_FALSE(station.dir.Has("DXCC.NBK"));
  }
}

TEST(SaveWithBackup, AFullDiskFailsTheSaveWithNothingChanged) {
  for (const int64_t space : {int64_t{0}, int64_t{100}, static_cast<int64_t>(kSaved.size() + 10)}) {
    SCOPED_TRACE(space);
    Station station;
    FaultFileStore full;
    full.spaceLeft = space;
    EXPECT_FALSE(station.Save(full));
    EXPECT_EQ(full.LastError(), ENOSPC);
    EXPECT_EQ(station.dir.Read("DXCC.DAT"), kPrevious);
    EXPECT_EQ(station.dir.Read("DXCC.BAK"), kOlder);
    EXPECT_FALSE(station.dir.Has("DXCC.NEW"));
    EXPECT_FALSE(station.dir.Has("DXCC.NBK"));
  }
}

// Two tables replaced together: a refused rename of the second puts the first back.
TEST(SaveWithBackup, ARefusedRenameOfALaterTableRestoresTheEarlierOnes) {
  ScratchDirectory dir;
  dir.Write("DXCC.DAT", kPrevious);
  dir.Write("IOTA.DAT", std::string(1200, '-'));
  const std::vector<TableFile> tables = {{dir / "DXCC.DAT", dir / "DXCC.BAK", kSaved},
                                         {dir / "IOTA.DAT", dir / "IOTA.BAK", std::string(1200, 'W')}};
  FaultFileStore counting;
  {
    ScratchDirectory other;
    other.Write("DXCC.DAT", kPrevious);
    other.Write("IOTA.DAT", std::string(1200, '-'));
    ASSERT_TRUE(SaveTables(counting, {{other / "DXCC.DAT", other / "DXCC.BAK", kSaved},
                                      {other / "IOTA.DAT", other / "IOTA.BAK", std::string(1200, 'W')}}));
  }
  FaultFileStore store;
  store.failAt = counting.Find("rename IOTA.NEW IOTA.DAT");
  ASSERT_GT(store.failAt, counting.Find("rename DXCC.NEW DXCC.DAT"));
  EXPECT_FALSE(SaveTables(store, tables));
  EXPECT_EQ(dir.Read("DXCC.DAT"), kPrevious);
  EXPECT_EQ(dir.Read("IOTA.DAT"), std::string(1200, '-'));
  for (const char* name : {"DXCC.NEW", "IOTA.NEW", "DXCC.NBK", "IOTA.NBK"}) EXPECT_FALSE(dir.Has(name)) << name;
}

// Real kills: a child saves two versions in turn as fast as it can and is killed at moments
// spread over a few milliseconds. Whenever it died, the file and the backup are whole versions.
TEST(SaveWithBackup, ARealKillDuringSavesLeavesAWholeFileAndAWholeBackup) {
  const std::string first(44 * 400, 'A');
  const std::string second(44 * 380, 'B');
  int killedInASave = 0;
  for (int attempt = 0; attempt < 30; ++attempt) {
    ScratchDirectory dir;
    dir.Write("DXCC.DAT", first);
    dir.Write("DXCC.BAK", second);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DiskFileStore disk;
      for (int i = 0;; ++i) ReplaceKeepingBackup(disk, dir / "DXCC.DAT", dir / "DXCC.BAK", i % 2 ? first : second);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 100 * attempt));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (dir.Has("DXCC.NEW") || dir.Has("DXCC.NBK")) ++killedInASave;
    const std::string file = dir.Read("DXCC.DAT");
    const std::string backup = dir.Read("DXCC.BAK");
    EXPECT_TRUE(file == first || file == second) << "attempt " << attempt << ": " << file.size() << " bytes";
    EXPECT_TRUE(backup == first || backup == second) << "attempt " << attempt << ": " << backup.size() << " bytes";
  }
  // Most kills fall in the middle of a save, where a pending file stands.
  std::printf("killed with a pending file present: %d of 30\n", killedInASave);
}

}  // namespace
}  // namespace korval
