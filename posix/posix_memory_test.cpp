/*
 * Checks the two parsers on good and bad text, then the figures PosixMemory reports from a written
 * meminfo file and from a pretended amount.
 */
#include "posix/posix_memory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace korval {
namespace {

constexpr const char* kMeminfo =
    "MemTotal:       16318012 kB\n"
    "MemFree:         1200000 kB\n"
    "MemAvailable:    8000000 kB\n"
    "Buffers:          100000 kB\n";

TEST(PosixMemory, ReadsMemAvailable) {
  EXPECT_EQ(ParseMemAvailable(kMeminfo), 8000000ull * 1024);
  EXPECT_EQ(ParseMemAvailable("MemTotal: 5 kB\n"), std::nullopt);
  EXPECT_EQ(ParseMemAvailable("MemAvailable: lots\n"), std::nullopt);

  const auto path = std::filesystem::path(testing::TempDir()) / "meminfo";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // FreeBytes reads it.
  std::ofstream(path) << kMeminfo;
  PosixMemory memory(nullptr, path);
  EXPECT_EQ(memory.FreeBytes(), 8000000ull * 1024);
  EXPECT_EQ(memory.LargestFreeBlock(), 8000000ull * 1024);
}

TEST(PosixMemory, PretendedFigureAndReservations) {
  EXPECT_EQ(ParseMemorySetting("300000"), 300000u);
  for (const char* bad : {"", "12k", "-5", " 7", "1e6"}) EXPECT_EQ(ParseMemorySetting(bad), std::nullopt) << bad;

  // The pretended figure answers each call below, so the path is not read.
  PosixMemory memory("300000", "/nonexistent");
  EXPECT_EQ(memory.FreeBytes(), 300000u);
  memory.NoteReserved(100000);
  EXPECT_EQ(memory.FreeBytes(), 200000u);
  memory.NoteReleased(50000);
  EXPECT_EQ(memory.FreeBytes(), 250000u);
  // More than the 250000 left, so the figure stops at 0.
  memory.NoteReserved(999999);
  EXPECT_EQ(memory.FreeBytes(), 0u);
}

}  // namespace
}  // namespace korval
