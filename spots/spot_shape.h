#pragma once
// A user-format spot line read by the shapes of its fields instead of by fixed columns, for the
// lines that plainly are spots but whose columns are shifted: a spotter of 9 to 12 characters
// pushing the frequency right, a 10 or 24 GHz frequency one character wider, a node that writes
// the time one column early and grid locators after it.
#include <optional>
#include <string_view>

#include "spots/spot_fields.h"

namespace korval {

constexpr std::size_t kShapeSpotterMax = 12;
constexpr std::size_t kShapeFrequencyDigitsMax = 8;
constexpr std::size_t kShapeFrequencyDecimalsMax = 3;

// How the line came: given up by the Full test at 75 characters, or ended by its line end before.
enum class ShapeLine {
  Long,   // the time from column 60 on: nearer the start it is a Compact line's, before the comment
  Short,  // the time anywhere after the callsign, with the comment before it or nothing after it
};

// "DX de ", the spotter up to the first ":" (or, from a node that writes none, up to the first
// blank), the frequency as the first number after it, the DX callsign, the comment, and one time of
// four digits and "Z" followed by nothing but grid locators. nullopt unless that reading is the only
// one: no second "DX de", no second time, no control characters, every field of its shape.
std::optional<SpotFields> ReadSpotByShape(std::string_view line, ShapeLine shape = ShapeLine::Long);

// True when the spotter's ":" lies inside the columns the frequency is read from (16-25): the
// fixed columns then hold no number, so the line can only be read by its shapes.
bool ColonInFrequencyColumns(std::string_view line);

}  // namespace korval
