#pragma once
// An open spot or WWV log for the browser and the queries: whole 80-byte records read and written
// by index. A torn record at the end (left by a crash during an append) is not counted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "spots/log_files.h"

namespace korval {

// Reading, writing, moving or replacing a log failed; what() is the reason, fit to show.
class LogIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "cannot <what> <file name>: <strerror(error)>"
std::string LogFailure(const char* what, const std::filesystem::path& path, int error);

class LogRecordFile {
 public:
  // Nothing when the file is missing or cannot be opened; a log that only reading allows opens
  // too (its writes then fail with the reason).
  static std::optional<LogRecordFile> Open(const std::filesystem::path& path);

  LogRecordFile(LogRecordFile&& other) noexcept;
  LogRecordFile& operator=(LogRecordFile&& other) noexcept;
  LogRecordFile(const LogRecordFile&) = delete;
  LogRecordFile& operator=(const LogRecordFile&) = delete;
  ~LogRecordFile();

  const std::filesystem::path& Path() const { return path_; }
  // Whole records, as they were when the file was opened.
  int64_t Count() const { return count_; }
  // Bytes of a torn record after the last whole one.
  int64_t TailBytes() const { return tailBytes_; }

  // Reads records first ... first + n - 1 into out; throws LogIoError when the file cannot give
  // them all (an error, or the file was shortened behind the program's back).
  void Read(int64_t first, int64_t n, LogRecord* out) const;
  LogRecord Read(int64_t index) const;
  // Writes one record in place; throws LogIoError.
  void Write(int64_t index, const LogRecord& record);

 private:
  LogRecordFile(std::filesystem::path path, int fd, int64_t size);

  std::filesystem::path path_;
  int fd_ = -1;
  int64_t count_ = 0;
  int64_t tailBytes_ = 0;
};

// Columns of a record the browser and the queries rely on (counted from 1).
constexpr std::size_t kDeletionMarkColumn = 69;
constexpr uint8_t kDeletionMark = '^';

// The text a record holds: its length byte says how many characters, at most 79.
std::string RecordText(const LogRecord& record);
// A record whose text is 79 blanks: what rows past the end of a log show.
LogRecord BlankRecord();
bool IsMarked(const LogRecord& record);
// "^" in column 69, or a blank where there was one; the text reaches column 69 afterwards.
void ToggleMark(LogRecord& record);

}  // namespace korval
