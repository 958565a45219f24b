/*
 * Formats log lines as fixed 80-byte records and routes them by kind to the DX or WWV log.
 * OpenLogFiles has to come first where a log may be missing, because Append does not create one.
 * The holding_ flag decides whether Append writes at once or leaves the record with its appender
 * until WriteTurnRecords.
 */
#include "spots/log_files.h"

#include <algorithm>
#include <cstring>

#include "config/startup_stop.h"

namespace korval {

void FillLogRecord(std::span<uint8_t> record, std::string_view text) {
  const std::size_t n = std::min(text.size(), kLogRecordTextMax);
  record[0] = static_cast<uint8_t>(n);
  // A spot's log line fills the record: a copy of that length known here costs no call.
  if (n == kLogRecordTextMax) {
    std::memcpy(record.data() + 1, text.data(), kLogRecordTextMax);
    return;
  }
  std::memcpy(record.data() + 1, text.data(), n);
  // Overwrites what an earlier record left in a reused buffer: "first" gives n = 5, so bytes 6 to
  // 79 become blanks.
  std::fill(record.begin() + 1 + static_cast<std::ptrdiff_t>(n), record.begin() + kLogRecordSize, ' ');
}

LogRecord MakeLogRecord(std::string_view text) {
  LogRecord record;
  FillLogRecord(record, text);
  return record;
}

std::filesystem::path LogFileFor(const std::filesystem::path& dir, LineKind kind) {
  if (IsSpotKind(kind)) return dir / kDxLogName;
  if (IsWwvKind(kind)) return dir / kWwvLogName;
  return {};
}

void OpenLogFiles(FileStore& store, const std::filesystem::path& dir, const MessageTable& messages, bool wwvOn) {
  if (!EnsureFileExists(store, dir / kDxLogName)) throw StartupStop(messages[kDxLogCreateMessage]);
  if (wwvOn && !EnsureFileExists(store, dir / kWwvLogName)) throw StartupStop(messages[kWwvLogCreateMessage]);
}

void OpenLogFiles(const std::filesystem::path& dir, const MessageTable& messages, bool wwvOn) {
  DiskFileStore disk;
  OpenLogFiles(disk, dir, messages, wwvOn);
}

// ownStore_ is declared before the appenders, so it exists when they are given *ownStore_ and
// outlives them.
LogFiles::LogFiles(const std::filesystem::path& dir, FileStore* store)
    : ownStore_(store != nullptr ? nullptr : std::make_unique<DiskFileStore>()),
      dx_(store != nullptr ? *store : *ownStore_, dir / kDxLogName, kLogRecordSize),
      wwv_(store != nullptr ? *store : *ownStore_, dir / kWwvLogName, kLogRecordSize) {}

LogAppendResult LogFiles::Append(LineKind kind, std::string_view logLine) {
  RecordAppender* log = IsSpotKind(kind) ? &dx_ : IsWwvKind(kind) ? &wwv_ : nullptr;
  if (log == nullptr) return LogAppendResult::NotLogged;
  AppendResult result;
  if (holding_) {
    // Built where it waits for the turn's write.
    std::span<uint8_t> room;
    result = log->HoldRoom(room);
    // Only granted room may be filled, as FillLogRecord writes 80 bytes without checking the
    // span's size.
    if (result == AppendResult::Written) FillLogRecord(room, logLine);
  } else {
    result = log->Append(MakeLogRecord(logLine));
  }
  switch (result) {
    case AppendResult::Written:
      return LogAppendResult::Written;
    case AppendResult::OpenFailed:
      return LogAppendResult::OpenFailed;
    case AppendResult::WriteFailed:
      break;
  }
  return LogAppendResult::WriteFailed;
}

void LogFiles::BeginTurn(uint64_t nowMs) {
  // After a look at 5000, a turn at 5999 returns here and one at 6000 looks again. The first turn
  // has no earlier look and goes on.
  if (lookedAtMs_ && nowMs - *lookedAtMs_ < kLogPathLookMs) return;
  lookedAtMs_ = nowMs;
  LookBeforeNextWrite();
}

void LogFiles::WriteTurnRecords() {
  // Cleared whether or not the writes succeed; a failure shows through NotWriting and HeldRecords.
  holding_ = false;
  dx_.WriteHeld();
  wwv_.WriteHeld();
}

}  // namespace korval
