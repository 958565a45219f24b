#pragma once
// The words line of a spot: who the station is (country, continent, zones, distance and bearing)
// and why its spot has its colour, in one screen row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/message_table.h"
#include "config/settings.h"
#include "country/country_file.h"
#include "country/country_index.h"
#include "country/country_record.h"
#include "dxcc/dxcc_table.h"
#include "spots/colour_cause.h"

namespace korval {

// A screen row without the scroll bar's column.
constexpr std::size_t kColourWordsWidth = 79;

// What the words need of a spot, as the analysis left it.
struct ColourWordsSpot {
  std::string_view call;    // blanks around it are dropped
  uint16_t band = 0;        // BandNumber
  char mode = ' ';          // ModeLetter
  std::string_view prefix;  // LastSpotPrefix; the spot's own only when reason.prefixFound
  ColourReason reason;
};

// The reason alone, from the language file: "new band: 15 m", "IOTA AS-007 not worked", ...
std::string ColourReasonWords(const ColourWordsSpot& spot, const MessageTable& messages);

// The call, the reason, then the country: its name, continent, CQ and ITU zone, and distance
// and bearing from the operator's position. `country` is COUNTRY.DAT's record for the prefix
// (null: none); without it the records' `row` gives the name (null: no country part at all).
// A line too long for `width` loses characters of the country's name first, then its end.
std::string ColourWordsLine(const ColourWordsSpot& spot, const DxccEntry* row, const CountryRecord* country,
                            const Settings& settings, const MessageTable& messages,
                            std::size_t width = kColourWordsWidth);

// Where the words line looks the country up: COUNTRY.DAT, its prefix index and the records.
struct ColourWordsSources {
  const CountryFile& countries;
  const CountryIndex& index;
  const DxccTable& dxcc;
  const Settings& settings;
  const MessageTable& messages;

  // The line with the country looked up by the spot's prefix; a sought call, whose analysis
  // ends before its prefix, is looked up by its callsign.
  std::string Line(const ColourWordsSpot& spot, std::size_t width = kColourWordsWidth) const;
};

}  // namespace korval
