#include "spots/log_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/startup_stop.h"

namespace korval {

namespace {
// The C library's FILE: closed on every path out.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool CanOpenForReading(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  FileHandle f(std::fopen(path.c_str(), "rb"));
  return f != nullptr;
}

// Creates the file when it is missing; "ab" never truncates a log that exists but could not be
// read, so no record is lost by the test at start-up.
bool CreateIfMissing(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  FileHandle f(std::fopen(path.c_str(), "ab"));
  return f != nullptr;
}

void EnsureLog(const std::filesystem::path& path, const MessageTable& messages, int message) {
  if (CanOpenForReading(path) || CreateIfMissing(path)) return;
  throw StartupStop(messages[message]);
}

std::string Failure(const std::filesystem::path& path, const char* what, int error) {
  return std::string("cannot ") + what + " " + path.filename().string() + ": " + std::strerror(error);
}
}  // namespace

LogRecord MakeLogRecord(std::string_view text) {
  LogRecord record;
  record.fill(' ');
  const std::size_t n = std::min(text.size(), kLogRecordTextMax);
  record[0] = static_cast<uint8_t>(n);
  std::memcpy(record.data() + 1, text.data(), n);
  return record;
}

std::filesystem::path LogFileFor(const std::filesystem::path& dir, LineKind kind) {
  if (IsSpotKind(kind)) return dir / kDxLogName;
  if (IsWwvKind(kind)) return dir / kWwvLogName;
  return {};
}

void OpenLogFiles(const std::filesystem::path& dir, const MessageTable& messages, bool wwvOn) {
  EnsureLog(dir / kDxLogName, messages, kDxLogCreateMessage);
  if (wwvOn) EnsureLog(dir / kWwvLogName, messages, kWwvLogCreateMessage);
}


LogFiles::LogFiles(std::filesystem::path dir) {
  dx_.path = dir / kDxLogName;
  wwv_.path = dir / kWwvLogName;
}

LogFiles::~LogFiles() {
  Drop(dx_);
  Drop(wwv_);
}

void LogFiles::Drop(OpenLog& log) {
  if (log.fd >= 0) ::close(log.fd);
  log.fd = -1;
}

LogAppendResult LogFiles::Append(LineKind kind, std::string_view logLine) {
  if (IsSpotKind(kind)) return AppendTo(dx_, logLine);
  if (IsWwvKind(kind)) return AppendTo(wwv_, logLine);
  return LogAppendResult::NotLogged;
}

bool LogFiles::CheckPath(OpenLog& log) {
  struct stat atPath {};
  if (::stat(log.path.c_str(), &atPath) != 0) {
    Drop(log);  // deleted or moved away: not silently recreated, as an open of a missing log would fail
    return false;
  }
  if (log.fd < 0) return true;
  if (atPath.st_dev != log.device || atPath.st_ino != log.inode || atPath.st_mode != log.mode ||
      atPath.st_uid != log.owner || atPath.st_gid != log.group) {
    Drop(log);  // another file stands there now, or this one may no longer be ours to write
    return true;
  }
  log.size = static_cast<int64_t>(atPath.st_size);  // another writer may have added to it
  return true;
}

bool LogFiles::OpenAnew(OpenLog& log) {
  // No O_CREAT: the log must exist.
  log.fd = ::open(log.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  struct stat opened {};
  if (log.fd < 0 || ::fstat(log.fd, &opened) != 0) {
    Drop(log);
    return false;
  }
  log.device = opened.st_dev;
  log.inode = opened.st_ino;
  log.mode = opened.st_mode;
  log.owner = opened.st_uid;
  log.group = opened.st_gid;
  log.size = static_cast<int64_t>(opened.st_size);
  return true;
}

LogAppendResult LogFiles::AppendTo(OpenLog& log, std::string_view logLine) {
  const bool present = !log.checkDue || CheckPath(log);
  log.checkDue = false;
  if (!present || (log.fd < 0 && !OpenAnew(log))) {
    log.failing = true;
    return LogAppendResult::OpenFailed;
  }
  // After the last whole record: a torn record left by an earlier crash is cut off first.
  const auto whole = static_cast<off_t>(log.size / static_cast<int64_t>(kLogRecordSize) *
                                        static_cast<int64_t>(kLogRecordSize));
  if (whole != log.size) {
    if (::ftruncate(log.fd, whole) != 0) throw LogWriteError(Failure(log.path, "write to", errno));
    log.size = whole;
  }

  const LogRecord record = MakeLogRecord(logLine);
  ssize_t put = -1;
  do {
    put = ::write(log.fd, record.data(), record.size());
  } while (put < 0 && errno == EINTR);
  if (put == static_cast<ssize_t>(record.size())) {
    log.size += static_cast<int64_t>(record.size());
    log.failing = false;
    return LogAppendResult::Written;
  }
  const int writeError = put < 0 ? errno : ENOSPC;
  // Cut a partial record off again so the log stays a whole number of records.
  [[maybe_unused]] const int cut = ::ftruncate(log.fd, whole);
  throw LogWriteError(Failure(log.path, "write to", writeError));
}

}  // namespace korval
