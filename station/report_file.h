#pragma once
// The file a report is written to: a name the user typed, so anything can go wrong with it (no
// such directory, no permission, a full disk). A failed write says why, and the caller removes
// what was half written. The interface lets a test fail a write part-way.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korval {

class ReportFileStore {
 public:
  virtual ~ReportFileStore() = default;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Creates or empties the file and writes all bytes; the reason when any of it failed.
  virtual std::optional<std::string> Write(const std::filesystem::path& path, std::string_view bytes) = 0;
  // Removes a half-written report; never a device or a directory of that name.
  virtual void Remove(const std::filesystem::path& path) = 0;
};

class DiskReportFileStore final : public ReportFileStore {
 public:
  bool Exists(const std::filesystem::path& path) override;
  std::optional<std::string> Write(const std::filesystem::path& path, std::string_view bytes) override;
  void Remove(const std::filesystem::path& path) override;
};

}  // namespace korval
