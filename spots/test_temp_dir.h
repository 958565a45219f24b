#pragma once
// A fresh directory under the system's temporary directory, removed again with its contents.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace korval {

class TestTempDir {
 public:
  TestTempDir() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("korval_spots_" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TestTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestTempDir(const TestTempDir&) = delete;
  TestTempDir& operator=(const TestTempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace korval
