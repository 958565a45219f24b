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

// Opens the log of the kind, writes the record after the last whole record, and closes it again.
// Throws LogWriteError when the write or the close fails.
LogAppendResult AppendLogRecord(const std::filesystem::path& dir, LineKind kind, std::string_view logLine);

}  // namespace korval
