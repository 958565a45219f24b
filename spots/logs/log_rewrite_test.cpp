/*
 * Runs purges and trims on real files and compares the log and its backup byte by byte with what
 * they should hold. The cases cover which records stay, what becomes of the previous version, how
 * a failure leaves the log, and appends through a LogFiles object that stays open across a
 * rewrite. The last test kills a child process in the middle of rewrites to check that the old log
 * survives.
 */
#include "spots/logs/log_rewrite.h"

#include "station/whole_file.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "spots/line_kind.h"
#include "spots/logs/log_test_records.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

using testing::NumberedText;
using testing::ReadFileBytes;
using testing::RecordBytes;
using testing::WriteLogFile;

// The numbers in `marked` count from 1, like the record texts; offset 68 of a text is column 69,
// where a purge looks for the mark.
std::vector<std::string> Numbered(int n, const std::vector<int>& marked = {}) {
  std::vector<std::string> texts;
  for (int i = 1; i <= n; ++i) {
    std::string text = NumberedText(i);
    if (std::find(marked.begin(), marked.end(), i) != marked.end()) text[68] = '^';
    texts.push_back(text);
  }
  return texts;
}

// The exact bytes of a log with these records, for comparison with a whole file.
std::string Bytes(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += RecordBytes(text);
  return bytes;
}

// Each test gets its own fixture object and with it its own scratch directory, so no log or backup
// carries over from one test to the next.
class LogRewrite : public ::testing::Test {
 protected:
  std::filesystem::path Dat() const { return dir.path() / "DXINFO.DAT"; }
  std::filesystem::path Bak() const { return dir.path() / "DXINFO.BAK"; }
  ScratchDirectory dir;
};

TEST_F(LogRewrite, PurgeWithNothingMarkedWritesAnIdenticalLogAndKeepsTheOldOneAsBak) {
  WriteLogFile(Dat(), Numbered(10));
  const std::string before = ReadFileBytes(Dat());
  const RewriteResult result = RewriteLog(Dat(), RewriteMode::Purge);
  EXPECT_EQ(result.count, 10);
  EXPECT_EQ(result.droppedTailBytes, 0);
  EXPECT_EQ(ReadFileBytes(Dat()), before);
  EXPECT_EQ(ReadFileBytes(Bak()), before);
  EXPECT_FALSE(std::filesystem::exists(PendingFileName(Dat())));
}

TEST_F(LogRewrite, PurgeDropsTheMarkedRecordsInOrder) {
  WriteLogFile(Dat(), Numbered(6, {2, 5}));
  const std::string before = ReadFileBytes(Dat());
  EXPECT_EQ(RewriteLog(Dat(), RewriteMode::Purge).count, 4);
  const std::vector<std::string> all = Numbered(6);
  // Records 2 and 5 were marked, which are indexes 1 and 4 here.
  EXPECT_EQ(ReadFileBytes(Dat()), Bytes({all[0], all[2], all[3], all[5]}));
  EXPECT_EQ(ReadFileBytes(Bak()), before);
}

TEST_F(LogRewrite, TrimDropsTheChosenRecordAndAllBefore) {
  WriteLogFile(Dat(), Numbered(6));
  // The index counts from 0, so 3 is record 4, and records 5 and 6 stay.
  EXPECT_EQ(RewriteLog(Dat(), RewriteMode::Trim, 3).count, 2);
  const std::vector<std::string> all = Numbered(6);
  EXPECT_EQ(ReadFileBytes(Dat()), Bytes({all[4], all[5]}));
}

TEST_F(LogRewrite, TrimOnTheLastRecordLeavesAnEmptyLog) {
  WriteLogFile(Dat(), Numbered(6));
  EXPECT_EQ(RewriteLog(Dat(), RewriteMode::Trim, 5).count, 0);
  // An empty log must still exist as a file of 0 bytes; the six old records are in the backup.
  EXPECT_TRUE(std::filesystem::exists(Dat()));
  EXPECT_EQ(std::filesystem::file_size(Dat()), 0u);
  EXPECT_EQ(std::filesystem::file_size(Bak()), 6u * 80);
}

TEST_F(LogRewrite, EachRewriteReplacesTheBakWithTheNewestPreviousVersion) {
  WriteLogFile(Bak(), {"a backup from long ago"});
  WriteLogFile(Dat(), Numbered(6, {1}));
  RewriteLog(Dat(), RewriteMode::Purge);
  const std::string afterFirst = ReadFileBytes(Dat());
  RewriteLog(Dat(), RewriteMode::Trim, 0);
  // The backup is now the result of the purge, the version just before the trim; neither the first
  // log nor the long-ago backup is left in it.
  EXPECT_EQ(ReadFileBytes(Bak()), afterFirst);
  // Six records less the one purged and the one trimmed.
  EXPECT_EQ(std::filesystem::file_size(Dat()), 4u * 80);
}

TEST_F(LogRewrite, BrokenTailIsDroppedAndReported) {
  WriteLogFile(Dat(), Numbered(3), std::string(33, 'x'));
  const RewriteResult result = RewriteLog(Dat(), RewriteMode::Purge);
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(result.droppedTailBytes, 33);
  EXPECT_EQ(ReadFileBytes(Dat()), Bytes(Numbered(3)));
  // The backup is the old file as it was, torn bytes included: 240 + 33.
  EXPECT_EQ(std::filesystem::file_size(Bak()), 3u * 80 + 33);
}

