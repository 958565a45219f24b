/*
 * Reads and writes the records of one log by index, at byte offset index times the record size,
 * through a descriptor that the LogRecordFile object alone owns. The size is taken once in Open
 * and split into whole records and a torn tail; neither reads nor writes change those figures
 * afterwards. System errors become LogIoError with the file name and the reason. The record
 * helpers below work only on a record in memory, so a toggled mark reaches the log only through a
 * later Write.
 */
#include "spots/logs/log_record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace korval {

namespace {
constexpr int64_t kRecordBytes = static_cast<int64_t>(kLogRecordSize);
}  // namespace

std::string LogFailure(const char* what, const std::filesystem::path& path, int error) {
  return std::string("cannot ") + what + " " + path.filename().string() + ": " + std::strerror(error);
}

std::optional<LogRecordFile> LogRecordFile::Open(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Only a refusal to write leads to a second try for reading; a missing file gives ENOENT and
  // fails at once.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // The size must be that of a regular file, since the record count is worked out from it.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return LogRecordFile(path, fd, static_cast<int64_t>(info.st_size));
}

// A file of 257 bytes gives a count of 3 and a tail of 17.
LogRecordFile::LogRecordFile(std::filesystem::path path, int fd, int64_t size)
    : path_(std::move(path)), fd_(fd), count_(size / kRecordBytes), tailBytes_(size % kRecordBytes) {}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
LogRecordFile::LogRecordFile(LogRecordFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), count_(other.count_), tailBytes_(other.tailBytes_) {}

LogRecordFile& LogRecordFile::operator=(LogRecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    count_ = other.count_;
    tailBytes_ = other.tailBytes_;
  }
  return *this;
}

LogRecordFile::~LogRecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The caller provides room for n records. pread may give fewer bytes than asked, so the loop goes
// on from where it stopped; 0 bytes means the end of the file came before the last record asked
// for.
void LogRecordFile::Read(int64_t first, int64_t n, LogRecord* out) const {
  auto* bytes = reinterpret_cast<char*>(out);
  const int64_t want = n * kRecordBytes;
  int64_t done = 0;
  while (done < want) {
    const ssize_t got = ::pread(fd_, bytes + done, static_cast<std::size_t>(want - done), first * kRecordBytes + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw LogIoError(LogFailure("read", path_, errno));
    }
    if (got == 0) throw LogIoError("cannot read " + path_.filename().string() + ": the file has been shortened");
    done += got;
  }
}

LogRecord LogRecordFile::Read(int64_t index) const {
  LogRecord record;
  Read(index, 1, &record);
  return record;
}

// The index must be below Count(): a write past the end would lengthen the file, while count_
// stays as it was.
void LogRecordFile::Write(int64_t index, const LogRecord& record) {
  std::size_t done = 0;
  while (done < record.size()) {
    const ssize_t put = ::pwrite(fd_, record.data() + done, record.size() - done,
                                 index * kRecordBytes + static_cast<int64_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw LogIoError(LogFailure("write to", path_, errno));
    }
    done += static_cast<std::size_t>(put);
  }
}

std::string RecordText(const LogRecord& record) {
  // A length byte above 79 (a damaged record) shows the 79 characters a record has.
  const std::size_t n = std::min<std::size_t>(record[0], kLogRecordTextMax);
  return std::string(reinterpret_cast<const char*>(record.data()) + 1, n);
}

LogRecord BlankRecord() { return MakeLogRecord(std::string(kLogRecordTextMax, ' ')); }

// Byte 0 is the length, so a column counted from 1 is also the index into the record.
bool IsMarked(const LogRecord& record) { return record[kDeletionMarkColumn] == kDeletionMark; }

void ToggleMark(LogRecord& record) {
  const std::size_t n = std::min<std::size_t>(record[0], kLogRecordTextMax);
  // A short record is padded with blanks up to the mark, so the mark is part of its text.
  for (std::size_t c = n + 1; c < kDeletionMarkColumn; ++c) record[c] = ' ';
  record[kDeletionMarkColumn] = IsMarked(record) ? ' ' : kDeletionMark;
  // The length grows to 69 at least and never shrinks: a text of 5 characters ends up with 69,
  // also after the mark is taken off again, and a full one keeps its 79.
  record[0] = static_cast<uint8_t>(std::max(n, kDeletionMarkColumn));
}

}  // namespace korval
