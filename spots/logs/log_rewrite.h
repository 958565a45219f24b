#pragma once
// Purge and trim: a log written anew without some of its records, by the station's rewrite rule
// (station/file_rewrite.h): a kill at any moment leaves the whole old log or the whole new one as
// the log, and the old one is never lost.
#include <cstdint>
#include <filesystem>

#include "spots/logs/log_record_file.h"
#include "station/file_store.h"

namespace korval {

enum class RewriteMode {
  Purge,  // drops every record marked "^" in column 69
  Trim,   // drops the given record and every record before it
};

struct RewriteResult {
  int64_t count = 0;             // whole records in the new log
  int64_t droppedTailBytes = 0;  // bytes of a torn last record that the new log no longer has
};

// The backup beside a log: "DXINFO.DAT" gives "DXINFO.BAK" (the new contents are written under
// PendingFileName first).
std::filesystem::path BackupName(const std::filesystem::path& log);

// Rewrites the log at `log`; `trimIndex` (0-based) is the last record a trim drops. Throws
// LogIoError with the reason when any step fails; the log then is what it was.
RewriteResult RewriteLog(FileStore& store, const std::filesystem::path& log, RewriteMode mode, int64_t trimIndex = -1);
RewriteResult RewriteLog(const std::filesystem::path& log, RewriteMode mode, int64_t trimIndex = -1);

}  // namespace korval
