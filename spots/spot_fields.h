#pragma once
// The five fields of a spot and the Full-layout line and LogLine made from them: what a node
// frame gives, and what a spot line read by the shapes of its fields gives.
#include <optional>
#include <string>
#include <string_view>

#include "spots/cluster_line.h"
#include "spots/dx_spot.h"
#include "spots/log_line.h"

namespace korval {

struct SpotFields {
  std::string frequency;   // kHz as sent, without blanks
  std::string dxCallsign;  // at most 12
  std::string time;        // "hhmmZ"
  std::string comment;     // at most 31
  std::string spotter;
};

// "DX de " + spotter + ":" + blanks + frequency ending in column 24 (when the spotter leaves room)
// + blanks + callsign from column 27 (one blank at least) + " " + comment (31) + time: the Full
// layout. The LogLine gets the
// frequency with its point in column 8 and logSpotter in its spotter mark; spot gets the fields.
void BuildFullSpot(const SpotFields& fields, std::string_view date, std::string_view logSpotter, ClusterLine& line,
                   DxSpot& spot, LogLine& logLine);

// Columns 1-11 of a spot LogLine for a frequency with eight digits before its point (10 and 24
// GHz), which its point cannot stand in column 8 for: whole kHz right-aligned in the nine columns
// the logs read as the frequency, then blanks. nullopt for every shorter frequency.
std::optional<std::string> WideFrequencyColumns(std::string_view frequency);

}  // namespace korval
