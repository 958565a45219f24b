#include "spots/logs/log_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "station/whole_file.h"
#include "spots/log_files.h"

namespace korval {

namespace {

// Records copied per read and write: the memory a rewrite takes, whatever the size of the log.
constexpr std::size_t kCopyBlockRecords = 1024;
constexpr int64_t kRecordBytes = static_cast<int64_t>(kLogRecordSize);

// A file descriptor closed on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const char* bytes, std::size_t n, const std::filesystem::path& path) {
  if (const int error = WriteAllBytes(fd, std::string_view(bytes, n)); error != 0) {
    throw LogIoError(LogFailure("write", path, error));
  }
}

// Reads up to n bytes; fewer only at the end of the file.
std::size_t ReadUpTo(int fd, char* bytes, std::size_t n, const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd, bytes + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw LogIoError(LogFailure("read", path, errno));
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The renames are made durable too, so after a power cut the directory names what it named.
void SyncDirectory(const std::filesystem::path& dir) {
  Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Copies the records that stay from `from` to the new file; returns the whole records written.
int64_t CopyRecords(int from, int to, RewriteMode mode, int64_t trimIndex, int64_t wholeRecords,
                    const std::filesystem::path& log, const std::filesystem::path& pending) {
  std::vector<LogRecord> in(kCopyBlockRecords);
  std::vector<LogRecord> out;
  out.reserve(kCopyBlockRecords);
  int64_t index = 0;
  int64_t written = 0;
  while (index < wholeRecords) {
    const int64_t want = std::min<int64_t>(static_cast<int64_t>(kCopyBlockRecords), wholeRecords - index);
    const std::size_t bytes = static_cast<std::size_t>(want * kRecordBytes);
    if (ReadUpTo(from, reinterpret_cast<char*>(in.data()), bytes, log) != bytes) {
      throw LogIoError("cannot read " + log.filename().string() + ": the file has been shortened");
    }
    out.clear();
    for (int64_t i = 0; i < want; ++i, ++index) {
      const LogRecord& record = in[static_cast<std::size_t>(i)];
      const bool drop = mode == RewriteMode::Purge ? IsMarked(record) : index <= trimIndex;
      if (!drop) out.push_back(record);
    }
    WriteAll(to, reinterpret_cast<const char*>(out.data()), out.size() * kLogRecordSize, pending);
    written += static_cast<int64_t>(out.size());
  }
  return written;
}

// The old log becomes the backup while the log still names it: a hard link, so there is no
// moment without a log. A file system without links gets a rename, after which only the backup
// holds the old log until the new one takes its place.
void KeepAsBackup(const std::filesystem::path& log, const std::filesystem::path& backup) {
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) throw LogIoError(LogFailure("delete", backup, errno));
  if (::link(log.c_str(), backup.c_str()) == 0) return;
  const int linkError = errno;
  if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP && linkError != EMLINK &&
      linkError != EXDEV) {
    throw LogIoError(LogFailure("keep a backup as", backup, linkError));
  }
  if (::rename(log.c_str(), backup.c_str()) != 0) throw LogIoError(LogFailure("rename", log, errno));
}

}  // namespace

std::filesystem::path BackupName(const std::filesystem::path& log) {
  std::filesystem::path name = log;
  name.replace_extension(".BAK");
  return name;
}

RewriteResult RewriteLog(const std::filesystem::path& log, RewriteMode mode, int64_t trimIndex) {
  const std::filesystem::path backup = BackupName(log);
  const std::filesystem::path pending = PendingFileName(log);

  Fd from(::open(log.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) throw LogIoError(LogFailure("open", log, errno));
  struct stat info {};
  if (::fstat(from.get(), &info) != 0) throw LogIoError(LogFailure("read", log, errno));
  const int64_t size = static_cast<int64_t>(info.st_size);

  RewriteResult result;
  result.droppedTailBytes = size % kRecordBytes;
  {
    // A pending file left by a rewrite that was killed is simply written over.
    Fd to(::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777));
    if (to.get() < 0) throw LogIoError(LogFailure("create", pending, errno));
    try {
      result.count = CopyRecords(from.get(), to.get(), mode, trimIndex, size / kRecordBytes, log, pending);
      if (::fsync(to.get()) != 0) throw LogIoError(LogFailure("write", pending, errno));
      if (::close(to.Release()) != 0) throw LogIoError(LogFailure("write", pending, errno));
      KeepAsBackup(log, backup);
    } catch (const LogIoError&) {
      ::unlink(pending.c_str());
      throw;
    }
  }
  if (::rename(pending.c_str(), log.c_str()) != 0) {
    const int error = errno;
    // The backup holds the old log; put it back under its own name if the rename took it away.
    if (::access(log.c_str(), F_OK) != 0) ::link(backup.c_str(), log.c_str());
    ::unlink(pending.c_str());
    throw LogIoError(LogFailure("replace", log, error));
  }
  SyncDirectory(log.parent_path());
  return result;
}

}  // namespace korval
