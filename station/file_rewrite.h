#pragma once
// A large file written anew (the log browser's purge and trim), block by block, without ever
// being without a whole file: the new contents go to the pending file and are flushed; the old
// file becomes the backup while it still has its name (a hard link under the pending backup name,
// renamed over the old backup); then the pending file takes the name and the directory is
// flushed. A kill at any moment leaves the whole old file or the whole new one, and the old one is
// never lost.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "station/file_store.h"

namespace korval {

class FileRewrite {
 public:
  // Where a step failed: what was being done ("open", "read", "create", "write", ...) to which file.
  struct Failure {
    const char* what = "";
    std::filesystem::path path;
    int error = 0;
  };

  FileRewrite(FileStore& store, std::filesystem::path file, std::filesystem::path backup);
  // An unfinished rewrite closes its files and removes its pending file: the file is untouched.
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // Opens the file to read and creates the pending file with the file's permissions (a pending
  // file a killed rewrite left is written over). The file's size, or -1 with failure() set.
  int64_t Begin();
  // Reads up to n bytes of the old file; fewer only at its end. False on an error.
  bool Read(void* bytes, std::size_t n, std::size_t& got);
  // Writes every byte to the pending file. False on an error.
  bool Write(std::string_view bytes);
  // Flushes the pending file, keeps the old file as the backup and puts the new one in its place.
  // False when a step failed; the file then is what it was.
  bool Finish();

  const Failure& failure() const { return failure_; }

 private:
  bool Fail(const char* what, const std::filesystem::path& path, int error);
  bool KeepAsBackup();
  void Abandon();

  FileStore& store_;
  std::filesystem::path file_, backup_, pending_;
  int from_ = -1, to_ = -1;
  Failure failure_;
};

}  // namespace korval
