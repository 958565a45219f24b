#pragma once
// The window of records the browser holds: 115 records around the view, read again whenever the
// view leaves it, so a log of any size costs the same memory.
#include <array>
#include <cstdint>

#include "spots/logs/log_record_file.h"

namespace korval {

class RecordCache {
 public:
  static constexpr int kSlots = 115;

  RecordCache();

  // Reads the cache around a view whose first row shows record `browserTop` (0-based); a top of -1
  // (a log shorter than the screen) becomes 0. Slots past the end of the log hold blanks.
  void Load(const LogRecordFile& file, int64_t& browserTop);
  // True when rows browserTop ... browserTop + rows - 1 are all held.
  bool Holds(int64_t browserTop, int rows) const;
  // Record `index` of the log: blanks outside the log or the cache.
  const LogRecord& Record(int64_t index) const;
  // A record written back to the file is kept here too.
  void Update(int64_t index, const LogRecord& record);

  int64_t Base() const { return base_; }
  int RecordsRead() const { return read_; }

 private:
  std::array<LogRecord, kSlots> slots_;
  LogRecord blank_;
  int64_t base_ = 0;
  int read_ = 0;
  bool loaded_ = false;
};

}  // namespace korval
