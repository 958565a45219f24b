#pragma once
// DXINFO.DAT and WWVINFO.DAT: plain sequences of 80-byte records (a length byte and 79
// characters), appended one record per accepted spot or WWV report.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/message_table.h"
#include "spots/line_kind.h"
#include "station/file_store.h"
#include "station/record_append.h"

namespace korval {

constexpr std::size_t kLogRecordSize = 80;
constexpr std::size_t kLogRecordTextMax = kLogRecordSize - 1;
constexpr const char* kDxLogName = "DXINFO.DAT";
constexpr const char* kWwvLogName = "WWVINFO.DAT";
constexpr int kDxLogCreateMessage = 54;
constexpr int kWwvLogCreateMessage = 56;

// The longest a change another program made to a log's path may go unnoticed (see LogFiles).
constexpr uint64_t kLogPathLookMs = 1000;

using LogRecord = std::array<uint8_t, kLogRecordSize>;

// Length byte, then the text (cut to 79), then blanks to the end of the record.
LogRecord MakeLogRecord(std::string_view text);
// The same record written into `record` (kLogRecordSize bytes).
void FillLogRecord(std::span<uint8_t> record, std::string_view text);

// The log that records lines of a kind, or an empty path for kinds that are not logged.
std::filesystem::path LogFileFor(const std::filesystem::path& dir, LineKind kind);

// Makes sure DXINFO.DAT (and, when WWV reports are on, WWVINFO.DAT) exists in dir, creating it
// empty where missing; an existing log is never shortened. Throws StartupStop with message 54 or
// 56 when a log can be neither opened nor created.
void OpenLogFiles(const std::filesystem::path& dir, const MessageTable& messages, bool wwvOn);
void OpenLogFiles(FileStore& store, const std::filesystem::path& dir, const MessageTable& messages, bool wwvOn);

enum class LogAppendResult {
  Written,      // the record is on disk
  NotLogged,    // the kind has no log (announcements, talk)
  OpenFailed,   // the log could not be opened: the line is not logged
  WriteFailed,  // the log did not take the record (a full disk): the line is not logged
};

// The log could not be written: the status line shows it, and the next record tries again.
inline bool LogFailed(LogAppendResult result) {
  return result == LogAppendResult::OpenFailed || result == LogAppendResult::WriteFailed;
}

// The two logs, each kept open for appending between records. A main-loop turn holds the
// records of its spots and writes them with one write per log at its end (HoldTurnRecords, then
// WriteTurnRecords): the file is whole after every turn, and the log browser may read or rewrite
// it between two turns. A kill loses at most the records of the turn in progress. Outside a turn
// every record is a write of its own. Before a turn's first record the log's path is compared
// with the open descriptor: a log deleted or moved away counts as one that cannot be opened, a
// replaced one is opened anew, and so is one whose permissions changed. The path is looked at once
// a second at most (kLogPathLookMs), so that neither a burst nor a paced stream of spots costs a
// stat() per record: a change made by another program is noticed within that second, and the
// records of the second go to the file that was the log. The program's own changes are seen at
// once: the log browser's purge and trim, the queries and the shell run between two turns, and
// whoever starts them calls LookBeforeNextWrite.
// A write that fails (a full disk) leaves the log whole and is tried again at the next write (the
// records of a turn that the disk did not take go again with the next turn's, up to
// kMaxHeldRecords): the program goes on receiving.
class LogFiles {
 public:
  // The logs of `dir`, written through `store`, or to the real disk when it is null.
  explicit LogFiles(const std::filesystem::path& dir, FileStore* store = nullptr);
  LogFiles(const LogFiles&) = delete;
  LogFiles& operator=(const LogFiles&) = delete;

  // A new main-loop turn at nowMs (monotonic): the paths are looked at before its first record
  // when kLogPathLookMs have passed since the last look.
  void BeginTurn(uint64_t nowMs);
  // The paths are looked at before the next record whatever the time: something may change the
  // logs before it (the browser, a query, the shell).
  void LookBeforeNextWrite() {
    dx_.CheckBeforeNextWrite();
    wwv_.CheckBeforeNextWrite();
  }

  // Writes the record after the last whole record of the kind's log (or, in a turn, holds it for
  // the turn's write: Written then means taken); the log keeps the records it had whatever
  // happens to the write.
  LogAppendResult Append(LineKind kind, std::string_view logLine);

  // From now on records are held for WriteTurnRecords.
  void HoldTurnRecords() { holding_ = true; }
  // Writes the held records, one write per log, and ends the holding. Called at the end of a
  // turn and before anything reads or rewrites a log.
  void WriteTurnRecords();
  // Records held since the turn began (and any a failed write left), of both logs.
  std::size_t HeldRecords() const { return dx_.HeldRecords() + wwv_.HeldRecords(); }

  // A log could not be opened or written for its last record and has taken none since.
  bool NotWriting() const { return dx_.Failing() || wwv_.Failing(); }

 private:
  std::unique_ptr<FileStore> ownStore_;  // the real disk, unless a store is given
  RecordAppender dx_;
  RecordAppender wwv_;
  bool holding_ = false;
  std::optional<uint64_t> lookedAtMs_;  // the last turn that looked at the paths
};

}  // namespace korval
