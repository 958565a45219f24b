#pragma once
// A file of fixed-size records that the program appends to, one record at a time, and keeps open
// between records (the spot and WWV logs). Whatever happens to a write, the file holds a whole
// number of records afterwards: a record the disk took only in part is cut off again, and a
// torn record an earlier crash left is cut off before the next one goes on. A write that fails
// (a full disk) is reported and tried again at the next record; it never ends the program.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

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

  // Writes the record, in one write, after the last whole record of the file.
  AppendResult Append(std::span<const uint8_t> record);

  // The last record was not written, and none has been since.
  bool Failing() const { return failing_; }

 private:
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
};

}  // namespace korval
