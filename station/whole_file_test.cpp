#include "station/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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

}  // namespace
}  // namespace korval
