/*
 * Gives a test a directory of its own under the system's temporary one, in which whole files are
 * written and read back as raw bytes.
 */
#pragma once
// A fresh, empty station directory for one test, removed again afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace korval {

class TestDirectory {
 public:
  TestDirectory() {
    std::random_device random;
    // Two random numbers in the name keep tests that run at the same time apart.
    path_ = std::filesystem::temp_directory_path() / ("korval_config_test_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TestDirectory() {
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the directory while the other object still uses it.
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace korval
