#pragma once
// The file operations behind saving a database, and the save itself: the new contents become the
// file only once they are written in full, and the previous contents stay behind as the backup.
// The interface lets a test fail any single step of a save on real files.
#include <filesystem>
#include <string>
#include <string_view>

namespace korval {

class DataFileStore {
 public:
  virtual ~DataFileStore() = default;
  // True also when it cannot be told: a save then tries the backup copy rather than skip it.
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Creates or truncates the file and writes all bytes; false when any of it failed.
  virtual bool Write(const std::filesystem::path& path, std::string_view bytes) = 0;
  virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual bool Remove(const std::filesystem::path& path) = 0;
  // Replaces `to` if it exists.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// The real files of the station directory.
class DiskFileStore final : public DataFileStore {
 public:
  bool Exists(const std::filesystem::path& path) override;
  bool Write(const std::filesystem::path& path, std::string_view bytes) override;
  bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool Remove(const std::filesystem::path& path) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
};

// The name the new contents are written under before they replace `file` ("DXCC.DAT" gives
// "DXCC.NEW").
std::filesystem::path PendingFileName(const std::filesystem::path& file);

// Writes `bytes` as `file`; the contents `file` had become `backup` (a previous backup is
// dropped). On false nothing of the previous `file` is lost: it is still `file` itself.
bool ReplaceKeepingBackup(DataFileStore& store, const std::filesystem::path& file,
                          const std::filesystem::path& backup, std::string_view bytes);

}  // namespace korval
