// Reading fixed-size records from a stdio file; an incomplete last record counts as the end.
#pragma once

#include <cstdio>
#include <memory>
#include <span>

namespace korval {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

enum class ReadResult { Record, End, Error };

ReadResult ReadRecord(std::FILE* file, std::span<char> record);

}  // namespace korval
