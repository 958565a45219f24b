/*
 * Runs the disk report store on real paths: a good write, two writes that must fail with a
 * readable reason, and removal of a file and a directory. The reasons come from strerror, so the
 * tests look for a fragment of its English text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "station/report_file.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

TEST(DiskReportFileStoreTest, WritesAndReportsWhyAWriteFailed) {
  ScratchDirectory dir;
  DiskReportFileStore store;
  const auto report = dir / "REPORT.TXT";
  EXPECT_FALSE(store.Exists(report));
  EXPECT_EQ(store.Write(report, "one\ntwo\n"), std::nullopt);
  EXPECT_TRUE(store.Exists(report));
  EXPECT_EQ(dir.Read("REPORT.TXT"), "one\ntwo\n");

  const std::optional<std::string> noDirectory = store.Write(dir / "no-such-dir" / "R.TXT", "x\n");
  ASSERT_TRUE(noDirectory);
  EXPECT_NE(noDirectory->find("No such file"), std::string::npos) << *noDirectory;

  if (std::filesystem::exists("/dev/full")) {
    // This device refuses data with ENOSPC, giving a full disk without filling one; systems
    // lacking it skip the check.
    const std::optional<std::string> full = store.Write("/dev/full", std::string(100000, 'x'));
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("space"), std::string::npos) << *full;
  }
}

TEST(DiskReportFileStoreTest, RemovesOnlyPlainFiles) {
  ScratchDirectory dir;
  DiskReportFileStore store;
  dir.Write("HALF.TXT", "half");
  store.Remove(dir / "HALF.TXT");
  EXPECT_FALSE(std::filesystem::exists(dir / "HALF.TXT"));
  // Left empty on purpose: filesystem::remove would delete an empty directory, so only the store's
  // file type check keeps it.
  std::filesystem::create_directory(dir / "SUB");
  store.Remove(dir / "SUB");
  EXPECT_TRUE(std::filesystem::exists(dir / "SUB"));
}

}  // namespace
}  // namespace korval
