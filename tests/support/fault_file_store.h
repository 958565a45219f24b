#pragma once
// Tests only: the station's file store on the real files of a scratch directory, with faults on
// demand: any single step failing, a disk that fills up after so many bytes, or the program
// stopping dead at a step (that step and everything after it never reach the disk, as after a
// kill; a write at that step puts half its bytes first). Every step is logged, as "rename
// DXCC.NEW DXCC.DAT", so a test can find a step by name and check the order of the steps.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "station/file_store.h"

namespace korval {

class FaultFileStore final : public FileStore {
 public:
  int failAt = -1;  // the step (counted from 0) that fails with failError; a write there puts half
  int failError = EIO;
  int stopAt = -1;         // the step at which the program stops
  int64_t spaceLeft = -1;  // bytes the disk still takes (-1: no limit); a write beyond is short
  // Called before each step with its number and its log text (a test may kill the process here).
  std::function<void(int, const std::string&)> beforeStep;

  const std::vector<std::string>& steps() const { return steps_; }
  // The number of the first step whose log text starts with `text`, or -1.
  int Find(const std::string& text) const;
  bool Stopped() const { return stopped_; }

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

 private:
  enum class Outcome { Go, Fail, Stop };
  Outcome Step(const std::string& text);
  std::string Name(int fd) const;
  // Runs the step unless it fails or the program has stopped.
  template <typename Action>
  int Guarded(const std::string& text, Action action) {
    switch (Step(text)) {
      case Outcome::Stop:
        return EIO;
      case Outcome::Fail:
        return Noted(failError);
      case Outcome::Go:
        break;
    }
    return action();
  }

  DiskFileStore disk_;
  std::vector<std::string> steps_;
  std::map<int, std::string> names_;  // open descriptors and the files they are
  bool stopped_ = false;
};

}  // namespace korval
