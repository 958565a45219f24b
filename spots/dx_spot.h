#pragma once
// The spot being processed; the analysis, alarms and country window read its fields.
#include <cstdint>
#include <string>

#include "spots/colour_cause.h"

namespace korval {

constexpr std::size_t kSpotterMax = 12;
constexpr std::size_t kNodeSpotterMax = 11;
constexpr std::size_t kFrequencyTextMax = 12;
constexpr std::size_t kDxCallsignWidth = 12;
constexpr std::size_t kCommentWidth = 31;
constexpr std::size_t kSpotTimeWidth = 5;
constexpr std::size_t kSpotDateWidth = 9;
constexpr std::size_t kLastSpotPrefixMax = 4;

// SpotStatus values.
constexpr uint8_t kStatusMuted = 0;
constexpr uint8_t kStatusKnown = 1;
constexpr uint8_t kStatusUnconfirmed = 2;
constexpr uint8_t kStatusNotWorked = 3;
constexpr uint8_t kStatusSought = 4;
// A country not worked in any slot at all (an all-time new one), on a band or mode whose slot
// would give it kStatusNotWorked; it alarms as that one does. Only with TCOLNEW/BCOLNEW set.
constexpr uint8_t kStatusAllTimeNew = 5;
constexpr uint8_t kStatusIotaUnconfirmed = 10;
constexpr uint8_t kStatusIotaNotWorked = 11;

struct DxSpot {
  std::string spotter;        // at most 12 (11 from a node frame)
  std::string frequencyText;  // kHz as sent, blanks kept, at most 12
  std::string dxCallsign;     // 12, blank-padded
  std::string comment;        // at most 31
  std::string time;           // "hhmmZ"
  std::string date;           // "dd-Mon-yy", day blank-padded
  uint16_t band = 0;          // BandNumber, set by the band analysis
  char mode = ' ';            // ModeLetter, set by the band analysis
  std::string prefix;         // LastSpotPrefix: kept until an analysis derives a new one
  uint8_t status = kStatusKnown;  // SpotStatus: Known between lines
  ColourReason reason;            // what gave the status, set with it by the analysis
};

}  // namespace korval
