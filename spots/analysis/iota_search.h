#pragma once
// The search for an IOTA island reference in a spot comment ("EU-005", "OC 136", "na123", "new
// iota") and what it means for the spot's status.
#include <cstdint>
#include <string>
#include <string_view>

#include "iota/iota_table.h"

namespace korval {

constexpr std::size_t kAlarmIotaTextMax = 5;

struct IotaFinding {
  uint8_t status;       // the spot's status afterwards
  std::string text;     // AlarmIotaText afterwards
  int index;            // the reference found (IotaIndex), kNoIotaIndex when none
};

// Searches the comment of a spot of `dxCallsign` whose status is `status`; `alarmIotaText` is the
// text as it stands, kept when nothing in the comment changes it.
IotaFinding SearchIotaReference(std::string_view comment, std::string_view dxCallsign, uint8_t status,
                                std::string alarmIotaText, const IotaTable& table);

}  // namespace korval
