#pragma once
// The rule of the records that gives a spot its status, and what decided it. The analysis decides
// the status through DecideSlotStatus, so the words on screen never tell another story than the
// colour.
#include <cstdint>
#include <string_view>

#include "config/settings.h"
#include "dxcc/dxcc_table.h"
#include "spots/colour_cause.h"

namespace korval {

struct SlotVerdict {
  uint8_t status;              // SpotStatus: Known, Unconfirmed, NotWorked or Muted
  std::string_view bandText;   // AlarmBandText: the band word or the mode ("CW") that is new; may be empty
  ColourReason reason;
};

// The status that a country's row of the records gives a spot on `band` in `mode`: the mode's
// slot first (on the bands below 30 MHz, when the mode's alarm is on), then the band's slot, its
// alarm switch, or the band's having no slot at all. A NotWorked verdict for a country worked in
// no slot says AllTimeNew.
SlotVerdict DecideSlotStatus(const DxccEntry& row, uint16_t band, char mode, const Settings& settings);

// True when every slot of the row says not worked.
bool WorkedInNoSlot(const DxccEntry& row);

}  // namespace korval
