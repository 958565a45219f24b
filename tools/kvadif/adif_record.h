#pragma once
// One contact of a log as the import reads it: the few fields that decide a country, its slots
// and its letters, whatever the file's format (ADIF text or ADX).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korval {

enum class AdifField : int {
  Call, Dxcc, Band, Freq, Mode, Submode, PropMode, QslRcvd, LotwQslRcvd, EqslQslRcvd, CreditGranted, Iota,
};
constexpr std::size_t kAdifFieldCount = 12;
// A value is kept up to this many bytes; the rest of a longer one is read past, not stored.
constexpr std::size_t kAdifValueKept = 1024;

// The field of an upper-case field name; nullopt for the many fields the import does not use.
std::optional<AdifField> AdifFieldNamed(std::string_view upperName);
// The name of a field as the files write it ("LOTW_QSL_RCVD").
std::string_view AdifFieldName(AdifField field);

struct AdifRecord {
  std::array<std::string, kAdifFieldCount> values;
  std::array<bool, kAdifFieldCount> present{};
  uint64_t line = 0;  // line of the file (from 1) on which the record begins; 0 before any field
  std::string fault;  // why the record cannot be read; empty when it can

  bool Has(AdifField field) const { return present[static_cast<std::size_t>(field)]; }
  // The value without the blanks around it; empty when the field is absent.
  std::string_view Value(AdifField field) const;
  bool Malformed() const { return !fault.empty(); }
  // Nothing of the record has been seen yet.
  bool Empty() const;
  void Clear();
};

}  // namespace korval
