/*
 * Takes the data files through start-up in a fixed order, each step running only when those before
 * it succeeded. A failure found here leaves as an exception carrying the text to show, so a normal
 * return means that the DXCC table is loaded.
 */
#include "dxcc/startup_file_check.h"

#include <fstream>
#include <string>
#include <system_error>

#include "config/startup_stop.h"
#include "dxcc/dxcc_file.h"
#include "station/save_with_backup.h"
#include "station/whole_file.h"

namespace korval {
namespace {

constexpr int kFileNotFoundMessage = 102;
// COUNTRY.DAT is only checked here; the country library reads it.
constexpr const char* kCountryFileName = "COUNTRY.DAT";

// A directory can open as a stream on some systems, so the file type is tested first. The error
// code keeps that test from throwing; a path that cannot be examined counts as not opening.
bool Opens(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

[[noreturn]] void StopMissing(const MessageTable& messages, const char* fileName) {
  throw StartupStop(messages[kFileNotFoundMessage] + ": " + fileName);
}

}  // namespace

void StartupFileCheck(const std::filesystem::path& directory, const MessageTable& messages, DxccTable& table,
                      const std::function<void()>& loadIota) {
  // Tested before anything is removed or created, so a stop here leaves the directory as it was.
  if (!Opens(directory / kCountryFileName)) StopMissing(messages, kCountryFileName);

  const std::filesystem::path working = directory / kDxccFileName;
  DiskFileStore disk;
  // What a save that was killed left behind is never needed: DXCC.DAT and DXCC.BAK are whole.
  RemoveStalePendingFiles(disk, working, directory / kDxccBackupFileName);
  if (!Opens(working)) {
    const std::filesystem::path fresh = directory / kDxccFreshFileName;
    // The message names DXCC.DAT, the file the program works with, although both it and the
    // shipped file failed to open.
    if (!Opens(fresh)) StopMissing(messages, kDxccFileName);
    if (const int error = PutInPlace(disk, fresh, working); error != 0) {
      throw StartupStop("*** " + working.string() + " : cannot be made from " + kDxccFreshFileName + " (" +
                        std::generic_category().message(error) + ")");
    }
  }

  DxccLoadResult loaded = LoadDxccTable(directory, table);
  switch (loaded.outcome) {
    case DxccLoadResult::Outcome::Loaded:
      break;
    case DxccLoadResult::Outcome::TooManyRecords:
      // Loading only part of it would lose the other countries at the next save.
      throw StartupStop("*** " + working.string() + " : " + std::to_string(loaded.records) +
                        " countries, more than the " + std::to_string(DxccTable::kCapacity) +
                        " the table holds");
    case DxccLoadResult::Outcome::Damaged:
      throw DamagedFileStop(kDxccFileName, messages[kDamagedFileMessage], loaded.damage.record);
    case DxccLoadResult::Outcome::CannotOpen:
      // Needs no break, since StopMissing always throws.
      StopMissing(messages, kDxccFileName);
    case DxccLoadResult::Outcome::ReadError:
      throw StartupStop("*** " + working.string() + " : read error");
  }

  // Calling an empty std::function would throw, so a caller may pass none to leave the step out.
  if (loadIota) loadIota();
}

}  // namespace korval
