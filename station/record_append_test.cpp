/*
 * Drives the record log and the create-if-missing helper against real files in a scratch
 * directory. A fault-injecting store limits space or fails a chosen step, and the bytes on disk
 * are compared after each append, since a bad tail must be gone whether it came from before the
 * run or from a failure within it.
 */
#include "station/record_append.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

constexpr std::size_t kSize = 8;

std::array<uint8_t, kSize> Record(char c) {
  std::array<uint8_t, kSize> record;
  record.fill(static_cast<uint8_t>(c));
  return record;
}

// A short write and a torn record from an earlier crash are both cut back to whole records.
TEST(RecordAppender, KeepsTheFileAWholeNumberOfRecords) {
  ScratchDirectory dir;
  // Nine bytes with 8-byte records: 9 % 8 = 1, so one stray byte must go before the new record
  // lands at offset 8.
  dir.Write("LOG.DAT", "aaaaaaaab");  // one record and a torn one
  FaultFileStore disk;
  RecordAppender log(disk, dir / "LOG.DAT", kSize);
  ASSERT_EQ(log.Append(Record('c')), AppendResult::Written);
  EXPECT_EQ(dir.Read("LOG.DAT"), "aaaaaaaacccccccc");
  // Only 5 of the 8 bytes fit, which would leave 21 bytes; the file must be back at 16.
  disk.spaceLeft = 5;
  EXPECT_EQ(log.Append(Record('d')), AppendResult::WriteFailed);
  EXPECT_TRUE(log.Failing());
  EXPECT_EQ(dir.Read("LOG.DAT"), "aaaaaaaacccccccc");
  disk.spaceLeft = -1;
  // Steps count from zero, so the current count is the index of the very next store call.
  disk.failAt = static_cast<int>(disk.steps().size());
  EXPECT_EQ(log.Append(Record('e')), AppendResult::WriteFailed) << "a write error";
  EXPECT_EQ(log.Append(Record('f')), AppendResult::Written);
  EXPECT_FALSE(log.Failing());
  EXPECT_EQ(dir.Read("LOG.DAT"), "aaaaaaaaccccccccffffffff");
}

TEST(EnsureFileExists, CreatesAMissingFileAndNeverShortensOne) {
  ScratchDirectory dir;
  DiskFileStore disk;
  dir.Write("DXINFO.DAT", "records");
  EXPECT_TRUE(EnsureFileExists(disk, dir / "DXINFO.DAT"));
  EXPECT_EQ(dir.Read("DXINFO.DAT"), "records");
  EXPECT_TRUE(EnsureFileExists(disk, dir / "WWVINFO.DAT"));
  EXPECT_EQ(dir.Read("WWVINFO.DAT"), "");
  std::filesystem::create_directory(dir / "DIR.DAT");
  EXPECT_FALSE(EnsureFileExists(disk, dir / "DIR.DAT"));
}

}  // namespace
}  // namespace korval
