#include "station/record_append.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace korval {

bool EnsureFileExists(FileStore& store, const std::filesystem::path& path) {
  FileStatus status;
  const int looked = store.Status(path, status);
  if (looked == 0 && S_ISDIR(status.mode)) return false;
  int fd = -1;
  if (looked == 0 && store.Open(path, OpenFor::Reading, fd) == 0) {
    store.Close(fd);
    return true;
  }
  // Created when missing, never truncated: a log that exists but could not be read loses no
  // record by this test at start-up.
  if (store.Open(path, OpenFor::CreatingOrKeeping, fd) != 0) return false;
  store.Close(fd);
  if (looked == ENOENT) store.SyncDirectory(path.parent_path());
  return true;
}

RecordAppender::RecordAppender(FileStore& store, std::filesystem::path path, std::size_t recordSize)
    : store_(store), path_(std::move(path)), recordSize_(recordSize) {}

RecordAppender::~RecordAppender() { Drop(); }

void RecordAppender::Drop() {
  if (fd_ >= 0) store_.Close(fd_);
  fd_ = -1;
}

bool RecordAppender::CheckPath() {
  FileStatus atPath;
  if (store_.Status(path_, atPath) != 0) {
    Drop();  // deleted or moved away: not silently recreated, as an open of a missing log would fail
    return false;
  }
  if (fd_ < 0) return true;
  if (atPath.device != opened_.device || atPath.inode != opened_.inode || atPath.mode != opened_.mode ||
      atPath.owner != opened_.owner || atPath.group != opened_.group) {
    Drop();  // another file stands there now, or this one may no longer be ours to write
    return true;
  }
  size_ = atPath.size;  // another writer may have added to it
  return true;
}

bool RecordAppender::OpenAnew() {
  // Not created: the file must exist.
  if (store_.Open(path_, OpenFor::Appending, fd_) != 0) {
    fd_ = -1;
    return false;
  }
  if (store_.StatusOf(fd_, opened_) != 0) {
    Drop();
    return false;
  }
  size_ = opened_.size;
  return true;
}

bool RecordAppender::CutToWholeRecords() {
  const auto record = static_cast<int64_t>(recordSize_);
  const int64_t whole = size_ / record * record;
  if (whole == size_) return true;
  if (store_.Truncate(fd_, whole) != 0) return false;
  size_ = whole;
  return true;
}

AppendResult RecordAppender::Failed(AppendResult result) {
  failing_ = true;
  return result;
}

bool RecordAppender::Ready() {
  const bool present = !checkDue_ || CheckPath();
  checkDue_ = false;
  return present && (fd_ >= 0 || OpenAnew());
}

AppendResult RecordAppender::HoldRoom(std::span<uint8_t>& room) {
  if (!Ready()) return Failed(AppendResult::OpenFailed);
  if (failing_ && HeldRecords() >= kMaxHeldRecords) return AppendResult::WriteFailed;
  const std::size_t at = held_.size();
  held_.resize(at + recordSize_);
  room = std::span<uint8_t>(held_).subspan(at);
  return AppendResult::Written;
}

AppendResult RecordAppender::Hold(std::span<const uint8_t> record) {
  std::span<uint8_t> room;
  const AppendResult held = HoldRoom(room);
  if (held == AppendResult::Written) std::copy_n(record.begin(), std::min(record.size(), room.size()), room.begin());
  return held;
}

AppendResult RecordAppender::Append(std::span<const uint8_t> record) {
  const AppendResult held = Hold(record);
  if (held != AppendResult::Written) return held;
  const AppendResult written = WriteHeld();
  // Written alone, a record that failed is not logged: the next one does not bring it back.
  if (written != AppendResult::Written) held_.clear();
  return written;
}

AppendResult RecordAppender::WriteHeld() {
  if (held_.empty()) return AppendResult::Written;
  // A file dropped since the records were held (another file at the path) is opened anew.
  if (fd_ < 0 && !OpenAnew()) return Failed(AppendResult::OpenFailed);
  // After the last whole record: a torn record left by an earlier crash or a short write is cut
  // off first. A cut that fails is tried again before the next write.
  if (!CutToWholeRecords()) return Failed(AppendResult::WriteFailed);

  std::size_t written = 0;
  const int error = store_.Write(fd_, held_.data(), held_.size(), written);
  size_ += static_cast<int64_t>(written);
  if (error == 0 && written == held_.size()) {
    held_.clear();
    failing_ = false;
    return AppendResult::Written;
  }
  // The whole records the disk took stay; the part of a record it took goes again, so the file
  // stays a whole number of records.
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(written / recordSize_ * recordSize_));
  CutToWholeRecords();
  return Failed(AppendResult::WriteFailed);
}

}  // namespace korval
