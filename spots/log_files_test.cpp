#include "spots/log_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "config/startup_stop.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Records(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) {
    const LogRecord record = MakeLogRecord(text);
    bytes.append(record.begin(), record.end());
  }
  return bytes;
}

MessageTable Messages() {
  MessageTable messages;
  messages.text[kDxLogCreateMessage] = "DXINFO.DAT cannot be created";
  messages.text[kWwvLogCreateMessage] = "WWVINFO.DAT cannot be created";
  return messages;
}

// Built anew or over the bytes of an earlier record, at every length that fills it differently.
TEST(LogFilesTest, RecordIsLengthByteTextAndBlanks) {
  const std::string line = "  14025.0  3B8CW        1-Mar-26 1120Z tnx qso 73 from a long comment <EA4BQ>xyzwv";
  for (std::size_t length : {0, 42, 78, 79, 82}) {
    SCOPED_TRACE(length);
    const std::string text = line.substr(0, length);
    const std::size_t kept = std::min<std::size_t>(length, 79);
    std::string expected(1, static_cast<char>(kept));
    expected += text.substr(0, kept);
    expected += std::string(kLogRecordSize - 1 - kept, ' ');
    const LogRecord record = MakeLogRecord(text);
    EXPECT_EQ(std::string(record.begin(), record.end()), expected);
    LogRecord reused;
    reused.fill('#');
    FillLogRecord(reused, text);
    EXPECT_EQ(std::string(reused.begin(), reused.end()), expected);
  }
}

TEST(LogFilesTest, OpenLogFilesCreatesMissingLogsAndKeepsExistingOnes) {
  ScratchDirectory dir;
  const std::string earlier = std::string(1, '\x03') + "old" + std::string(76, ' ');
  std::ofstream(dir.path() / kDxLogName, std::ios::binary) << earlier;
  OpenLogFiles(dir.path(), Messages(), false);
  EXPECT_EQ(Contents(dir.path() / kDxLogName), earlier);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kWwvLogName));
  OpenLogFiles(dir.path(), Messages(), true);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / kWwvLogName), 0u);
}

TEST(LogFilesTest, LogThatCannotBeCreatedStopsTheStartWithItsMessage) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / kDxLogName);  // a directory where the log belongs
  try {
    OpenLogFiles(dir.path(), Messages(), true);
    ADD_FAILURE() << "no stop";
  } catch (const StartupStop& stop) {
    EXPECT_EQ(stop.lines, std::vector<std::string>{"DXINFO.DAT cannot be created"});
  }
  std::filesystem::remove(dir.path() / kDxLogName);
  std::filesystem::create_directory(dir.path() / kWwvLogName);
  try {
    OpenLogFiles(dir.path(), Messages(), true);
    ADD_FAILURE() << "no stop";
  } catch (const StartupStop& stop) {
    EXPECT_EQ(stop.lines, std::vector<std::string>{"WWVINFO.DAT cannot be created"});
  }
}

TEST(LogFilesTest, AppendWritesWholeRecordsToTheLogOfTheKindAndTheFileIsCompleteAfterEach) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), true);
  LogFiles logs(dir.path());
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "first"), LogAppendResult::Written);
  EXPECT_EQ(Contents(dir.path() / kDxLogName).size(), kLogRecordSize) << "on disk before the next spot";
  EXPECT_EQ(logs.Append(LineKind::SpotNode, "second"), LogAppendResult::Written);
  EXPECT_EQ(logs.Append(LineKind::WwvBell, "wwv"), LogAppendResult::Written);
  EXPECT_EQ(logs.Append(LineKind::AnnounceAll, "ann"), LogAppendResult::NotLogged);
  EXPECT_EQ(logs.Append(LineKind::TalkToMe, "talk"), LogAppendResult::NotLogged);
  const std::string dx = Contents(dir.path() / kDxLogName);
  ASSERT_EQ(dx.size(), 2 * kLogRecordSize);
  EXPECT_EQ(dx.substr(0, 6), "\x05" "first");
  EXPECT_EQ(dx.substr(kLogRecordSize, 7), "\x06" "second");
  EXPECT_EQ(Contents(dir.path() / kWwvLogName).substr(0, 4), "\x03" "wwv");
  EXPECT_FALSE(logs.NotWriting());
}

