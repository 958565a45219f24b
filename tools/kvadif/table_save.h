#pragma once
// Writing the changed tables back the way KORVAL saves them: the new contents go to a file of
// their own first, flushed to the disk; only then is the previous file copied to its .BAK and the
// new one renamed over it. Either every table is replaced or none: the files keep their previous
// contents whatever step fails, and a kill at any moment leaves each table whole.
#include <filesystem>
#include <string>
#include <vector>

#include "dxcc/data_file_store.h"

namespace korval {

// The station directory's files, remembering the system error of the last step that failed so
// that a full disk can be told from other failures.
class ImportFileStore : public DataFileStore {
 public:
  virtual int LastError() const = 0;
};

class DiskImportStore final : public ImportFileStore {
 public:
  bool Exists(const std::filesystem::path& path) override;
  // Written, flushed to the disk (fsync) and closed; false with LastError when any of it failed.
  bool Write(const std::filesystem::path& path, std::string_view bytes) override;
  bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool Remove(const std::filesystem::path& path) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int LastError() const override { return lastError_; }

 private:
  bool Fail(int error);
  int lastError_ = 0;
};

struct TableFile {
  std::filesystem::path file;    // DXCC.DAT
  std::filesystem::path backup;  // DXCC.BAK
  std::string bytes;             // the new contents
};

// False when a step failed: every file then holds what it held before.
bool SaveTables(DataFileStore& store, const std::vector<TableFile>& tables);

}  // namespace korval
