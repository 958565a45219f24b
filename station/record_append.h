#pragma once
// A file of fixed-size records that the program appends to and keeps open between writes (the
// spot and WWV logs). Records go on one at a time, or are held and go on together in one write.
// Whatever happens to a write, the file holds a whole number of records afterwards: a record the
// disk took only in part is cut off again, and a torn record an earlier crash left is cut off
// before the next one goes on. A write that fails (a full disk) is reported and tried again at
// the next write; it never ends the program.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "station/file_store.h"

namespace korval {

enum class AppendResult {
  Written,     // the record is on the disk
  OpenFailed,  // nothing usable stands at the path: the record is not written
  WriteFailed, // the file did not take the record (a full disk); it keeps the records it had
};

// Makes sure a file exists at `path`, creating it empty where missing (and flushing the
// directory so that it stays); an existing file is never shortened. False when it can be neither
// opened nor created.
bool EnsureFileExists(FileStore& store, const std::filesystem::path& path);

class RecordAppender {
 public:
  RecordAppender(FileStore& store, std::filesystem::path path, std::size_t recordSize);
  ~RecordAppender();
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  // The path is compared with the open descriptor before the next write (see LogFiles).
  void CheckBeforeNextWrite() { checkDue_ = true; }

  // Writes the record, in one write, after the last whole record of the file. A record that
  // fails is not written (the held records, if any, go with it in the same write).
  AppendResult Append(std::span<const uint8_t> record);

  // Keeps the record for the next WriteHeld. The file must be there to hold for (OpenFailed
  // otherwise). While the file is failing and kMaxHeldRecords are waiting already, the record is
  // refused (WriteFailed): the memory a full disk can take stays bounded.
  AppendResult Hold(std::span<const uint8_t> record);
  // The same for a record the caller builds where it is held: on Written, `room` is the record's
  // place after the other held records (recordSize bytes, valid until the next call).
  AppendResult HoldRoom(std::span<uint8_t>& room);
  // Writes every held record in one write after the last whole record of the file. The records
  // the disk took whole stay; the rest stay held and go again at the next write.
  AppendResult WriteHeld();
  std::size_t HeldRecords() const { return held_.size() / recordSize_; }

  // The last record was not written, and none has been since.
  bool Failing() const { return failing_; }

 private:
  // The path is looked at (when due) and the file open.
  bool Ready();
  // Compares the path with the open descriptor; false when nothing stands at the path.
  bool CheckPath();
  bool OpenAnew();
  void Drop();
  // Cuts the file back to its last whole record; false when the cut failed.
  bool CutToWholeRecords();
  AppendResult Failed(AppendResult result);

  FileStore& store_;
  std::filesystem::path path_;
  std::size_t recordSize_;
  int fd_ = -1;
  FileStatus opened_;
  int64_t size_ = 0;  // the file's length as our writes left it
  bool failing_ = false;
  bool checkDue_ = true;
  std::vector<uint8_t> held_;  // whole records waiting for WriteHeld
};

// What a full disk may keep waiting in memory, per file (80 KiB of log records).
constexpr std::size_t kMaxHeldRecords = 1024;

}  // namespace korval
