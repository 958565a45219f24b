#include "station/file_rewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

const std::string kOlder = "older backup";
const std::string kOld(4000, 'o');
const std::string kNew(2000, 'n');

// Copies the old file's second half to the new one, in blocks, as a purge does.
bool Rewrite(FileStore& store, const ScratchDirectory& dir) {
  FileRewrite rewrite(store, dir / "DXINFO.DAT", dir / "DXINFO.BAK");
  if (rewrite.Begin() != static_cast<int64_t>(kOld.size())) return false;
  std::string block(1000, '\0');
  std::size_t got = 0;
  for (int i = 0; i < 4; ++i) {
    if (!rewrite.Read(block.data(), block.size(), got) || got != block.size()) return false;
    if (i >= 2 && !rewrite.Write(std::string(got, 'n'))) return false;
  }
  return rewrite.Finish();
}

struct Log {
  ScratchDirectory dir;
  Log() {
    dir.Write("DXINFO.DAT", kOld);
    dir.Write("DXINFO.BAK", kOlder);
  }
};

TEST(FileRewrite, TheNewFileIsFlushedBeforeItIsPutInPlaceAndTheOldOneIsTheBackup) {
  Log log;
  FaultFileStore disk;
  ASSERT_TRUE(Rewrite(disk, log.dir));
  EXPECT_EQ(log.dir.Read("DXINFO.DAT"), kNew);
  EXPECT_EQ(log.dir.Read("DXINFO.BAK"), kOld);
  EXPECT_FALSE(log.dir.Has("DXINFO.NEW"));
  EXPECT_FALSE(log.dir.Has("DXINFO.NBK"));
  const int sync = disk.Find("sync DXINFO.NEW");
  const int link = disk.Find("link DXINFO.DAT DXINFO.NBK");
  const int backup = disk.Find("rename DXINFO.NBK DXINFO.BAK");
  const int rename = disk.Find("rename DXINFO.NEW DXINFO.DAT");
  EXPECT_TRUE(0 < sync && sync < link && link < backup && backup < rename) << sync << link << backup << rename;
  EXPECT_EQ(disk.steps().back(), "sync-directory");
}

// A failed or killed step anywhere: the log is the whole old one or the whole new one, the
// backup is the older one or the old log, and a failure leaves the log as it was.
TEST(FileRewrite, AFailedOrKilledStepLeavesAWholeLogAndAWholeBackup) {
  FaultFileStore counting;
  {
    Log log;
    ASSERT_TRUE(Rewrite(counting, log.dir));
  }
  for (int step = 0; step < static_cast<int>(counting.steps().size()); ++step) {
    SCOPED_TRACE(counting.steps()[static_cast<std::size_t>(step)]);
    {
      Log log;
      FaultFileStore failing;
      failing.failAt = step;
      failing.failError = ENOSPC;
      const bool done = Rewrite(failing, log.dir);
      EXPECT_EQ(log.dir.Read("DXINFO.DAT"), done ? kNew : kOld);
      const std::string backup = log.dir.Read("DXINFO.BAK");
      EXPECT_TRUE(backup == kOlder || backup == kOld);
      EXPECT_FALSE(log.dir.Has("DXINFO.NEW"));
    }
    {
      Log log;
      FaultFileStore killed;
      killed.stopAt = step;
      Rewrite(killed, log.dir);
      const std::string file = log.dir.Read("DXINFO.DAT");
      EXPECT_TRUE(file == kOld || file == kNew);
      const std::string backup = log.dir.Read("DXINFO.BAK");
      EXPECT_TRUE(backup == kOlder || backup == kOld);
      if (file == kNew) {
        EXPECT_EQ(backup, kOld);
      }
    }
  }
}

TEST(FileRewrite, AFailureSaysWhatFailedOnWhichFile) {
  Log log;
  FaultFileStore full;
  full.failAt = 3;  // after opening the log, looking at it and creating the pending file
  full.failError = ENOSPC;
  FileRewrite rewrite(full, log.dir / "DXINFO.DAT", log.dir / "DXINFO.BAK");
  ASSERT_GE(rewrite.Begin(), 0);
  EXPECT_FALSE(rewrite.Write("records"));
  EXPECT_EQ(full.steps().back(), "write DXINFO.NEW");
  EXPECT_STREQ(rewrite.failure().what, "write");
  EXPECT_EQ(rewrite.failure().path.filename(), "DXINFO.NEW");
  EXPECT_EQ(rewrite.failure().error, ENOSPC);
}

}  // namespace
}  // namespace korval
