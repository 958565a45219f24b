/*
 * Forwards file operations to disk_ and logs them as numbered steps, so that a test can make a
 * chosen step fail or stop everything from there on. Step records the text and decides the
 * outcome. Write and Close act on that outcome themselves, because part of their work happens even
 * then; the other operations hand theirs to Guarded. Descriptors are mapped to file names from
 * Open to Close, so the log reads by name.
 */
#include "tests/support/fault_file_store.h"

#include <algorithm>

namespace korval {

namespace {

std::string NameOf(const std::filesystem::path& path) { return path.filename().string(); }

const char* OpenText(OpenFor how) {
  switch (how) {
    case OpenFor::Reading:
      return "open-read ";
    case OpenFor::Appending:
      return "open-append ";
    case OpenFor::CreatingOrKeeping:
      return "open-create ";
    case OpenFor::Replacing:
      return "open-replace ";
  }
  return "open ";
}

}  // namespace

int FaultFileStore::Find(const std::string& text) const {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    // rfind limited to position 0 is a prefix test, so "write " finds the first write to any file.
    if (steps_[i].rfind(text, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

FaultFileStore::Outcome FaultFileStore::Step(const std::string& text) {
  const int number = static_cast<int>(steps_.size());
  steps_.push_back(text);
  // Runs before the comparisons below, so a change it makes to stopAt or failAt already counts for
  // this step.
  if (beforeStep) beforeStep(number, text);
  // Steps count from 0. With stopAt at 3, steps 0 to 2 are unaffected by it and step 3 and all
  // later ones stop, whereas failAt strikes one step only.
  if (stopped_ || number == stopAt) {
    stopped_ = true;
    return Outcome::Stop;
  }
  return number == failAt ? Outcome::Fail : Outcome::Go;
}

std::string FaultFileStore::Name(int fd) const {
  const auto it = names_.find(fd);
  return it == names_.end() ? "?" : it->second;
}

int FaultFileStore::Open(const std::filesystem::path& path, OpenFor how, int& fd, uint32_t mode) {
  fd = -1;
  return Guarded(OpenText(how) + NameOf(path), [&] {
    const int error = disk_.Open(path, how, fd, mode);
    if (error == 0) names_[fd] = NameOf(path);
    return Noted(error);
  });
}

int FaultFileStore::Write(int fd, const void* bytes, std::size_t n, std::size_t& written) {
  written = 0;
  const Outcome outcome = Step("write " + Name(fd));
  std::size_t allowed = n;
  // A failing or stopping write still puts half its bytes on disk: 100 bytes leave 50 behind, as
  // an interrupted write can.
  if (outcome != Outcome::Go) allowed = n / 2;
  // A negative spaceLeft means no limit. Otherwise the smaller bound wins: a failing write of 100
  // bytes with 30 left stores 30.
  if (spaceLeft >= 0) allowed = std::min(allowed, static_cast<std::size_t>(spaceLeft));
  if (allowed > 0) {
    const int error = disk_.Write(fd, bytes, allowed, written);
    if (error != 0) return Noted(error);
    if (spaceLeft >= 0) spaceLeft -= static_cast<int64_t>(written);
  }
  if (outcome == Outcome::Stop) return EIO;
  if (outcome == Outcome::Fail) return Noted(failError);
  // A full disk takes what fits and refuses the write that finds no room at all.
  if (written == 0 && n > 0) return Noted(ENOSPC);
  return 0;
}

int FaultFileStore::Read(int fd, void* bytes, std::size_t n, std::size_t& got) {
  got = 0;
  return Guarded("read " + Name(fd), [&] { return Noted(disk_.Read(fd, bytes, n, got)); });
}

int FaultFileStore::Truncate(int fd, int64_t size) {
  return Guarded("truncate " + Name(fd), [&] { return Noted(disk_.Truncate(fd, size)); });
}

int FaultFileStore::Sync(int fd) {
  return Guarded("sync " + Name(fd), [&] { return Noted(disk_.Sync(fd)); });
}

int FaultFileStore::Close(int fd) {
  const Outcome outcome = Step("close " + Name(fd));
  // Forgotten only after Step has used the name; the system may give the same number to the next
  // file opened.
  names_.erase(fd);
  // The descriptor goes whatever the outcome: a stopped process has its files closed by the system.
  const int error = disk_.Close(fd);
  if (outcome == Outcome::Stop) return EIO;
  if (outcome == Outcome::Fail) return Noted(failError);
  return Noted(error);
}

int FaultFileStore::StatusOf(int fd, FileStatus& status) {
  return Guarded("fstat " + Name(fd), [&] { return Noted(disk_.StatusOf(fd, status)); });
}

int FaultFileStore::Status(const std::filesystem::path& path, FileStatus& status) {
  return Guarded("stat " + NameOf(path), [&] { return disk_.Status(path, status); });
}

int FaultFileStore::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return Guarded("rename " + NameOf(from) + " " + NameOf(to), [&] { return Noted(disk_.Rename(from, to)); });
}

int FaultFileStore::Link(const std::filesystem::path& from, const std::filesystem::path& to) {
  return Guarded("link " + NameOf(from) + " " + NameOf(to), [&] { return Noted(disk_.Link(from, to)); });
}

int FaultFileStore::Remove(const std::filesystem::path& path) {
  return Guarded("remove " + NameOf(path), [&] { return disk_.Remove(path); });
}

int FaultFileStore::SyncDirectory(const std::filesystem::path& directory) {
  return Guarded("sync-directory", [&] { return Noted(disk_.SyncDirectory(directory)); });
}

}  // namespace korval
