#pragma once
// The import of the records of one or more logs into the DXCC and IOTA tables, with the counts
// the summary shows. Records are taken one at a time, as the readers deliver them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxcc/dxcc_table.h"
#include "iota/iota_table.h"
#include "tools/kvadif/adif_record.h"
#include "tools/kvadif/contact_rules.h"
#include "tools/kvadif/country_resolver.h"

namespace korval {

// Only the first few skipped records and IOTA problems are listed one by one.
constexpr std::size_t kNotesShown = 10;

struct ImportNote {
  std::string file;
  std::uint64_t line = 0;
  std::string what;
};

struct ImportCounts {
  std::uint64_t read = 0;
  std::uint64_t used = 0;
  std::array<std::uint64_t, kSkipReasonCount> skipped{};
  std::vector<ImportNote> firstSkips;
  std::uint64_t iotaProblems = 0;  // references the table cannot hold, or that are none
  std::vector<ImportNote> firstIotaProblems;

  std::uint64_t Skipped() const;
};

// The index of an island reference ("EU-005", case ignored); kNoIotaIndex with `why` set when
// it is none or lies above its continent's capacity.
int IotaIndexOfReference(std::string_view reference, std::string& why);

class LogImport {
 public:
  LogImport(DxccTable& dxcc, IotaTable& iota, CountryResolver& resolver, ImportOptions options);

  // One record of `file`. A record that is skipped changes nothing.
  void Take(const AdifRecord& record, std::string_view file);
  const ImportCounts& Counts() const { return counts_; }

 private:
  void Skip(SkipReason reason, const std::string& detail, const AdifRecord& record, std::string_view file);
  void RaiseIota(const AdifRecord& record, std::string_view file);

  DxccTable& dxcc_;
  IotaTable& iota_;
  CountryResolver& resolver_;
  ImportOptions options_;
  ImportCounts counts_;
};

}  // namespace korval
