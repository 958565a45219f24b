#pragma once
// Parsing of a user-format spot ("DX de ") in its two column layouts.
#include <string_view>

#include "spots/cluster_line.h"
#include "spots/dx_spot.h"
#include "spots/log_line.h"

namespace korval {

// Both take the normalised 79-column line and today's date as SpotDateText gives it; they set the
// spot's text fields and build its LogLine. The Full layout writes the spotter into the LogLine in
// upper case.
void ParseFullSpot(const ClusterLine& line, std::string_view date, DxSpot& spot, LogLine& logLine);
void ParseCompactSpot(const ClusterLine& line, std::string_view date, DxSpot& spot, LogLine& logLine);

}  // namespace korval
