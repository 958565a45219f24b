/*
 * Fills the caller's buffer from the file's current position; a short count is sorted out by
 * ferror.
 */
#include "tools/converter/record_file.h"

namespace korval {

ReadResult ReadRecord(std::FILE* file, std::span<char> record) {
  const std::size_t got = std::fread(record.data(), 1, record.size(), file);
  if (got == record.size()) {
    return ReadResult::Record;
  }
  return std::ferror(file) != 0 ? ReadResult::Error : ReadResult::End;
}

}  // namespace korval
