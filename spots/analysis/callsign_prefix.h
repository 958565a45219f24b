#pragma once
// The country prefix of a DX callsign: the normalised callsign (portable suffixes put first), the
// special prefixes that COUNTRY.DAT cannot tell apart, and the search through the country index.
#include <optional>
#include <string>
#include <string_view>

#include "country/country_index.h"

namespace korval {

// The DX callsign without its trailing blanks, and with a suffix after "/" in the second half of
// the callsign put first when it looks like a prefix (two letters or more, or one letter with a
// digit): "DL1AB/HB9" becomes "HB9/DL1AB". Single letters and digits after "/" stay where they
// are. nullopt for maritime, aeronautical and beacon callsigns, which have no country.
std::optional<std::string> NormaliseCallsign(std::string_view dxCallsign);

// The prefix of the special rules (Reunion and its islands, Guantanamo Bay, Greece and Mount
// Athos) for a normalised callsign; nullopt when none applies.
std::optional<std::string> SpecialPrefix(std::string_view callsign);

// LastSpotPrefix for a DX callsign: the special rules, else the longest of its first 4, 3, 2, 1
// characters that COUNTRY.DAT knows. nullopt when no prefix can be derived.
std::optional<std::string> DeriveSpotPrefix(std::string_view dxCallsign, const CountryIndex& countries);
// The same without a copy: a constant text or one held by `countries`.
std::optional<std::string_view> SpotPrefixOf(std::string_view dxCallsign, const CountryIndex& countries);

}  // namespace korval
