#include "spots/log_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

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

LogAppendResult AppendLogRecord(const std::filesystem::path& dir, LineKind kind, std::string_view logLine) {
  const std::filesystem::path path = LogFileFor(dir, kind);
  if (path.empty()) return LogAppendResult::NotLogged;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return LogAppendResult::OpenFailed;
  // "r+b": the log must exist; one deleted while the program runs is not silently recreated.
  std::FILE* raw = std::fopen(path.c_str(), "r+b");
  if (raw == nullptr) return LogAppendResult::OpenFailed;
  FileHandle file(raw);

  if (std::fseek(file.get(), 0, SEEK_END) != 0) throw LogWriteError(Failure(path, "seek in", errno));
  const long size = std::ftell(file.get());
  if (size < 0) throw LogWriteError(Failure(path, "seek in", errno));
  // After the last whole record: a torn record left by an earlier crash is overwritten.
  const long end = size / static_cast<long>(kLogRecordSize) * static_cast<long>(kLogRecordSize);
  if (std::fseek(file.get(), end, SEEK_SET) != 0) throw LogWriteError(Failure(path, "seek in", errno));

  const LogRecord record = MakeLogRecord(logLine);
  const bool written = std::fwrite(record.data(), 1, record.size(), file.get()) == record.size() &&
                       std::fflush(file.get()) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (written && closed) return LogAppendResult::Written;
  // Cut a partial record off again so the log stays a whole number of records.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(std::max(size, end)), ec);
  throw LogWriteError(Failure(path, "write to", written ? errno : writeError));
}

}  // namespace korval
