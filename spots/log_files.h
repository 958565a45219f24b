#pragma once
// DXINFO.DAT and WWVINFO.DAT: plain sequences of 80-byte records (a length byte and 79
// characters), appended one record per accepted spot or WWV report.
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/message_table.h"
#include "spots/line_kind.h"

namespace korval {

constexpr std::size_t kLogRecordSize = 80;
constexpr std::size_t kLogRecordTextMax = kLogRecordSize - 1;
constexpr const char* kDxLogName = "DXINFO.DAT";
constexpr const char* kWwvLogName = "WWVINFO.DAT";
constexpr int kDxLogCreateMessage = 54;
constexpr int kWwvLogCreateMessage = 56;

using LogRecord = std::array<uint8_t, kLogRecordSize>;

// Length byte, then the text (cut to 79), then blanks to the end of the record.
LogRecord MakeLogRecord(std::string_view text);

// The log that records lines of a kind, or an empty path for kinds that are not logged.
std::filesystem::path LogFileFor(const std::filesystem::path& dir, LineKind kind);

// Makes sure DXINFO.DAT (and, when WWV reports are on, WWVINFO.DAT) exists in dir, creating it
// empty where missing; an existing log is never shortened. Throws StartupStop with message 54 or
// 56 when a log can be neither opened nor created.
void OpenLogFiles(const std::filesystem::path& dir, const MessageTable& messages, bool wwvOn);

// A log that was opened but could not take the record. The log keeps the records it had.
class LogWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class LogAppendResult {
  Written,     // the record is on disk
  NotLogged,   // the kind has no log (announcements, talk)
  OpenFailed,  // the log could not be opened: the line is not logged
};

// The two logs, each kept open for appending between records. Every record is one write of its
// 80 bytes, so the file is whole after every spot and the log browser may read or rewrite it
// between two spots. Before the first write of each main-loop turn the log's path is compared
// with the open descriptor: a log deleted or moved away counts as one that cannot be opened, a
// replaced one is opened anew, and so is one whose permissions changed. A burst of spots in one
// turn thus costs one stat(), not one per record. The log browser's purge and trim replace the
// file from a modal screen, between two turns, so the next turn's check always finds them.
class LogFiles {
 public:
  explicit LogFiles(std::filesystem::path dir);
  ~LogFiles();
  LogFiles(const LogFiles&) = delete;
  LogFiles& operator=(const LogFiles&) = delete;

  // A new main-loop turn: the files may have been changed by others since the last write.
  void BeginTurn() { dx_.checkDue = wwv_.checkDue = true; }

  // Writes the record after the last whole record of the kind's log. Throws LogWriteError when
  // the write fails; the log then keeps the records it had.
  LogAppendResult Append(LineKind kind, std::string_view logLine);

  // A log could not be opened for its last record and has taken none since.
  bool NotWriting() const { return dx_.failing || wwv_.failing; }

 private:
  struct OpenLog {
    std::filesystem::path path;
    int fd = -1;
    uint64_t device = 0, inode = 0;
    uint32_t mode = 0, owner = 0, group = 0;
    int64_t size = 0;  // the file's length as our writes left it
    bool failing = false;
    bool checkDue = true;
  };
  LogAppendResult AppendTo(OpenLog& log, std::string_view logLine);
  // Compares the path with the open descriptor; false when nothing stands at the path.
  static bool CheckPath(OpenLog& log);
  static bool OpenAnew(OpenLog& log);
  static void Drop(OpenLog& log);

  OpenLog dx_;
  OpenLog wwv_;
};

}  // namespace korval
