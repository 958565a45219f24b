#pragma once
// The one door to the station directory's files: every save, rewrite, log append and file made at
// start goes through these steps, so a test can fail, shorten or stop any single one of them on
// real files (tests/support/fault_file_store.h) and check what a crash or a full disk leaves.
// Each step returns 0 or the system's error number.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace korval {

// What a log append compares to tell whether the file at a path is still the one it has open.
struct FileStatus {
  uint64_t device = 0, inode = 0;
  uint32_t mode = 0, owner = 0, group = 0;
  int64_t size = 0;
};

enum class OpenFor {
  Reading,
  Appending,        // the file must exist
  CreatingOrKeeping,  // created when missing, never shortened
  Replacing,        // created, or emptied when it exists
};

constexpr uint32_t kNewFileMode = 0644;  // narrowed by the user's umask

class FileStore {
 public:
  virtual ~FileStore() = default;

  virtual int Open(const std::filesystem::path& path, OpenFor how, int& fd, uint32_t mode = kNewFileMode) = 0;
  // One write: `written` may fall short of `n` (a disk that fills up).
  virtual int Write(int fd, const void* bytes, std::size_t n, std::size_t& written) = 0;
  // One read: `got` is 0 at the end of the file.
  virtual int Read(int fd, void* bytes, std::size_t n, std::size_t& got) = 0;
  virtual int Truncate(int fd, int64_t size) = 0;
  // Flushes the file's bytes to the disk.
  virtual int Sync(int fd) = 0;
  // A close can report the error of a write the system had deferred.
  virtual int Close(int fd) = 0;
  virtual int StatusOf(int fd, FileStatus& status) = 0;
  // Follows a symbolic link; ENOENT when nothing stands at the path.
  virtual int Status(const std::filesystem::path& path, FileStatus& status) = 0;
  // Replaces `to` if it exists, in one step.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int Link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // ENOENT when there was nothing to remove.
  virtual int Remove(const std::filesystem::path& path) = 0;
  // Flushes the directory's names to the disk, so that a rename survives a power cut.
  virtual int SyncDirectory(const std::filesystem::path& directory) = 0;

  // The error of the last step that failed, so that a caller can tell a full disk from other
  // failures after a save that only says whether it worked.
  int LastError() const { return lastError_; }

 protected:
  int Noted(int error) {
    if (error != 0) lastError_ = error;
    return error;
  }

 private:
  int lastError_ = 0;
};

// The real files.
class DiskFileStore final : public FileStore {
 public:
  int Open(const std::filesystem::path& path, OpenFor how, int& fd, uint32_t mode = kNewFileMode) override;
  int Write(int fd, const void* bytes, std::size_t n, std::size_t& written) override;
  int Read(int fd, void* bytes, std::size_t n, std::size_t& got) override;
  int Truncate(int fd, int64_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int StatusOf(int fd, FileStatus& status) override;
  int Status(const std::filesystem::path& path, FileStatus& status) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Remove(const std::filesystem::path& path) override;
  int SyncDirectory(const std::filesystem::path& directory) override;
};

}  // namespace korval
