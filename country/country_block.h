#pragma once
// The country window's search through COUNTRY.DAT: the first prefix line that contains a pattern,
// then the data line of its block.
#include <optional>
#include <string>
#include <string_view>

#include "country/country_file.h"
#include "country/country_record.h"

namespace korval {

// Scans the lines (each as the window reads it, cut to kCountryWindowLineMax) from the top for
// the first line that begins with "#" and contains `pattern`; returns the next line that does
// not begin with "#". nullopt when there is no such prefix line, when the hit is on the last
// line, or when the file ends before a data line.
std::optional<std::string> FindCountryBlock(const CountryFile& file, std::string_view pattern);

// The same search, the data line parsed, with the continent that the block's prefix lines (those
// after the data line before it) name.
std::optional<CountryRecord> FindCountry(const CountryFile& file, std::string_view pattern);

}  // namespace korval