TEST(LogFilesTest, AppendGoesAfterTheLastWholeRecord) {
  ScratchDirectory dir;
  const LogRecord kept = MakeLogRecord("kept");
  const std::string whole(kept.begin(), kept.end());
  std::ofstream(dir.path() / kDxLogName, std::ios::binary) << whole << "torn";
  LogFiles logs(dir.path());
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "new"), LogAppendResult::Written);
  const std::string dx = Contents(dir.path() / kDxLogName);
  ASSERT_EQ(dx.size(), 2 * kLogRecordSize);
  EXPECT_EQ(dx.substr(0, kLogRecordSize), whole);
  EXPECT_EQ(dx.substr(kLogRecordSize, 4), "\x03" "new");
}

TEST(LogFilesTest, MissingLogIsNotRecreatedByAnAppend) {
  ScratchDirectory dir;
  LogFiles logs(dir.path());
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "x"), LogAppendResult::OpenFailed);
  EXPECT_TRUE(logs.NotWriting());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kDxLogName));
}

// What happens to the log between two spots while the program keeps it open.
TEST(LogFilesTest, ALogDeletedMovedOrReplacedBetweenTwoSpotsIsSeenBeforeTheNextWrite) {
  ScratchDirectory dir;
  const std::filesystem::path log = dir.path() / kDxLogName;
  const std::filesystem::path moved = dir.path() / "elsewhere.dat";
  OpenLogFiles(dir.path(), Messages(), false);
  LogFiles logs(dir.path());
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "one"), LogAppendResult::Written);

  std::filesystem::remove(log);
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "two"), LogAppendResult::OpenFailed);
  EXPECT_TRUE(logs.NotWriting());
  EXPECT_FALSE(std::filesystem::exists(log));

  std::ofstream(log, std::ios::binary).flush();  // a new, empty log (as the browser leaves it)
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "three"), LogAppendResult::Written);
  EXPECT_FALSE(logs.NotWriting());

  // The browser's rewrite: the old file becomes the backup, a new file takes its name.
  std::filesystem::rename(log, dir.path() / "DXINFO.BAK");
  const LogRecord copied = MakeLogRecord("copied");
  std::ofstream(log, std::ios::binary) << std::string(copied.begin(), copied.end());
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "four"), LogAppendResult::Written);
  const std::string now = Contents(log);
  ASSERT_EQ(now.size(), 2 * kLogRecordSize);
  EXPECT_EQ(now.substr(kLogRecordSize, 5), "\x04" "four") << "the append went to the new file";
  EXPECT_EQ(Contents(dir.path() / "DXINFO.BAK").size(), kLogRecordSize);

  std::filesystem::rename(log, moved);
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "five"), LogAppendResult::OpenFailed);
  EXPECT_EQ(Contents(moved).size(), 2 * kLogRecordSize) << "a moved log is not written behind the user's back";
}

TEST(LogFilesTest, ALogMadeReadOnlyIsOpenedAnewAndSoNotWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  ScratchDirectory dir;
  const std::filesystem::path log = dir.path() / kDxLogName;
  OpenLogFiles(dir.path(), Messages(), false);
  LogFiles logs(dir.path());
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "one"), LogAppendResult::Written);
  std::filesystem::permissions(log, std::filesystem::perms::owner_read);
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "two"), LogAppendResult::OpenFailed);
  std::filesystem::permissions(log, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "three"), LogAppendResult::Written);
  EXPECT_EQ(Contents(log).size(), 2 * kLogRecordSize);
}

int CountSteps(const FaultFileStore& disk, const std::string& step) {
  return static_cast<int>(std::count(disk.steps().begin(), disk.steps().end(), step));
}

