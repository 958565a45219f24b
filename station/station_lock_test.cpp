/*
 * Takes station locks on scratch directories inside one process and checks the outcome of each
 * attempt, then the wording of the stop line. No second process is needed, because flock ties a
 * lock to each separate open of the directory, so two objects here conflict as two programs would.
 */
#include "station/station_lock.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

TEST(StationLock, OneHolderPerDirectoryUntilItGoes) {
  ScratchDirectory station;
  ScratchDirectory other;
  {
    StationLock first(station.path());
    ASSERT_EQ(first.outcome(), StationLock::Outcome::Taken);
    StationLock second(station.path());
    EXPECT_EQ(second.outcome(), StationLock::Outcome::Held);
    // The same directory by another spelling is the same directory.
    StationLock third(station.path() / "." / "");
    EXPECT_EQ(third.outcome(), StationLock::Outcome::Held);
    StationLock elsewhere(other.path());
    EXPECT_EQ(elsewhere.outcome(), StationLock::Outcome::Taken);
  }
  // The block's end closed the first holder's descriptor, which released the lock.
  StationLock again(station.path());
  EXPECT_EQ(again.outcome(), StationLock::Outcome::Taken);
  // The lock leaves nothing in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(station.path()));
}

TEST(StationLock, AMissingDirectoryCannotBeLocked) {
  ScratchDirectory station;
  // The open fails before any lock is tried, so the outcome keeps its initial value and only the
  // reason is filled in.
  StationLock lock(station.path() / "gone");
  EXPECT_EQ(lock.outcome(), StationLock::Outcome::Unusable);
  EXPECT_FALSE(lock.reason().empty());
}

TEST(StationLock, TheStopLineNamesTheDirectory) {
  EXPECT_EQ(StationLockedLine("/home/op/shack/"),
            "*** KORVAL is already running in /home/op/shack : one KORVAL per station directory");
}

}  // namespace
}  // namespace korval
