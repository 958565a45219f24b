/*
 * Checks record access, the deletion mark and the record cache on real files in a scratch
 * directory. The logs are filled with numbered records, so a wrong offset shows up as a wrong
 * number in the text. Those numbers count from 1 while indexes count from 0: index 2 holds record
 * 3.
 */
#include "spots/logs/log_record_file.h"

#include <gtest/gtest.h>

#include "spots/logs/log_test_records.h"
#include "spots/logs/record_cache.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

using testing::NumberedText;
using testing::WriteLogFile;

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> texts;
  for (int i = 1; i <= n; ++i) texts.push_back(NumberedText(i));
  return texts;
}

TEST(LogRecordFile, CountsWholeRecordsAndReadsThemByIndex) {
  ScratchDirectory dir;
  const auto path = dir.path() / "DXINFO.DAT";
  // A crash during an append left 17 bytes of a fourth record.
  WriteLogFile(path, Numbered(3), std::string(17, 'x'));
  auto file = LogRecordFile::Open(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Count(), 3);
  EXPECT_EQ(file->TailBytes(), 17);
  EXPECT_EQ(RecordText(file->Read(2)), NumberedText(3));
  LogRecord beyond;
  // Index 3 is where the torn record lies: the read gets its 17 bytes, then meets the end of the
  // file and throws instead of handing out part of a record.
  EXPECT_THROW(file->Read(3, 1, &beyond), LogIoError);
}

TEST(LogRecordFile, MissingFileOrDirectoryDoesNotOpen) {
  ScratchDirectory dir;
  EXPECT_FALSE(LogRecordFile::Open(dir.path() / "DXINFO.DAT"));
  // A directory cannot be opened for writing, and that error (EISDIR) is not one that leads to the
  // read-only try.
  EXPECT_FALSE(LogRecordFile::Open(dir.path()));
}

TEST(LogRecordFile, FileShortenedBehindTheBrowserIsAnErrorWithItsReason) {
  ScratchDirectory dir;
  const auto path = dir.path() / "DXINFO.DAT";
  WriteLogFile(path, Numbered(5));
  auto file = LogRecordFile::Open(path);
  ASSERT_TRUE(file);
  // One record is left on disk while the open file still counts 5, so reading index 3 starts at
  // byte 240, past the new end.
  std::filesystem::resize_file(path, 80);
  try {
    file->Read(3);
    FAIL() << "no error";
  } catch (const LogIoError& e) {
    EXPECT_NE(std::string(e.what()).find("DXINFO.DAT"), std::string::npos) << e.what();
  }
}

TEST(LogRecordFile, WriteReplacesOneRecordInPlace) {
  ScratchDirectory dir;
  const auto path = dir.path() / "DXINFO.DAT";
  WriteLogFile(path, Numbered(3));
  {
    auto file = LogRecordFile::Open(path);
    file->Write(1, MakeLogRecord("changed"));
  }
  // The first object has closed its descriptor by now; opening again takes the count anew and
  // shows that the write did not change the file's length.
  auto file = LogRecordFile::Open(path);
  EXPECT_EQ(file->Count(), 3);
  EXPECT_EQ(RecordText(file->Read(0)), NumberedText(1));
  EXPECT_EQ(RecordText(file->Read(1)), "changed");
  EXPECT_EQ(RecordText(file->Read(2)), NumberedText(3));
}

TEST(RecordText, LengthByteDecidesAndIsCappedAt79) {
  LogRecord record = MakeLogRecord(std::string(79, 'a'));
  // A length that no record can have, as damage might leave it.
  record[0] = 200;
  EXPECT_EQ(RecordText(record), std::string(79, 'a'));
  record[0] = 0;
  EXPECT_EQ(RecordText(record), "");
}

TEST(ToggleMark, TwiceLeavesABlankWhereTheCommentCharacterWas) {
  LogRecord record = MakeLogRecord(std::string(79, 'c'));
  ToggleMark(record);
  EXPECT_TRUE(IsMarked(record));
  // Offset 68 in the text is column 69 of the record, because the text leaves out the length byte.
  EXPECT_EQ(RecordText(record)[68], '^');
  ToggleMark(record);
  EXPECT_FALSE(IsMarked(record));
  EXPECT_EQ(RecordText(record), std::string(68, 'c') + ' ' + std::string(10, 'c'));
}

TEST(ToggleMark, ShortRecordIsPaddedUpToTheMark) {
  LogRecord record = MakeLogRecord("short");
  record[30] = 'z';  // meaningless byte after the text
  ToggleMark(record);
  // The 5 letters, 63 blanks for columns 6 to 68 and the mark make 69 characters; the stray byte
  // in column 30 must not come to light when the text grows over it.
  EXPECT_EQ(RecordText(record), "short" + std::string(63, ' ') + "^");
}

// Where the cache starts for a view top, on a log of `count` records.
struct CacheCase {
  int64_t count, top, base, read;
};

TEST(RecordCache, SitsAroundTheViewOrAtTheEndOfTheLog) {
  ScratchDirectory dir;
  const auto path = dir.path() / "DXINFO.DAT";
  WriteLogFile(path, Numbered(1000));
  auto file = LogRecordFile::Open(path);
  // The base is 46 before the top, but not below 0: top 500 gives 454. Top 931 is the last to
  // follow this rule, with base 885 and 115 records up to the end. From 932 on the base stays at
  // 1000 - 114 = 886, which leaves 114 records to read and one blank slot.
  const std::vector<CacheCase> cases = {
      {1000, 0, 0, 115}, {1000, 45, 0, 115}, {1000, 46, 0, 115}, {1000, 500, 454, 115},
      {1000, 931, 885, 115}, {1000, 932, 886, 114}, {1000, 977, 886, 114},
  };
  for (const CacheCase& c : cases) {
    RecordCache cache;
    int64_t top = c.top;
    cache.Load(*file, top);
    EXPECT_EQ(cache.Base(), c.base) << "top " << c.top;
    EXPECT_EQ(cache.RecordsRead(), c.read) << "top " << c.top;
  }
}

TEST(RecordCache, ShortLogFillsTheRestWithBlanksAndTopMinusOneBecomesZero) {
  ScratchDirectory dir;
  const auto path = dir.path() / "DXINFO.DAT";
  WriteLogFile(path, Numbered(5));
  auto file = LogRecordFile::Open(path);
  RecordCache cache;
  int64_t top = -1;
  cache.Load(*file, top);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(cache.RecordsRead(), 5);
  EXPECT_EQ(RecordText(cache.Record(4)), NumberedText(5));
  EXPECT_EQ(RecordText(cache.Record(5)), std::string(79, ' '));
  // Holds goes by the slots, blank ones included: rows 0 to 22 lie within slots 0 to 114 although
  // the log has 5 records, while rows 100 to 122 run past the last slot.
  EXPECT_TRUE(cache.Holds(0, 23));
  EXPECT_FALSE(cache.Holds(100, 23));
}

}  // namespace
}  // namespace korval