// Within one turn the path is not looked at again, nor in the turns of the next second: a burst
// or a paced stream costs one stat() a second, and the records of that second go to the file
// that was the log. A turn a second after the last look sees the change, and so does the next
// record after LookBeforeNextWrite (the program's own rewrites and the shell), whatever the time.
TEST(LogFilesTest, ThePathIsLookedAtOnceASecondAndAtOnceWhenAsked) {
  ScratchDirectory dir;
  const std::filesystem::path log = dir.path() / kDxLogName;
  const std::filesystem::path moved = dir.path() / "elsewhere.dat";
  OpenLogFiles(dir.path(), Messages(), false);
  FaultFileStore disk;
  LogFiles logs(dir.path(), &disk);
  const uint64_t t0 = 5000;
  logs.BeginTurn(t0);
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "one"), LogAppendResult::Written);
  std::filesystem::rename(log, moved);
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "two"), LogAppendResult::Written) << "same turn: no look";
  logs.BeginTurn(t0 + kLogPathLookMs - 1);
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "three"), LogAppendResult::Written) << "within the second: no look";
  EXPECT_EQ(Contents(moved), Records({"one", "two", "three"}));
  EXPECT_EQ(CountSteps(disk, "stat DXINFO.DAT"), 1);
  logs.BeginTurn(t0 + kLogPathLookMs);
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "four"), LogAppendResult::OpenFailed) << "a second on: seen";
  EXPECT_TRUE(logs.NotWriting());
  EXPECT_EQ(Contents(moved).size(), 3 * kLogRecordSize);

  // Back at the path, and the next look a second away: asked, the next record looks at once.
  std::filesystem::rename(moved, log);
  logs.BeginTurn(t0 + kLogPathLookMs + 1);
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "five"), LogAppendResult::Written);
  std::filesystem::rename(log, moved);
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "six"), LogAppendResult::OpenFailed);
  EXPECT_EQ(Contents(moved), Records({"one", "two", "three", "five"}));
}

// A log that cannot take a record is the log that cannot be written: shown, tried again at the
// next record, and never the end of the program.
TEST(LogFilesTest, FailingWriteIsReportedNotPassedOffAsWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDirectory dir;
  std::filesystem::create_symlink("/dev/full", dir.path() / kDxLogName);
  LogFiles logs(dir.path());
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "x"), LogAppendResult::WriteFailed);
  EXPECT_TRUE(logs.NotWriting());
}

// The disk fills while spots arrive: the record that fits only in part is cut off again, the
// records already written stay, and logging resumes with the first record after space returns.
TEST(LogFilesTest, AFullDiskCutsThePartialRecordAndLoggingResumesWhenSpaceReturns) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), true);
  FaultFileStore disk;
  LogFiles logs(dir.path(), &disk);
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "one"), LogAppendResult::Written);
  disk.spaceLeft = static_cast<int64_t>(kLogRecordSize + kLogRecordSize / 2);
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "two"), LogAppendResult::Written);
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "three"), LogAppendResult::WriteFailed) << "half of it fits";
  EXPECT_TRUE(logs.NotWriting());
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"one", "two"}));
  EXPECT_EQ(logs.Append(LineKind::WwvBell, "wwv"), LogAppendResult::WriteFailed) << "nothing fits";
  EXPECT_EQ(Contents(dir.path() / kWwvLogName), "");
  disk.spaceLeft = -1;
  logs.LookBeforeNextWrite();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "four"), LogAppendResult::Written);
  EXPECT_TRUE(logs.NotWriting()) << "the WWV log has taken nothing since";
  EXPECT_EQ(logs.Append(LineKind::WwvBell, "wwv again"), LogAppendResult::Written);
  EXPECT_FALSE(logs.NotWriting());
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"one", "two", "four"}));
  EXPECT_EQ(Contents(dir.path() / kWwvLogName), Records({"wwv again"}));
}

// When even the cut fails, the torn bytes stay only until the next record: it cuts them first.
TEST(LogFilesTest, ACutThatFailsIsMadeBeforeTheNextRecord) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), false);
  FaultFileStore disk;
  LogFiles logs(dir.path(), &disk);
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "one"), LogAppendResult::Written);
  disk.spaceLeft = 10;
  const int cut = static_cast<int>(disk.steps().size()) + 1;  // the write, then the cut
  disk.failAt = cut;
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "two"), LogAppendResult::WriteFailed);
  ASSERT_EQ(disk.steps()[static_cast<std::size_t>(cut)], "truncate DXINFO.DAT");
  EXPECT_EQ(Contents(dir.path() / kDxLogName).size(), kLogRecordSize + 10);
  disk.spaceLeft = -1;
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "three"), LogAppendResult::Written);
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"one", "three"}));
}

// ---- the records of a main-loop turn ----

