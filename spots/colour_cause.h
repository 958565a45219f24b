#pragma once
// Why a spot has its colour: the rule of the analysis that gave it its status, kept beside the
// spot so that the screen can say it in words.
#include <cstdint>

namespace korval {

enum class ColourCause : uint8_t {
  NoCountry,        // no prefix for the call
  NotInRecords,     // a prefix, but no row of the DXCC table for it
  Sought,           // the call is in SEEKCALL.TXT
  AllTimeNew,       // the country is worked in no slot at all
  NewMode,          // the slot of the spot's mode says not worked
  NewBand,          // the slot of the spot's band says not worked
  WorkedMode,       // the mode's slot says worked, not confirmed (the band's does not say less)
  WorkedBand,       // the band's slot says worked, not confirmed
  Confirmed,        // the band's slot (and the mode's, where it counts) say confirmed
  NoSlot,           // the band has no slot in the records (2 m and up, 60 m)
  BandMuted,        // the band's alarm is off (DXNOBEEP)
  IotaNew,          // the comment says the island is new
  IotaNotWorked,    // the island of the comment's reference is not worked
  IotaUnconfirmed,  // the island is worked, not confirmed
};

struct ColourReason {
  ColourCause cause = ColourCause::NoCountry;
  // The mode's slot would have raised the status, but the mode's alarm is off (MODENOBEEP), so
  // the band decided alone.
  bool modeAlarmOff = false;
  // The analysis found the call's prefix for this spot (LastSpotPrefix is the spot's own, not
  // left from an earlier one).
  bool prefixFound = false;
  int16_t iotaIndex = 0;  // the island of the IOTA causes (IotaIndex); 0: none
  friend bool operator==(const ColourReason&, const ColourReason&) = default;
};

}  // namespace korval
