#include "station/file_rewrite.h"

#include <cerrno>

#include "station/whole_file.h"

namespace korval {

FileRewrite::FileRewrite(FileStore& store, std::filesystem::path file, std::filesystem::path backup)
    : store_(store), file_(std::move(file)), backup_(std::move(backup)), pending_(PendingFileName(file_)) {}

FileRewrite::~FileRewrite() { Abandon(); }

void FileRewrite::Abandon() {
  if (from_ >= 0) store_.Close(from_);
  from_ = -1;
  if (to_ >= 0) {
    store_.Close(to_);
    to_ = -1;
    store_.Remove(pending_);
  }
}

bool FileRewrite::Fail(const char* what, const std::filesystem::path& path, int error) {
  failure_ = Failure{what, path, error};
  return false;
}

int64_t FileRewrite::Begin() {
  if (const int error = store_.Open(file_, OpenFor::Reading, from_); error != 0) {
    from_ = -1;
    Fail("open", file_, error);
    return -1;
  }
  FileStatus status;
  if (const int error = store_.StatusOf(from_, status); error != 0) {
    Fail("read", file_, error);
    return -1;
  }
  if (const int error = store_.Open(pending_, OpenFor::Replacing, to_, status.mode & 07777); error != 0) {
    to_ = -1;
    Fail("create", pending_, error);
    return -1;
  }
  return status.size;
}

bool FileRewrite::Read(void* bytes, std::size_t n, std::size_t& got) {
  got = 0;
  auto* at = static_cast<char*>(bytes);
  while (got < n) {
    std::size_t read = 0;
    if (const int error = store_.Read(from_, at + got, n - got, read); error != 0) return Fail("read", file_, error);
    if (read == 0) break;
    got += read;
  }
  return true;
}

bool FileRewrite::Write(std::string_view bytes) {
  const int error = WriteAllBytes(store_, to_, bytes);
  return error == 0 || Fail("write", pending_, error);
}

// The old file becomes the backup while the file still names it: a hard link, so there is no
// moment without the file, and it replaces the old backup in one rename, so there is none
// without a backup either. A file system without links gets a rename of the file over the
// backup, after which only the backup holds the old file until the new one takes its place.
bool FileRewrite::KeepAsBackup() {
  const std::filesystem::path pendingBackup = PendingBackupName(backup_);
  if (const int error = store_.Remove(pendingBackup); error != 0 && error != ENOENT) {
    return Fail("delete", pendingBackup, error);
  }
  const int linkError = store_.Link(file_, pendingBackup);
  if (linkError == 0) {
    if (const int error = PutInPlace(store_, pendingBackup, backup_); error != 0) {
      store_.Remove(pendingBackup);
      return Fail("keep a backup as", backup_, error);
    }
    return true;
  }
  if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP && linkError != EMLINK &&
      linkError != EXDEV) {
    return Fail("keep a backup as", backup_, linkError);
  }
  if (const int error = PutInPlace(store_, file_, backup_); error != 0) return Fail("rename", file_, error);
  return true;
}

bool FileRewrite::Finish() {
  if (const int error = store_.Sync(to_); error != 0) return Fail("write", pending_, error);
  const int closed = store_.Close(to_);
  to_ = -1;
  if (closed != 0) {
    store_.Remove(pending_);
    return Fail("write", pending_, closed);
  }
  store_.Close(from_);
  from_ = -1;
  if (!KeepAsBackup()) {
    store_.Remove(pending_);
    return false;
  }
  if (const int error = PutInPlace(store_, pending_, file_); error != 0) {
    // The backup holds the old file; put it back under its own name if the rename took it away.
    FileStatus status;
    if (store_.Status(file_, status) != 0) store_.Link(backup_, file_);
    store_.Remove(pending_);
    return Fail("replace", file_, error);
  }
  return true;
}

}  // namespace korval
