#pragma once
// The continent of a country. COUNTRY.DAT has no field for it in its data lines (seven fields, the
// longitude last), so a block names it on a prefix line of its own, "#!EU#": a text between "#"
// marks that no callsign and no prefix typed into the country window can hold ("!" is neither a
// letter, a digit nor "/"), so a search for a prefix never ends on it and a file without the marks
// reads as before, its countries' continents unknown.
#include <cstdint>
#include <string_view>

#include "config/settings.h"

namespace korval {

// In the order of kContinentCodes (the IOTA order); Unknown for a block without a mark.
enum class Continent : int8_t { Unknown = -1, EU, AF, AN, AS, NA, OC, SA };

constexpr char kContinentMarkSign = '!';

// "EU" ... "SA"; empty for Unknown.
std::string_view ContinentCode(Continent continent);

// The continent of a two-letter code in any case; Unknown for anything else.
Continent ParseContinentCode(std::string_view code);

// The continent a prefix line names with "#!XX#"; Unknown when it names none.
Continent ContinentMarkOf(std::string_view prefixLine);

}  // namespace korval
