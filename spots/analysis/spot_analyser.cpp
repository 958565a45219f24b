#include "spots/analysis/spot_analyser.h"

#include <algorithm>
#include <utility>

#include "spots/analysis/band_plan.h"
#include "spots/analysis/callsign_prefix.h"
#include "spots/analysis/iota_search.h"
#include "spots/analysis/mode_decision.h"
#include "spots/analysis/spot_filter.h"
#include "spots/spot_shape.h"

namespace korval {

namespace {

// Columns 16-25 of the line hold the frequency in both spot layouts.
constexpr std::size_t kFrequencyColumn = 16;
constexpr std::size_t kFrequencyWidth = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The frequency field. A 10 or 24 GHz frequency has eight digits before its point and starts in
// column 15: the number that runs into the field from the left is read whole, or every such spot
// would fall outside the band table and be dropped. A spotter of nine characters or more puts
// its ":" into the field: the number is then the first one after it.
std::string FrequencyField(const ClusterLine& line) {
  if (ColonInFrequencyColumns(line)) {
    std::size_t at = line.rfind(':', kFrequencyColumn - 1 + kFrequencyWidth - 1) + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ') ++end;
    return line.substr(at, end - at);
  }
  std::size_t first = kFrequencyColumn - 1;
  const std::size_t end = first + kFrequencyWidth;
  if (end > line.size()) return Columns(line, kFrequencyColumn, kFrequencyWidth);
  while (first > 0 && IsDigit(line[first]) && IsDigit(line[first - 1])) --first;
  return line.substr(first, end - first);
}

struct ModeSlot {
  DxccSlot slot;
  const char* text;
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
  const int flag = BandFlagIndex(letter);
  return flag >= 0 && settings.alarmMask.band[static_cast<std::size_t>(flag)];
}

}  // namespace

SpotAnalyser::SpotAnalyser(const Settings& settings, const CountryIndex& countries, const DxccTable& dxcc,
                           IotaTable& iota, SeekList seekList, LinkList linkList)
    : settings_(settings), countries_(countries), dxcc_(dxcc), iota_(iota), seekList_(std::move(seekList)),
      linkList_(std::move(linkList)) {}

BandModeVerdict SpotAnalyser::AnalyseBandAndMode(const ClusterLine& line, DxSpot& spot) {
  BandModeVerdict verdict;
  const double f = ParseSpotFrequency(FrequencyField(line));
  spot.band = BandNumberOf(f);
  if (!InBandTable(f)) return verdict;
  const std::optional<BandInfo> info = FindBandInfo(spot.band);
  if (!info) return verdict;  // 4 m, 1.25 m, 33 cm and the band edges that give no band of ours

  spot.mode = DecideMode(spot.band, f, spot.comment, *info);
  const int modeFlag = ModeFlagIndex(spot.mode);
  verdict.modeAccepted = modeFlag < 0 || settings_.spotFilter.mode[static_cast<std::size_t>(modeFlag)];
  const int bandFlag = BandFlagIndex(info->letter);
  verdict.bandAccepted = bandFlag >= 0 && settings_.spotFilter.band[static_cast<std::size_t>(bandFlag)];
  return verdict;
}

void SpotAnalyser::AnalysePrefixAndStatus(DxSpot& spot) {
  // A sought station outranks every other rule, the band's alarm switch included.
  if (seekList_.Contains(spot.dxCallsign)) {
    spot.status = kStatusSought;
    return;
  }
  if (const LinkEntry* link = linkList_.Find(spot.dxCallsign)) {
    spot.prefix = link->prefix;
  } else {
    std::optional<std::string> prefix = DeriveSpotPrefix(spot.dxCallsign, countries_);
    if (!prefix) return;
    spot.prefix = std::move(*prefix);
  }
  const std::optional<int> row = FindDxccRow(dxcc_, spot.prefix);
  if (!row) return;
  RecordStatus(spot, dxcc_.Row(*row));
}

namespace {

bool WorkedInNoSlot(const DxccEntry& row) {
  return std::all_of(row.status.begin(), row.status.end(), [](char letter) { return letter == kNotWorked; });
}

}  // namespace

void SpotAnalyser::RecordStatus(DxSpot& spot, const DxccEntry& row) {
  RecordSlotStatus(spot, row);
  if (settings_.allTimeNewOn && spot.status == kStatusNotWorked && WorkedInNoSlot(row)) {
    spot.status = kStatusAllTimeNew;
  }
}

void SpotAnalyser::RecordSlotStatus(DxSpot& spot, const DxccEntry& row) {
  spot.status = kStatusKnown;
  alarms_.band.clear();

  if (spot.band < kModeStatusBandLimit) {
    const int modeFlag = ModeFlagIndex(spot.mode);
    const std::optional<ModeSlot> modeSlot = ModeSlotOf(spot.mode);
    if (modeSlot && modeFlag >= 0 && settings_.alarmMask.mode[static_cast<std::size_t>(modeFlag)]) {
      const char letter = row.Letter(modeSlot->slot);
      if (letter == kNotWorked || letter == kWorked) {
        spot.status = letter == kNotWorked ? kStatusNotWorked : kStatusUnconfirmed;
        alarms_.band = modeSlot->text;
      }
    }
  }
  if (spot.status == kStatusNotWorked) return;

  const std::optional<BandInfo> info = FindBandInfo(spot.band);
  if (!info) return;
  if (!BandAlarmOn(settings_, info->letter)) {
    spot.status = kStatusMuted;
    // The bands without a record slot still name themselves in the announcement.
    if (!info->slot) alarms_.band = info->word;
    return;
  }
  if (!info->slot) {
    alarms_.band = info->word;
    return;
  }
  const char letter = row.Letter(*info->slot);
  if (letter == kNotWorked) {
    spot.status = kStatusNotWorked;
    alarms_.band = info->word;
  } else if (letter == kWorked) {
    if (spot.status < kStatusUnconfirmed) {
      alarms_.band = info->word;
      spot.status = kStatusUnconfirmed;
    }
  } else {
    alarms_.band = info->word;
  }
}

void SpotAnalyser::FindIotaReference(DxSpot& spot) {
  IotaFinding finding = SearchIotaReference(spot.comment, spot.dxCallsign, spot.status, alarms_.iota, iota_);
  spot.status = finding.status;
  alarms_.iota = std::move(finding.text);
  if (finding.index != kNoIotaIndex) iota_.lastIotaIndex = finding.index;
}

bool SpotAnalyser::ShownByFilters(const DxSpot& spot) { return SpotShown(settings_, spot, countries_); }

}  // namespace korval
