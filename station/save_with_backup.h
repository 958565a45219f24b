#pragma once
// The file operations behind saving a database, and the save itself: the new contents become the
// file only once they are written in full, and the previous contents stay behind as the backup.
// The interface lets a test fail any single step of a save on real files.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
  // The system error of the last step that failed, so that a full disk can be told from other
  // failures; 0 when the store cannot tell.
  virtual int LastError() const { return 0; }
};

// The real files of the station directory. Written files (new contents and backups alike) are on
// the disk before the rename that makes them a table: a crash leaves the old file or the whole
// new one, never an empty one.
class DiskFileStore final : public DataFileStore {
 public:
  bool Exists(const std::filesystem::path& path) override;
  bool Write(const std::filesystem::path& path, std::string_view bytes) override;
  bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool Remove(const std::filesystem::path& path) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int LastError() const override { return lastError_; }

 private:
  bool Fail(int error);
  int lastError_ = 0;
};

// One table to be replaced: its file, the backup its previous contents become, the new contents.
struct TableFile {
  std::filesystem::path file;    // DXCC.DAT
  std::filesystem::path backup;  // DXCC.BAK
  std::string bytes;             // the new contents
};

// Replaces every table or none: the new contents go to files of their own first, then the
// previous files are copied to their backups (a previous backup is dropped), then each new file
// is renamed over its table. False when a step failed: every table then holds what it held
// before.
bool SaveTables(DataFileStore& store, const std::vector<TableFile>& tables);

// SaveTables for one table.
bool ReplaceKeepingBackup(DataFileStore& store, const std::filesystem::path& file,
                          const std::filesystem::path& backup, std::string_view bytes);

}  // namespace korval
