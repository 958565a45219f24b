#pragma once
// Tests only: a station directory with the shipped station data, an empty DXCC table and IOTA
// table, and helpers to write logs into it and read the tables back.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dxcc/dxcc_file.h"
#include "tests/support/scratch_directory.h"
#include "iota/iota_table.h"

namespace korval {

inline std::filesystem::path ShippedDataDir() {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  return std::filesystem::path(root != nullptr ? root : ".") / "data";
}

class TestStation : public ScratchDirectory {
 public:
  TestStation() {
    for (const char* name : {"COUNTRY.DAT", "DXCCNUM.TXT"}) {
      std::filesystem::copy_file(ShippedDataDir() / name, path() / name);
    }
    std::filesystem::copy_file(ShippedDataDir() / "DXCC.RAW", path() / "DXCC.DAT");
    Write("IOTA.DAT", std::string(kIotaEntryCount, '-'));
    Write("DXCCLINK.TXT", "# links\nG4ABC KG4\n");
  }

  DxccTable Dxcc() const {
    DxccTable table;
    LoadDxccTable(path(), table);
    return table;
  }
  // The 14 letters of the row with exactly this prefix ("DL").
  std::string Letters(const std::string& prefix) const {
    const DxccTable table = Dxcc();
    std::string padded = prefix;
    padded.resize(kDxccPrefixLength, ' ');
    const std::optional<int> row = FindDxccRow(table, padded);
    if (!row) return "no row " + prefix;
    return std::string(table.Row(*row).status.data(), kDxccSlotCount);
  }
  char Iota(int index) const { return Read("IOTA.DAT").at(static_cast<std::size_t>(index) - 1); }
};

}  // namespace korval
