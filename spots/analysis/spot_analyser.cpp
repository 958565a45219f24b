#include "spots/analysis/spot_analyser.h"

#include <utility>

#include "spots/analysis/band_plan.h"
#include "spots/analysis/callsign_prefix.h"
#include "spots/analysis/colour_reason.h"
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
std::string_view FrequencyField(std::string_view line) {
  if (ColonInFrequencyColumns(line)) {
    std::size_t at = line.rfind(':', kFrequencyColumn - 1 + kFrequencyWidth - 1) + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ') ++end;
    return line.substr(at, end - at);
  }
  std::size_t first = kFrequencyColumn - 1;
  const std::size_t end = first + kFrequencyWidth;
  if (end > line.size()) return ColumnsView(line, kFrequencyColumn, kFrequencyWidth);
  while (first > 0 && IsDigit(line[first]) && IsDigit(line[first - 1])) --first;
  return line.substr(first, end - first);
}

}  // namespace

SpotAnalyser::SpotAnalyser(const Settings& settings, const CountryIndex& countries, const DxccTable& dxcc,
                           IotaTable& iota, SeekList seekList, LinkList linkList)
    : settings_(settings), countries_(countries), dxcc_(dxcc), iota_(iota), seekList_(std::move(seekList)),
      linkList_(std::move(linkList)) {
  for (const std::string& call : seekList_.calls) watched_.Add(call);
  for (const LinkEntry& entry : linkList_.entries) watched_.Add(entry.callsign);
}

BandModeVerdict SpotAnalyser::AnalyseBandAndMode(const ClusterLine& line, DxSpot& spot) {
  BandModeVerdict verdict;
  const double f = ParseSpotFrequency(FrequencyField(line));
  spot.band = BandNumberOf(f);
  if (!InBandTable(f)) return verdict;
  const BandInfo* info = BandInfoOf(spot.band);
  if (info == nullptr) return verdict;  // 4 m, 1.25 m, 33 cm and the band edges that give no band of ours

  spot.mode = DecideMode(spot.band, f, spot.comment, *info);
  const int modeFlag = ModeFlagIndex(spot.mode);
  verdict.modeAccepted = modeFlag < 0 || settings_.spotFilter.mode[static_cast<std::size_t>(modeFlag)];
  const int bandFlag = BandFlagIndex(info->letter);
  verdict.bandAccepted = bandFlag >= 0 && settings_.spotFilter.band[static_cast<std::size_t>(bandFlag)];
  return verdict;
}

void SpotAnalyser::AnalysePrefixAndStatus(DxSpot& spot) {
  // A sought station outranks every other rule, the band's alarm switch included.
  spot.reason = ColourReason{};
  const bool watched = watched_.MayHold(spot.dxCallsign);
  if (watched && seekList_.Contains(spot.dxCallsign)) {
    spot.status = kStatusSought;
    spot.reason.cause = ColourCause::Sought;
    return;
  }
  if (const LinkEntry* link = watched ? linkList_.Find(spot.dxCallsign) : nullptr) {
    spot.prefix = link->prefix;
  } else if (const std::optional<std::string_view> prefix = SpotPrefixOf(spot.dxCallsign, countries_)) {
    spot.prefix.assign(*prefix);
  } else {
    return;
  }
  spot.reason.prefixFound = true;
  const std::optional<int> row = FindDxccRow(dxcc_, spot.prefix);
  if (!row) {
    spot.reason.cause = ColourCause::NotInRecords;
    return;
  }
  RecordStatus(spot, dxcc_.Row(*row));
}

void SpotAnalyser::RecordStatus(DxSpot& spot, const DxccEntry& row) {
  const SlotVerdict verdict = DecideSlotStatus(row, spot.band, spot.mode, settings_);
  spot.status = verdict.status;
  spot.reason = verdict.reason;
  spot.reason.prefixFound = true;
  alarms_.band.assign(verdict.bandText);
  if (settings_.allTimeNewOn && verdict.reason.cause == ColourCause::AllTimeNew) spot.status = kStatusAllTimeNew;
}

void SpotAnalyser::FindIotaReference(DxSpot& spot) {
  IotaFinding finding = SearchIotaReference(spot.comment, spot.dxCallsign, spot.status, alarms_.iota, iota_);
  if (finding.status != spot.status) {
    // The island outranks the country: say so, with the reference when the comment gave one.
    spot.reason.cause = finding.status == kStatusIotaUnconfirmed ? ColourCause::IotaUnconfirmed
                        : finding.index != kNoIotaIndex         ? ColourCause::IotaNotWorked
                                                                : ColourCause::IotaNew;
    spot.reason.iotaIndex = static_cast<int16_t>(finding.index);
  }
  spot.status = finding.status;
  alarms_.iota = std::move(finding.text);
  if (finding.index != kNoIotaIndex) iota_.lastIotaIndex = finding.index;
}

bool SpotAnalyser::ShownByFilters(const DxSpot& spot) { return SpotShown(settings_, spot, countries_); }

}  // namespace korval