// A turn's records reach the disk with one write per log at its end, in the order they came,
// and nothing of them before: a kill within the turn leaves the logs as the last turn left them.
TEST(LogFilesTest, TheRecordsOfATurnAreOneWritePerLogAtItsEnd) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), true);
  FaultFileStore disk;
  LogFiles logs(dir.path(), &disk);
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "before"), LogAppendResult::Written);
  for (int turn = 0; turn < 2; ++turn) {
    logs.LookBeforeNextWrite();
    logs.HoldTurnRecords();
    const std::size_t stepsBefore = disk.steps().size();
    for (const char* text : {"a", "b", "c"}) {
      EXPECT_EQ(logs.Append(LineKind::SpotUser, text + std::to_string(turn)), LogAppendResult::Written);
    }
    EXPECT_EQ(logs.Append(LineKind::WwvBell, "w" + std::to_string(turn)), LogAppendResult::Written);
    EXPECT_EQ(logs.Append(LineKind::TalkToMe, "talk"), LogAppendResult::NotLogged);
    EXPECT_EQ(logs.HeldRecords(), 4u);
    EXPECT_EQ(CountSteps(disk, "write DXINFO.DAT"), 1 + turn) << "nothing written within the turn";
    EXPECT_EQ(Contents(dir.path() / kDxLogName).size(), (1 + 3 * turn) * kLogRecordSize);
    logs.WriteTurnRecords();
    EXPECT_EQ(CountSteps(disk, "write DXINFO.DAT"), 2 + turn);
    EXPECT_EQ(CountSteps(disk, "write WWVINFO.DAT"), 1 + turn);
    EXPECT_EQ(logs.HeldRecords(), 0u);
    EXPECT_GT(disk.steps().size(), stepsBefore);
  }
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"before", "a0", "b0", "c0", "a1", "b1", "c1"}));
  EXPECT_EQ(Contents(dir.path() / kWwvLogName), Records({"w0", "w1"}));
  // The turn has ended: a record goes on by itself again.
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "after"), LogAppendResult::Written);
  EXPECT_EQ(Contents(dir.path() / kDxLogName).size(), 8 * kLogRecordSize);
}

// The disk fills during a turn's write: the records it took whole stay, the torn one is cut off,
// "D" shows, and the records it did not take go again with the next turn's, in order.
TEST(LogFilesTest, ATurnsWriteOnAFullDiskKeepsWholeRecordsAndTriesTheRestAgain) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), false);
  FaultFileStore disk;
  LogFiles logs(dir.path(), &disk);
  disk.spaceLeft = static_cast<int64_t>(kLogRecordSize + kLogRecordSize / 2);
  logs.HoldTurnRecords();
  for (const char* text : {"one", "two", "three"}) ASSERT_EQ(logs.Append(LineKind::SpotUser, text), LogAppendResult::Written);
  logs.WriteTurnRecords();
  EXPECT_TRUE(logs.NotWriting());
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"one"}));
  EXPECT_EQ(logs.HeldRecords(), 2u);

  disk.spaceLeft = 0;  // still full at the next turn
  logs.LookBeforeNextWrite();
  logs.HoldTurnRecords();
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "four"), LogAppendResult::Written);
  logs.WriteTurnRecords();
  EXPECT_TRUE(logs.NotWriting());
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"one"}));

  disk.spaceLeft = -1;
  logs.LookBeforeNextWrite();
  logs.HoldTurnRecords();
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "five"), LogAppendResult::Written);
  logs.WriteTurnRecords();
  EXPECT_FALSE(logs.NotWriting());
  EXPECT_EQ(Contents(dir.path() / kDxLogName), Records({"one", "two", "three", "four", "five"}));
}

// A disk that stays full holds no more than kMaxHeldRecords in memory: later records are refused
// (and so not logged, as a record written alone on a full disk), the held ones still go on.
TEST(LogFilesTest, AFullDiskHoldsABoundedNumberOfRecords) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), false);
  FaultFileStore disk;
  LogFiles logs(dir.path(), &disk);
  disk.spaceLeft = 0;
  logs.HoldTurnRecords();
  for (std::size_t n = 0; n < kMaxHeldRecords + 5; ++n) {
    ASSERT_EQ(logs.Append(LineKind::SpotUser, "r" + std::to_string(n)), LogAppendResult::Written) << n;
  }
  logs.WriteTurnRecords();
  ASSERT_TRUE(logs.NotWriting());
  logs.HoldTurnRecords();
  EXPECT_EQ(logs.Append(LineKind::SpotUser, "refused"), LogAppendResult::WriteFailed);
  EXPECT_EQ(logs.HeldRecords(), kMaxHeldRecords + 5) << "held while the disk was not yet known to be full";
  disk.spaceLeft = -1;
  logs.WriteTurnRecords();
  EXPECT_FALSE(logs.NotWriting());
  EXPECT_EQ(Contents(dir.path() / kDxLogName).size(), (kMaxHeldRecords + 5) * kLogRecordSize);
}

}  // namespace
}  // namespace korval
