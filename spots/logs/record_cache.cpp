#include "spots/logs/record_cache.h"

#include <algorithm>

namespace korval {

namespace {
// The view sits in the middle of the cache: 46 records before its first row.
constexpr int64_t kRecordsBeforeView = 46;
// Near the end of the log the cache holds its last 115 records.
constexpr int64_t kEndZone = 69;
}  // namespace

RecordCache::RecordCache() : blank_(BlankRecord()) { slots_.fill(blank_); }

void RecordCache::Load(const LogRecordFile& file, int64_t& browserTop) {
  const int64_t count = file.Count();
  if (browserTop < 0) {
    browserTop = 0;
    base_ = 0;
  } else if (browserTop <= kRecordsBeforeView - 1) {
    base_ = 0;
  } else if (browserTop > count - kEndZone) {
    base_ = count - (kSlots - 1);
  } else {
    base_ = browserTop - kRecordsBeforeView;
  }
  base_ = std::max<int64_t>(base_, 0);
  read_ = static_cast<int>(std::clamp<int64_t>(count - base_, 0, kSlots));
  if (read_ > 0) file.Read(base_, read_, slots_.data());
  std::fill(slots_.begin() + read_, slots_.end(), blank_);
  loaded_ = true;
}

bool RecordCache::Holds(int64_t browserTop, int rows) const {
  return loaded_ && browserTop >= base_ && browserTop + rows - 1 <= base_ + kSlots - 1;
}

const LogRecord& RecordCache::Record(int64_t index) const {
  const int64_t slot = index - base_;
  if (!loaded_ || slot < 0 || slot >= read_) return blank_;
  return slots_[static_cast<std::size_t>(slot)];
}

void RecordCache::Update(int64_t index, const LogRecord& record) {
  const int64_t slot = index - base_;
  if (slot >= 0 && slot < read_) slots_[static_cast<std::size_t>(slot)] = record;
}

}  // namespace korval
