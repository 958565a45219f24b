/*
 * Turns a country's row of the records into a status, a text and a cause. The mode's slot is
 * judged first and the band's second, both writing to one verdict. A mode not yet worked settles
 * it at once; after any other result the band can still raise the status or mute it.
 */
#include "spots/analysis/colour_reason.h"

#include <algorithm>
#include <optional>

#include "spots/analysis/band_plan.h"
#include "spots/dx_spot.h"

namespace korval {

namespace {

struct ModeSlot {
  DxccSlot slot;
  std::string_view text;
};

std::optional<ModeSlot> ModeSlotOf(char mode) {
  switch (mode) {
    case kModeCw: return ModeSlot{DxccSlot::Cw, "CW"};
    case kModeSsb: return ModeSlot{DxccSlot::Ssb, "SSB"};
    case kModeRtty: return ModeSlot{DxccSlot::Rtty, "RTTY"};
    default: return std::nullopt;
  }
}

bool BandAlarmOn(const Settings& settings, char letter) {
  // A letter without a flag has a negative index and counts as switched off.
  const int flag = BandFlagIndex(letter);
  return flag >= 0 && settings.alarmMask.band[static_cast<std::size_t>(flag)];
}

bool Raises(char letter) { return letter == kNotWorked || letter == kWorked; }

}  // namespace

bool WorkedInNoSlot(const DxccEntry& row) {
  return std::all_of(row.status.begin(), row.status.end(), [](char letter) { return letter == kNotWorked; });
}

SlotVerdict DecideSlotStatus(const DxccEntry& row, uint16_t band, char mode, const Settings& settings) {
  SlotVerdict v{kStatusKnown, {}, ColourReason{ColourCause::Confirmed}};
  if (band < kModeStatusBandLimit) {
    const int modeFlag = ModeFlagIndex(mode);
    if (const std::optional<ModeSlot> modeSlot = ModeSlotOf(mode); modeSlot && modeFlag >= 0) {
      const char letter = row.Letter(modeSlot->slot);
      // With the mode's alarm off the status stays as it is; the reason only notes that the slot
      // would have raised it.
      if (!settings.alarmMask.mode[static_cast<std::size_t>(modeFlag)]) {
        v.reason.modeAlarmOff = Raises(letter);
      } else if (Raises(letter)) {
        v.status = letter == kNotWorked ? kStatusNotWorked : kStatusUnconfirmed;
        v.reason.cause = letter == kNotWorked ? ColourCause::NewMode : ColourCause::WorkedMode;
        v.bandText = modeSlot->text;
      }
    }
  }
  // Returning here skips the band's alarm switch, so a new mode is not muted by it.
  if (v.status == kStatusNotWorked) {
    if (WorkedInNoSlot(row)) v.reason.cause = ColourCause::AllTimeNew;
    return v;
  }

  const BandInfo* info = BandInfoOf(band);
  if (info == nullptr) return v;
  if (!BandAlarmOn(settings, info->letter)) {
    v.status = kStatusMuted;
    v.reason.cause = ColourCause::BandMuted;
    // The bands without a record slot still name themselves in the announcement.
    if (!info->slot) v.bandText = info->word;
    return v;
  }
  if (!info->slot) {
    v.bandText = info->word;
    // A worked mode has already set its own cause, which is kept.
    if (v.status == kStatusKnown) v.reason.cause = ColourCause::NoSlot;
    return v;
  }
  const char letter = row.Letter(*info->slot);
  if (letter == kNotWorked) {
    v.status = kStatusNotWorked;
    v.bandText = info->word;
    v.reason.cause = WorkedInNoSlot(row) ? ColourCause::AllTimeNew : ColourCause::NewBand;
  } else if (letter == kWorked) {
    // When mode and band are both merely worked, the mode keeps its text and cause: "SSB" stays,
    // not the band word.
    if (v.status < kStatusUnconfirmed) {
      v.bandText = info->word;
      v.status = kStatusUnconfirmed;
      v.reason.cause = ColourCause::WorkedBand;
    }
  } else {
    v.bandText = info->word;
  }
  return v;
}

}  // namespace korval
