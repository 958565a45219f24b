#include "station/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

TEST(CreateWholeFile, TheFileAppearsWholeUnderItsNameAndNothingElseStays) {
  ScratchDirectory dir;
  // A temporary file left by a start that was killed is simply written over.
  dir.Write("IOTA.NEW", "half");
  const std::string bytes(1200, '-');
  ASSERT_TRUE(CreateWholeFile(dir / "IOTA.DAT", bytes));
  EXPECT_EQ(dir.Read("IOTA.DAT"), bytes);
  EXPECT_FALSE(dir.Has("IOTA.NEW"));
}

TEST(CreateWholeFile, AFailureLeavesNoFileBehind) {
  ScratchDirectory dir;
  EXPECT_FALSE(CreateWholeFile(dir / "missing" / "MESSAGES.TXT", "text"));
  EXPECT_FALSE(dir.Has("missing"));
  // The rename cannot take the name of a directory: the file is not made and the temporary goes.
  std::filesystem::create_directory(dir / "MESSAGES.TXT");
  std::filesystem::create_directory(dir / "MESSAGES.TXT" / "inside");
  EXPECT_FALSE(CreateWholeFile(dir / "MESSAGES.TXT", "text"));
  EXPECT_FALSE(dir.Has("MESSAGES.NEW"));
}

TEST(WriteFileToDisk, TellsWhichErrorStoppedIt) {
  ScratchDirectory dir;
  EXPECT_EQ(WriteFileToDisk(dir / "DXCC.NEW", "rows"), 0);
  EXPECT_EQ(dir.Read("DXCC.NEW"), "rows");
  EXPECT_EQ(WriteFileToDisk(dir / "missing" / "DXCC.NEW", "rows"), ENOENT);
  // A full disk: the bytes do not fit, and the caller can say so.
  EXPECT_EQ(WriteFileToDisk("/dev/full", std::string(100, 'x')), ENOSPC);
}

// The one rule, step by step: write the pending file, flush it, rename it, flush the directory.
TEST(CreateWholeFile, WritesFlushesRenamesAndFlushesTheDirectoryInThatOrder) {
  ScratchDirectory dir;
  FaultFileStore disk;
  ASSERT_TRUE(CreateWholeFile(disk, dir / "IOTA.DAT", "rows"));
  EXPECT_EQ(disk.steps(), (std::vector<std::string>{"open-replace IOTA.NEW", "write IOTA.NEW", "sync IOTA.NEW",
                                                    "close IOTA.NEW", "rename IOTA.NEW IOTA.DAT",
                                                    "sync-directory"}));
}

// Whichever step fails (a full disk at the write, at the flush or at the close, a rename that
// is refused), the file keeps what it held and the pending file goes; a kill at any step leaves
// the old file or the whole new one. Only the directory flush comes after the change.
TEST(CreateWholeFile, AFailedOrKilledStepLeavesTheFileAsItWas) {
  const std::string before = "old contents";
  const std::string after(5000, 'n');
  const int steps = 5;  // before the directory flush
  for (int step = 0; step < steps; ++step) {
    ScratchDirectory dir;
    dir.Write("MESSAGES.TXT", before);
    FaultFileStore failing;
    failing.failAt = step;
    failing.failError = ENOSPC;
    SCOPED_TRACE(step);
    EXPECT_FALSE(CreateWholeFile(failing, dir / "MESSAGES.TXT", after));
    EXPECT_EQ(failing.LastError(), ENOSPC);
    EXPECT_EQ(dir.Read("MESSAGES.TXT"), before);
    EXPECT_FALSE(dir.Has("MESSAGES.NEW"));

    FaultFileStore killed;
    killed.stopAt = step;
    EXPECT_FALSE(CreateWholeFile(killed, dir / "MESSAGES.TXT", after));
    EXPECT_EQ(dir.Read("MESSAGES.TXT"), before);
  }
  ScratchDirectory dir;
  FaultFileStore lateFailure;
  lateFailure.failAt = steps;
  EXPECT_TRUE(CreateWholeFile(lateFailure, dir / "MESSAGES.TXT", after)) << "the file is in place";
  EXPECT_EQ(dir.Read("MESSAGES.TXT"), after);
}

TEST(WriteAllBytes, GoesOnAfterAShortWriteAndCallsANoRoomWriteAFullDisk) {
  ScratchDirectory dir;
  FaultFileStore disk;
  int fd = -1;
  ASSERT_EQ(disk.Open(dir / "DXCC.NEW", OpenFor::Replacing, fd), 0);
  disk.spaceLeft = 3;
  EXPECT_EQ(WriteAllBytes(disk, fd, "rows"), ENOSPC);
  disk.spaceLeft = -1;
  EXPECT_EQ(WriteAllBytes(disk, fd, "more"), 0);
  disk.Close(fd);
  EXPECT_EQ(dir.Read("DXCC.NEW"), "rowmore");
}

}  // namespace
}  // namespace korval
