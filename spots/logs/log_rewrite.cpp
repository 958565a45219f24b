/*
 * Writes a log anew without the records that a purge or a trim drops. RewriteLog drives one
 * FileRewrite in a fixed order: Begin gives the size, CopyRecords reads and writes block by block,
 * and Finish comes only after every kept record has been written. A step that reports failure ends
 * the rewrite with a LogIoError.
 */
#include "spots/logs/log_rewrite.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "spots/log_files.h"
#include "station/file_rewrite.h"

namespace korval {

namespace {

// Records copied per read and write: the memory a rewrite takes, whatever the size of the log.
constexpr std::size_t kCopyBlockRecords = 1024;
constexpr int64_t kRecordBytes = static_cast<int64_t>(kLogRecordSize);

// Call this only after a step of the rewrite has failed, since the message is built from the
// failure it recorded.
[[noreturn]] void Throw(const FileRewrite& rewrite) {
  const FileRewrite::Failure& failure = rewrite.failure();
  throw LogIoError(LogFailure(failure.what, failure.path, failure.error));
}

// Copies the records that stay to the new file; returns the whole records written.
int64_t CopyRecords(FileRewrite& rewrite, RewriteMode mode, int64_t trimIndex, int64_t wholeRecords,
                    const std::filesystem::path& log) {
  std::vector<LogRecord> in(kCopyBlockRecords);
  std::vector<LogRecord> out;
  out.reserve(kCopyBlockRecords);
  int64_t index = 0;
  int64_t written = 0;
  while (index < wholeRecords) {
    // The last block is cut to what remains: 2500 records go as 1024, 1024 and 452.
    const int64_t want = std::min<int64_t>(static_cast<int64_t>(kCopyBlockRecords), wholeRecords - index);
    const std::size_t bytes = static_cast<std::size_t>(want * kRecordBytes);
    std::size_t got = 0;
    if (!rewrite.Read(in.data(), bytes, got)) Throw(rewrite);
    // The amount asked for comes from the size at Begin, so fewer bytes mean that the log has
    // shrunk since.
    if (got != bytes) {
      throw LogIoError("cannot read " + log.filename().string() + ": the file has been shortened");
    }
    out.clear();
    // The index runs on across blocks, because trimIndex counts from the start of the log.
    for (int64_t i = 0; i < want; ++i, ++index) {
      const LogRecord& record = in[static_cast<std::size_t>(i)];
      // A trimIndex of 3 drops indexes 0 to 3, four records; the default -1 drops none.
      const bool drop = mode == RewriteMode::Purge ? IsMarked(record) : index <= trimIndex;
      if (!drop) out.push_back(record);
    }
    if (!rewrite.Write(std::string_view(reinterpret_cast<const char*>(out.data()), out.size() * kLogRecordSize))) {
      Throw(rewrite);
    }
    written += static_cast<int64_t>(out.size());
  }
  return written;
}

}  // namespace

std::filesystem::path BackupName(const std::filesystem::path& log) {
  std::filesystem::path name = log;
  name.replace_extension(".BAK");
  return name;
}

RewriteResult RewriteLog(FileStore& store, const std::filesystem::path& log, RewriteMode mode, int64_t trimIndex) {
  FileRewrite rewrite(store, log, BackupName(log));
  const int64_t size = rewrite.Begin();
  if (size < 0) Throw(rewrite);
  RewriteResult result;
  // A log of 273 bytes has 3 whole records and 33 bytes over; the copy stops after the whole ones,
  // so the new log ends on a record boundary.
  result.droppedTailBytes = size % kRecordBytes;
  result.count = CopyRecords(rewrite, mode, trimIndex, size / kRecordBytes, log);
  if (!rewrite.Finish()) Throw(rewrite);
  return result;
}

RewriteResult RewriteLog(const std::filesystem::path& log, RewriteMode mode, int64_t trimIndex) {
  DiskFileStore disk;
  return RewriteLog(disk, log, mode, trimIndex);
}

}  // namespace korval
