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

}  // namespace

bool BandMap::Add(const DxSpot& spot, uint64_t nowMs) {
  const double khz = ParseSpotFrequency(spot.frequencyText);
  std::string call = WithoutBlanks(spot.dxCallsign);
  if (spot.band == 0 || khz <= 0 || call.empty() || capacity_ == 0) return false;
  Expire(nowMs);
  // The same station spotted again nearby: its older row goes.
  const auto [first, last] = calls_.equal_range(call);
  for (auto it = first; it != last; ++it) {
    const Arrival& older = order_.at(it->second);
    if (older.band == spot.band && std::abs(older.frequencyKhz - khz) <= kBandMapSameStationKhz) {
      Remove(it->second);
      break;
    }
  }
  auto& stations = bands_[spot.band];
  const uint64_t sequence = nextSequence_++;
  calls_.emplace(call, sequence);
  stations.emplace(StationKey{khz, sequence},
                   BandMapStation{.frequencyKhz = khz, .call = std::move(call), .mode = spot.mode,
                                  .spotter = WithoutBlanks(spot.spotter), .status = spot.status, .band = spot.band,
                                  .arrivalMs = nowMs, .sequence = sequence});
  order_.emplace(sequence, Arrival{spot.band, nowMs, khz});
  newestBand_ = spot.band;
  while (order_.size() > capacity_) Remove(order_.begin()->first);
  return true;
}

void BandMap::Remove(uint64_t sequence) {
  const auto arrival = order_.find(sequence);
  if (arrival == order_.end()) return;
  const auto band = bands_.find(arrival->second.band);
  if (band != bands_.end()) {
    const auto station = band->second.find(StationKey{arrival->second.frequencyKhz, sequence});
    if (station != band->second.end()) {
      const auto [first, last] = calls_.equal_range(station->second.call);
      for (auto it = first; it != last; ++it) {
        if (it->second == sequence) {
          calls_.erase(it);
          break;
        }
      }
      band->second.erase(station);
    }
    if (band->second.empty()) bands_.erase(band);
  }
  order_.erase(arrival);
}

bool BandMap::Expire(uint64_t nowMs) {
  bool removed = false;
  // Arrival order is age order: the oldest stand first.
  while (!order_.empty() && nowMs > order_.begin()->second.ms + ageMs_) {
    Remove(order_.begin()->first);
    removed = true;
  }
  return removed;
}

std::vector<const BandMapStation*> BandMap::Stations(uint16_t band) const {
  std::vector<const BandMapStation*> stations;
  const auto found = bands_.find(band);
  if (found == bands_.end()) return stations;
  stations.reserve(found->second.size());
  for (const auto& [key, station] : found->second) stations.push_back(&station);
  return stations;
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

std::size_t MarkerIndex(const std::vector<const BandMapStation*>& stations, double rigKhz) {
  const auto at = std::upper_bound(stations.begin(), stations.end(), rigKhz,
                                   [](double f, const BandMapStation* s) { return f < s->frequencyKhz; });
  return static_cast<std::size_t>(at - stations.begin());
}

int64_t AgeMinutes(const BandMapStation& station, uint64_t nowMs) {
  if (nowMs <= station.arrivalMs) return 0;
  return static_cast<int64_t>((nowMs - station.arrivalMs) / kBandMapMsPerMinute);
}

}  // namespace korval
