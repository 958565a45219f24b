#pragma once
// Node-to-node frames ("PC11^", "PC23^", "PC12^") turned into the user format.
#include <string>
#include <vector>

#include "spots/cluster_line.h"
#include "spots/dx_spot.h"
#include "spots/log_line.h"
#include "spots/wwv_report.h"

namespace korval {

constexpr int kNodeSpotCarets = 7;
constexpr int kNodeWwvCarets = 8;
constexpr int kNodeAnnounceCarets = 5;

// The fields between the first `carets` carets of the text (carets - 1 of them). A frame with
// fewer carets gives empty fields from the first missing one on.
std::vector<std::string> SplitAtCarets(std::string_view text, int carets);

// A node's date with the day blank-padded to two columns ("01-Mar-2026" and "1-Mar-2026" both
// become " 1-Mar-2026"), as the user format and the logs show it.
std::string NodeDate(std::string_view date);

// PC11: frequency, DX callsign, date, time, comment, spotter. line holds the frame and becomes the
// Full-layout spot line; spot and logLine receive the frame's fields and its LogLine.
void ConvertNodeSpot(ClusterLine& line, DxSpot& spot, LogLine& logLine);
// PC23: date, hour, SFI, A, K, forecast, logger.
void ConvertNodeWwv(ClusterLine& line, WwvReport& report, LogLine& logLine);
// PC12: sender, (unused), text, flag. A frame whose flag is not one blank leaves the line empty.
void ConvertNodeAnnounce(ClusterLine& line);

}  // namespace korval
