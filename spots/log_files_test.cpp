#include "spots/log_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/startup_stop.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

MessageTable Messages() {
  MessageTable messages;
  messages.text[kDxLogCreateMessage] = "DXINFO.DAT cannot be created";
  messages.text[kWwvLogCreateMessage] = "WWVINFO.DAT cannot be created";
  return messages;
}

TEST(LogFilesTest, RecordIsLengthByteTextAndBlanks) {
  const std::string text = "  14025.0  3B8CW        1-Mar-26 1120Z tnx";
  const LogRecord record = MakeLogRecord(text);
  std::string expected(1, static_cast<char>(text.size()));
  expected += text;
  expected += std::string(kLogRecordSize - 1 - text.size(), ' ');
  EXPECT_EQ(std::string(record.begin(), record.end()), expected);
  EXPECT_EQ(MakeLogRecord(std::string(90, 'x'))[0], 79);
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

TEST(LogFilesTest, AppendWritesWholeRecordsToTheLogOfTheKind) {
  ScratchDirectory dir;
  OpenLogFiles(dir.path(), Messages(), true);
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::SpotUser, "first"), LogAppendResult::Written);
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::SpotNode, "second"), LogAppendResult::Written);
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::WwvBell, "wwv"), LogAppendResult::Written);
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::AnnounceAll, "ann"), LogAppendResult::NotLogged);
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::TalkToMe, "talk"), LogAppendResult::NotLogged);
  const std::string dx = Contents(dir.path() / kDxLogName);
  ASSERT_EQ(dx.size(), 2 * kLogRecordSize);
  EXPECT_EQ(dx.substr(0, 6), "\x05" "first");
  EXPECT_EQ(dx.substr(kLogRecordSize, 7), "\x06" "second");
  EXPECT_EQ(Contents(dir.path() / kWwvLogName).substr(0, 4), "\x03" "wwv");
}

TEST(LogFilesTest, AppendGoesAfterTheLastWholeRecord) {
  ScratchDirectory dir;
  const LogRecord kept = MakeLogRecord("kept");
  const std::string whole(kept.begin(), kept.end());
  std::ofstream(dir.path() / kDxLogName, std::ios::binary) << whole << "torn";
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::SpotUser, "new"), LogAppendResult::Written);
  const std::string dx = Contents(dir.path() / kDxLogName);
  ASSERT_EQ(dx.size(), 2 * kLogRecordSize);
  EXPECT_EQ(dx.substr(0, kLogRecordSize), whole);
  EXPECT_EQ(dx.substr(kLogRecordSize, 4), "\x03" "new");
}

TEST(LogFilesTest, MissingLogIsNotRecreatedByAnAppend) {
  ScratchDirectory dir;
  EXPECT_EQ(AppendLogRecord(dir.path(), LineKind::SpotUser, "x"), LogAppendResult::OpenFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kDxLogName));
}

TEST(LogFilesTest, FailingWriteIsReportedNotPassedOffAsWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDirectory dir;
  std::filesystem::create_symlink("/dev/full", dir.path() / kDxLogName);
  EXPECT_THROW(AppendLogRecord(dir.path(), LineKind::SpotUser, "x"), LogWriteError);
}

}  // namespace
}  // namespace korval