TEST_F(LogRewrite, FailureKeepsTheOldLogAndSaysWhy) {
  WriteLogFile(Dat(), Numbered(4, {1}));
  const std::string before = ReadFileBytes(Dat());
  // The temporary file cannot be created where a directory of its name stands.
  std::filesystem::create_directory(PendingFileName(Dat()));
  try {
    RewriteLog(Dat(), RewriteMode::Purge);
    FAIL() << "no error";
  } catch (const LogIoError& e) {
    // The reason names the file that could not be made, not the log.
    EXPECT_NE(std::string(e.what()).find("DXINFO.NEW"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(Dat()), before);
  // The failure comes before the old log is touched, so no backup appears either.
  EXPECT_FALSE(std::filesystem::exists(Bak()));
}

TEST_F(LogRewrite, MissingLogIsAnError) {
  EXPECT_THROW(RewriteLog(Dat(), RewriteMode::Purge), LogIoError);
}

TEST_F(LogRewrite, SpotsAfterARewriteGoToTheNewLog) {
  WriteLogFile(Dat(), Numbered(5, {3}));
  LogFiles logs(dir.path());  // kept open across the rewrite, as the running program keeps it
  // This append makes the object use the log before the rewrite puts another file under the same
  // name.
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "before"), LogAppendResult::Written);
  RewriteLog(Dat(), RewriteMode::Purge);
  const std::string backup = ReadFileBytes(Bak());
  logs.LookBeforeNextWrite();  // the browser is modal: the main loop's next turn follows its rewrite
  ASSERT_EQ(logs.Append(LineKind::SpotUser, "after"), LogAppendResult::Written);
  // The old file lives on as the backup; had the append still gone to it, the backup would have
  // grown.
  EXPECT_EQ(ReadFileBytes(Bak()), backup);
  const std::string now = ReadFileBytes(Dat());
  // Five records and "before" less the marked one make 5, and "after" is the sixth, at byte 400.
  ASSERT_EQ(now.size(), 6u * 80);
  EXPECT_EQ(now.substr(5 * 80), RecordBytes("after"));
}

// A purge of a large log killed at increasing moments: after every kill the log is the whole old
// one or the whole new one, and the old one is always still there as the log or as the backup.
TEST_F(LogRewrite, KilledAtAnyMomentLeavesTheWholeOldOrTheWholeNewLog) {
  constexpr int kRecords = 100000;
  std::vector<int> marked;
  // Every tenth record from the first on is marked: 10000 dropped, 90000 kept.
  for (int i = 1; i <= kRecords; i += 10) marked.push_back(i);
  const std::vector<std::string> texts = Numbered(kRecords, marked);
  WriteLogFile(Dat(), texts);
  const std::string oldLog = ReadFileBytes(Dat());
  // An undisturbed purge supplies the new log that the killed ones are compared with.
  RewriteLog(Dat(), RewriteMode::Purge);
  const std::string newLog = ReadFileBytes(Dat());
  ASSERT_EQ(newLog.size(), static_cast<std::size_t>(kRecords - static_cast<int>(marked.size())) * 80);

  int finished = 0, interrupted = 0;
  // Steps of 100 us up to 2 ms, then of 2 ms up to 60 ms: 50 kills, closest together at the start
  // of the rewrite.
  for (int delayUs = 0; delayUs <= 60000; delayUs += delayUs < 2000 ? 100 : 2000) {
    // Files left by the round before must go: a backup from then equals the old log and would
    // satisfy the check below even if this round had lost it.
    std::filesystem::remove(Bak());
    std::filesystem::remove(PendingFileName(Dat()));
    WriteLogFile(Dat(), texts);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must leave through _exit on every path; returning would run the rest of the test
      // in a second process and destroy the scratch directory that the parent still uses.
      try {
        RewriteLog(Dat(), RewriteMode::Purge);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child, SIGKILL);
    // A child that was done before the kill stays a zombie until it is waited for, so its pid
    // cannot have passed to another process, and its status shows a normal exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    (WIFSIGNALED(status) ? interrupted : finished)++;

    // A missing file reads as empty, which equals neither log, so a moment with no log at all
    // fails the first check.
    const std::string dat = std::filesystem::exists(Dat()) ? ReadFileBytes(Dat()) : std::string();
    const std::string bak = std::filesystem::exists(Bak()) ? ReadFileBytes(Bak()) : std::string();
    SCOPED_TRACE("killed after " + std::to_string(delayUs) + " us");
    ASSERT_TRUE(dat == oldLog || dat == newLog) << "log of " << dat.size() << " bytes";
    // Once the new log is in place, the old one must be whole in the backup.
    ASSERT_TRUE(dat == oldLog || bak == oldLog) << "old log lost";
  }
  // Some kills must have landed inside the rewrite, or the test shows nothing.
  EXPECT_GT(interrupted, 5);
  std::printf("rewrite kills: %d interrupted, %d finished first\n", interrupted, finished);
}

}  // namespace
}  // namespace korval
