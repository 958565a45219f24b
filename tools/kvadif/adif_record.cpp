#include "tools/kvadif/adif_record.h"

namespace korval {
namespace {

constexpr std::array<std::string_view, kAdifFieldCount> kFieldNames = {
    "CALL", "DXCC", "BAND", "FREQ", "MODE", "SUBMODE", "PROP_MODE", "QSL_RCVD", "LOTW_QSL_RCVD", "EQSL_QSL_RCVD",
    "CREDIT_GRANTED", "IOTA",
};

}  // namespace

std::optional<AdifField> AdifFieldNamed(std::string_view upperName) {
  if (upperName.empty()) return std::nullopt;
  // Logs hold dozens of fields per contact: the first letter turns most of them away cheaply.
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    if (kFieldNames[i][0] == upperName[0] && kFieldNames[i] == upperName) return static_cast<AdifField>(i);
  }
  return std::nullopt;
}

std::string_view AdifFieldName(AdifField field) { return kFieldNames[static_cast<std::size_t>(field)]; }

std::string_view AdifRecord::Value(AdifField field) const {
  std::string_view value = values[static_cast<std::size_t>(field)];
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = value.find_last_not_of(" \t\r\n");
  return value.substr(first, last - first + 1);
}

bool AdifRecord::Empty() const { return line == 0 && fault.empty(); }

void AdifRecord::Clear() {
  for (std::string& value : values) value.clear();  // keeps the storage for the next record
  present.fill(false);
  line = 0;
  fault.clear();
}

}  // namespace korval
