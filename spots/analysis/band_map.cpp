#include "spots/analysis/band_map.h"

#include <algorithm>
#include <cmath>

#include "spots/analysis/band_plan.h"

namespace korval {

namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

const std::vector<BandMapStation> kNoStations;

}  // namespace

bool BandMap::Add(const DxSpot& spot, uint64_t nowMs) {
  const double khz = ParseSpotFrequency(spot.frequencyText);
  std::string call = WithoutBlanks(spot.dxCallsign);
  if (spot.band == 0 || khz <= 0 || call.empty() || capacity_ == 0) return false;
  Expire(nowMs);
  std::vector<BandMapStation>& stations = bands_[spot.band];
  // The same station spotted again nearby: its older row goes.
  auto from = std::lower_bound(stations.begin(), stations.end(), khz - kBandMapSameStationKhz,
                               [](const BandMapStation& s, double f) { return s.frequencyKhz < f; });
  for (auto it = from; it != stations.end() && it->frequencyKhz <= khz + kBandMapSameStationKhz; ++it) {
    if (it->call == call) {
      order_.erase(it->sequence);
      stations.erase(it);
      break;
    }
  }
  BandMapStation station{.frequencyKhz = khz, .call = std::move(call), .mode = spot.mode,
                         .spotter = WithoutBlanks(spot.spotter), .status = spot.status, .band = spot.band,
                         .arrivalMs = nowMs, .sequence = nextSequence_++};
  auto at = std::upper_bound(stations.begin(), stations.end(), khz,
                             [](double f, const BandMapStation& s) { return f < s.frequencyKhz; });
  order_.emplace(station.sequence, Arrival{spot.band, nowMs});
  stations.insert(at, std::move(station));
  newestBand_ = spot.band;
  while (order_.size() > capacity_) {
    const auto oldest = order_.begin();
    Remove(oldest->second.band, oldest->first);
  }
  return true;
}

void BandMap::Remove(uint16_t band, uint64_t sequence) {
  order_.erase(sequence);
  const auto found = bands_.find(band);
  if (found == bands_.end()) return;
  std::vector<BandMapStation>& stations = found->second;
  std::erase_if(stations, [sequence](const BandMapStation& s) { return s.sequence == sequence; });
  if (stations.empty()) bands_.erase(found);
}

bool BandMap::Expire(uint64_t nowMs) {
  bool removed = false;
  // Arrival order is age order: the oldest stand first.
  while (!order_.empty()) {
    const auto oldest = order_.begin();
    if (nowMs <= oldest->second.ms + ageMs_) break;
    Remove(oldest->second.band, oldest->first);
    removed = true;
  }
  return removed;
}

const std::vector<BandMapStation>& BandMap::Stations(uint16_t band) const {
  const auto found = bands_.find(band);
  return found == bands_.end() ? kNoStations : found->second;
}

std::vector<uint16_t> BandMap::Bands() const {
  std::vector<uint16_t> bands;
  for (const auto& [band, stations] : bands_) {
    if (!stations.empty()) bands.push_back(band);
  }
  return bands;
}

uint16_t BandMap::ShownBand(std::optional<double> rigKhz) {
  if (rigKhz && *rigKhz > 0) {
    const uint16_t band = BandNumberOf(*rigKhz);
    if (band != rigBand_) {
      rigBand_ = band;
      pickedBand_.reset();
    }
    return pickedBand_.value_or(band);
  }
  return pickedBand_.value_or(newestBand_);
}

void BandMap::StepBand(int step, std::optional<double> rigKhz) {
  const uint16_t shown = ShownBand(rigKhz);
  const std::vector<uint16_t> bands = Bands();
  if (step > 0) {
    const auto next = std::upper_bound(bands.begin(), bands.end(), shown);
    if (next != bands.end()) pickedBand_ = *next;
  } else {
    const auto next = std::lower_bound(bands.begin(), bands.end(), shown);
    if (next != bands.begin()) pickedBand_ = *std::prev(next);
  }
}

std::size_t MarkerIndex(const std::vector<BandMapStation>& stations, double rigKhz) {
  const auto at = std::upper_bound(stations.begin(), stations.end(), rigKhz,
                                   [](double f, const BandMapStation& s) { return f < s.frequencyKhz; });
  return static_cast<std::size_t>(at - stations.begin());
}

int64_t AgeMinutes(const BandMapStation& station, uint64_t nowMs) {
  if (nowMs <= station.arrivalMs) return 0;
  return static_cast<int64_t>((nowMs - station.arrivalMs) / kBandMapMsPerMinute);
}

}  // namespace korval
