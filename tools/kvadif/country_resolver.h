#pragma once
// The DXCC row of a contact. Its entity number decides when it has one; otherwise its callsign,
// through the same prefix rules as the spots of the cluster (the link list first, then the
// special prefixes and the search in COUNTRY.DAT). A contact whose country has no row in the
// table is reported, never given a row that merely looks close.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "country/country_index.h"
#include "dxcc/dxcc_table.h"
#include "spots/analysis/watch_lists.h"
#include "tools/kvadif/adif_record.h"
#include "tools/kvadif/entity_numbers.h"

namespace korval {

struct CountryVerdict {
  std::optional<int> row;  // row of the DXCC table
  std::string detail;      // why there is none ("DXCC 999 is no entity of DXCCNUM.TXT")
};

class CountryResolver {
 public:
  // `numbers` may be null: every country is then taken from the callsign.
  CountryResolver(const DxccTable& table, const EntityNumbers* numbers, const CountryIndex& countries,
                  const LinkList& links);

  CountryVerdict RowOf(const AdifRecord& record);

 private:
  CountryVerdict RowOfEntity(std::string_view number) const;
  CountryVerdict RowOfCallsign(std::string_view call);

  const DxccTable& table_;
  const EntityNumbers* numbers_;
  const CountryIndex& countries_;
  const LinkList& links_;
  // Looked up once for each entity and each prefix, as a log names the same countries again and again.
  std::vector<std::optional<int>> entityRows_;
  std::unordered_map<std::string, std::optional<int>> prefixRows_;
};

}  // namespace korval
