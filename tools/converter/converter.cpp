#include "tools/converter/converter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/converter/dxcc_record_layout.h"
#include "tools/converter/layout_check.h"
#include "tools/converter/record_conversion.h"
#include "tools/converter/record_file.h"
#include "tools/converter/rename_no_replace.h"

namespace korval {

namespace {

const std::string kDatabaseName = "DXCC.DAT";
const std::string kOldCopyName = "DXCC.V62";

std::string ErrnoText() { return std::strerror(errno); }

void Line(std::ostream& out, const std::string& text = {}) { out << text << '\n'; }

ExitCode RenameFailure(std::ostream& out) {
  Line(out, "DXCC.DAT not found !");
  return ExitCode::RenameFailed;
}

ExitCode RunTimeError(std::ostream& out, const std::string& what) {
  Line(out, "Run-time error: " + what);
  return ExitCode::RunTimeError;
}

// The rename would fail: nothing to convert, or the copy of an earlier run is in the way.
bool RenameCannotSucceed() {
  std::error_code error;
  const auto database = std::filesystem::status(kDatabaseName, error);
  const auto oldCopy = std::filesystem::symlink_status(kOldCopyName, error);
  return !std::filesystem::is_regular_file(database) || std::filesystem::exists(oldCopy) ||
         oldCopy.type() == std::filesystem::file_type::unknown;
}

enum class CopyResult { Done, ReadFailed, WriteFailed };

CopyResult CopyRecords(std::FILE* from, std::FILE* to, std::string& error) {
  OldDxccRecord old{};
  for (;;) {
    const ReadResult result = ReadRecord(from, old);
    if (result == ReadResult::End) {
      return CopyResult::Done;
    }
    if (result == ReadResult::Error) {
      error = ErrnoText();
      return CopyResult::ReadFailed;
    }
    const NewDxccRecord record = ConvertRecord(old);
    if (std::fwrite(record.data(), 1, record.size(), to) != record.size()) {
      error = ErrnoText();
      return CopyResult::WriteFailed;
    }
  }
}

}  // namespace

ExitCode RunConverter(std::ostream& out) {
  Line(out);
  Line(out, "*** KVCONV, DXCC database conversion utility for KORVAL 6.3");
  Line(out);

  // The layout test comes before the rename, so a failing rename is still reported as such
  // (a second run finds the DXCC.V62 of the first one before it finds a new-layout DXCC.DAT).
  if (RenameCannotSucceed()) {
    return RenameFailure(out);
  }
  const LayoutCheck check = CheckOldLayout(kDatabaseName);
  switch (check.verdict) {
    case LayoutCheck::Verdict::OldLayout:
      break;
    case LayoutCheck::Verdict::BadStatus:
      Line(out, "DXCC.DAT does not look like a 6.2 database (record " + std::to_string(check.badRecord) +
                    " holds a status other than -, W, C, A), nothing was changed !");
      return ExitCode::NotOldLayout;
    case LayoutCheck::Verdict::CurrentLayout:
      Line(out, "DXCC.DAT does not look like a 6.2 database (it is already in the 6.3 layout), nothing was changed !");
      return ExitCode::NotOldLayout;
    case LayoutCheck::Verdict::ReadError:
      return RunTimeError(out, "cannot read DXCC.DAT (" + check.error + "), nothing was changed");
  }

  if (!RenameNoReplace(kDatabaseName, kOldCopyName)) {
    return RenameFailure(out);
  }
  Line(out, "Existing DXCC.DAT renamed as DXCC.V62 ...");

  const FileHandle oldFile(std::fopen(kOldCopyName.c_str(), "rb"));
  if (!oldFile) {
    return RunTimeError(out, "cannot open DXCC.V62 (" + ErrnoText() + ")");
  }
  // Exclusive creation: whatever appeared under the name since the rename is not overwritten.
  FileHandle newFile(std::fopen(kDatabaseName.c_str(), "wbx"));
  if (!newFile) {
    Line(out, "Unable to create the new DXCC file (disk full ?)");
    return ExitCode::CreateFailed;
  }
  Line(out, "Creating a new DXCC.DAT ...");
  Line(out, "Copying your data from DXCC.V62 to DXCC.DAT ...");

  std::string error;
  CopyResult result = CopyRecords(oldFile.get(), newFile.get(), error);
  // Buffered records reach the disk only here, so a full disk often shows up at the close.
  if (std::fclose(newFile.release()) != 0 && result == CopyResult::Done) {
    error = ErrnoText();
    result = CopyResult::WriteFailed;
  }
  if (result != CopyResult::Done) {
    // A cut-short DXCC.DAT would load as a smaller database without a word; the data are in DXCC.V62.
    std::remove(kDatabaseName.c_str());
    if (result == CopyResult::ReadFailed) {
      return RunTimeError(out, "cannot read DXCC.V62 (" + error + "), your data are still in DXCC.V62");
    }
    Line(out, "Unable to write the new DXCC.DAT (disk full ?): " + error + " - your data are still in DXCC.V62");
    return ExitCode::WriteFailed;
  }

  Line(out, "The new DXCC.DAT is now ready for use with KORVAL 6.3 .");
  Line(out);
  return ExitCode::Converted;
}

}  // namespace korval
