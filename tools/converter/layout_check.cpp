#include "tools/converter/layout_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/converter/dxcc_record_layout.h"
#include "tools/converter/record_file.h"

namespace korval {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Every whole old record must carry a status letter in each of its eleven status bytes;
// trailing bytes after the last whole record are not looked at.
LayoutCheck CheckStatusBytes(std::FILE* file, std::size_t& fileSize) {
  LayoutCheck check;
  OldDxccRecord record{};
  std::size_t recordNumber = 0;
  for (;;) {
    const ReadResult result = ReadRecord(file, record);
    if (result == ReadResult::Error) {
      return {LayoutCheck::Verdict::ReadError, 0, ErrnoText()};
    }
    if (result == ReadResult::End) {
      break;
    }
    ++recordNumber;
    const auto status = record.begin() + kOldStatusOffset;
    if (check.verdict == LayoutCheck::Verdict::OldLayout &&
        !std::all_of(status, status + kOldStatusCount, IsStatusLetter)) {
      check = {LayoutCheck::Verdict::BadStatus, recordNumber, {}};
    }
  }
  const long end = std::ftell(file);
  if (end < 0) {
    return {LayoutCheck::Verdict::ReadError, 0, ErrnoText()};
  }
  fileSize = static_cast<std::size_t>(end);
  return check;
}

// A single record of the current layout also passes the old-layout test (its first 35 bytes look
// right and the rest are "trailing bytes"), so a file that is whole current records throughout is
// refused as well.
bool IsCurrentLayout(std::FILE* file) {
  NewDxccRecord record{};
  std::size_t records = 0;
  for (;;) {
    const ReadResult result = ReadRecord(file, record);
    if (result != ReadResult::Record) {
      return result == ReadResult::End && records > 0;
    }
    ++records;
    const auto status = record.begin() + kNewStatusOffset;
    const auto reserved = record.begin() + kNewReservedOffset;
    if (!std::all_of(status, status + kNewStatusCount, IsStatusLetter) ||
        !std::all_of(reserved, reserved + kNewReservedSize, [](char c) { return c == kReservedFill; })) {
      return false;
    }
  }
}

}  // namespace

LayoutCheck CheckOldLayout(const std::string& path) {
  const FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return {LayoutCheck::Verdict::ReadError, 0, ErrnoText()};
  }
  std::size_t fileSize = 0;
  LayoutCheck check = CheckStatusBytes(file.get(), fileSize);
  if (check.verdict != LayoutCheck::Verdict::OldLayout) {
    return check;
  }
  // Sizes that fit both layouts are taken as old: their old-layout reading has just passed.
  if (fileSize % kNewRecordSize == 0 && fileSize % kOldRecordSize != 0) {
    std::rewind(file.get());
    if (IsCurrentLayout(file.get())) {
      return {LayoutCheck::Verdict::CurrentLayout, 0, {}};
    }
    if (std::ferror(file.get()) != 0) {
      return {LayoutCheck::Verdict::ReadError, 0, ErrnoText()};
    }
  }
  return check;
}

}  // namespace korval
