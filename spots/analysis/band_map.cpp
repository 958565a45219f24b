#include "spots/analysis/band_map.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "spots/analysis/band_plan.h"

namespace korval {

namespace {

// FNV-1a: the calls differ in few characters, and it needs no copy of them.
uint32_t CallHash(std::string_view call) {
  uint32_t hash = 2166136261u;
  for (const char c : call) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

std::size_t BucketCount(std::size_t capacity) {
  std::size_t count = 16;
  while (count < 2 * capacity) count *= 2;
  return count;
}

}  // namespace

void BandMapText::AssignWithoutBlanks(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    if (n == kMax) break;
    chars_[n++] = c;
  }
  chars_[n] = '\0';
  length_ = static_cast<uint8_t>(n);
}

BandMap::BandMap(int ageMinutes, std::size_t capacity)
    : ageMs_(static_cast<uint64_t>(ageMinutes) * kBandMapMsPerMinute), capacity_(capacity),
      buckets_(BucketCount(capacity), kNone) {
  // Reserved whole (one over the bound: a spot goes in before the oldest station leaves), so that
  // a full map never moves its pool.
  pool_.reserve(capacity + 1);
  links_.reserve(capacity + 1);
}


BandMapStation BandMap::Arrival(const DxSpot& spot, double khz, uint64_t nowMs) {
  BandMapStation station;
  station.frequencyKhz = khz;
  station.call.AssignWithoutBlanks(spot.dxCallsign);
  station.mode = spot.mode;
  station.spotter.AssignWithoutBlanks(spot.spotter);
  station.status = spot.status;
  station.reason = spot.reason;
  station.prefix.AssignWithoutBlanks(spot.prefix);
  station.band = spot.band;
  station.arrivalMs = nowMs;
  return station;
}

void BandMap::AddAll(std::span<const BandMapStation> arrivals) {
  // The chain heads of the calls a few spots ahead, then (once a head is near) its first link;
  // the same for the stations a full map drops meanwhile, the oldest first.
  constexpr std::size_t kHeadAhead = 8;
  constexpr std::size_t kLinkAhead = 4;
  const auto walk = [this](std::size_t steps) {
    uint32_t at = oldest_;
    for (std::size_t n = 0; n < steps && at != kNone; ++n) at = pool_[at].newer;
    return at;
  };
  // A station dropped meanwhile as a repeat ends its cursor's walk: it starts again.
  const auto keep = [this, &walk](uint32_t& at, std::size_t steps) {
    if (at == kNone || !pool_[at].used) at = walk(steps);
  };
  uint32_t farLeaving = walk(kHeadAhead), nearLeaving = walk(kLinkAhead);
  // Each call's hash once, for the two looks ahead and the spot's own turn.
  arrivalHashes_.resize(arrivals.size());
  for (std::size_t i = 0; i < arrivals.size(); ++i) arrivalHashes_[i] = CallHash(arrivals[i].call.View());
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    if (i + kHeadAhead < arrivals.size()) __builtin_prefetch(&Bucket(arrivalHashes_[i + kHeadAhead]));
    if (i + kLinkAhead < arrivals.size()) {
      const uint32_t head = Bucket(arrivalHashes_[i + kLinkAhead]);
      if (head != kNone) __builtin_prefetch(&links_[head]);
    }
    if (size_ >= capacity_) {
      keep(farLeaving, kHeadAhead);
      keep(nearLeaving, kLinkAhead);
      if (farLeaving != kNone) {
        __builtin_prefetch(&Bucket(links_[farLeaving].hash));
        farLeaving = pool_[farLeaving].newer;
      }
      if (nearLeaving != kNone) {
        const uint32_t head = Bucket(links_[nearLeaving].hash);
        if (head != kNone) __builtin_prefetch(&links_[head]);
        nearLeaving = pool_[nearLeaving].newer;
      }
    }
    AddHashed(arrivals[i], arrivalHashes_[i]);
  }
}

bool BandMap::Add(const BandMapStation& arrival) { return AddHashed(arrival, CallHash(arrival.call.View())); }

bool BandMap::AddHashed(const BandMapStation& arrival, uint32_t hash) {
  const BandMapText& call = arrival.call;
  const double khz = arrival.frequencyKhz;
  const uint64_t nowMs = arrival.arrivalMs;
  // The index's chain of the call is far from the cache in a full map: asked for early.
  __builtin_prefetch(&Bucket(hash));
  if (arrival.band == 0 || khz <= 0 || call.empty() || capacity_ == 0) return false;
  Expire(nowMs);
  // The same station spotted again nearby: its older row goes.
  for (uint32_t at = Bucket(hash); at != kNone; at = links_[at].next) {
    if (links_[at].hash != hash) continue;
    const BandMapStation& older = pool_[at].station;
    if (older.call == call && older.band == arrival.band && std::abs(older.frequencyKhz - khz) <= kBandMapSameStationKhz) {
      Remove(at);
      break;
    }
  }
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(pool_.size());
    pool_.emplace_back();
    links_.emplace_back();
  }
  Slot& s = pool_[slot];
  s.station = arrival;
  s.station.sequence = nextSequence_++;
  s.used = true;
  s.older = newest_;
  s.newer = kNone;
  if (newest_ != kNone) pool_[newest_].newer = slot;
  newest_ = slot;
  if (oldest_ == kNone) oldest_ = slot;
  uint32_t& head = Bucket(hash);
  links_[slot] = HashLink{head, hash};
  head = slot;
  BandTally& tally = bandTallies_[arrival.band];
  ++tally.stations;
  ++tally.changes;
  ++size_;
  ++changes_;
  newestBand_ = arrival.band;
  while (size_ > capacity_) Remove(oldest_);
  // A full map drops its oldest station with the next spot: its chain and its successor are
  // fetched meanwhile, while the program handles the line.
  if (size_ == capacity_ && oldest_ != kNone) {
    const Slot& next = pool_[oldest_];
    __builtin_prefetch(&Bucket(links_[oldest_].hash));
    if (next.newer != kNone) __builtin_prefetch(&pool_[next.newer]);
  }
  return true;
}

std::size_t BandMap::IndexOf(uint16_t band, const BandMapText& call) const {
  const BandMapStation* first = nullptr;
  const uint32_t hash = CallHash(call.View());
  for (uint32_t at = buckets_[hash & (buckets_.size() - 1)]; at != kNone; at = links_[at].next) {
    if (links_[at].hash != hash) continue;
    const BandMapStation& s = pool_[at].station;
    if (s.band != band || !(s.call == call)) continue;
    if (first == nullptr || s.frequencyKhz < first->frequencyKhz ||
        (s.frequencyKhz == first->frequencyKhz && s.sequence < first->sequence)) {
      first = &s;
    }
  }
  if (first == nullptr) return kNotInMap;
  const std::vector<const BandMapStation*>& stations = Stations(band);
  const auto at = std::lower_bound(stations.begin(), stations.end(), first, [](const BandMapStation* a, const BandMapStation* b) {
    return a->frequencyKhz != b->frequencyKhz ? a->frequencyKhz < b->frequencyKhz : a->sequence < b->sequence;
  });
  return at != stations.end() && *at == first ? static_cast<std::size_t>(at - stations.begin()) : kNotInMap;
}

void BandMap::Remove(uint32_t slot) {
  Slot& s = pool_[slot];
  if (!s.used) return;
  (s.older != kNone ? pool_[s.older].newer : oldest_) = s.newer;
  (s.newer != kNone ? pool_[s.newer].older : newest_) = s.older;
  for (uint32_t* link = &Bucket(links_[slot].hash); *link != kNone; link = &links_[*link].next) {
    if (*link == slot) {
      *link = links_[slot].next;
      break;
    }
  }
  if (const auto tally = bandTallies_.find(s.station.band); tally != bandTallies_.end()) {
    --tally->second.stations;
    ++tally->second.changes;
  }
  s.used = false;
  s.older = s.newer = kNone;
  links_[slot].next = kNone;
  free_.push_back(slot);
  --size_;
  ++changes_;
}

bool BandMap::Expire(uint64_t nowMs) {
  bool removed = false;
  // Arrival order is age order: the oldest stand first.
  while (oldest_ != kNone && nowMs > pool_[oldest_].station.arrivalMs + ageMs_) {
    Remove(oldest_);
    removed = true;
  }
  return removed;
}

void BandMap::Bring(SortedBand& sorted, uint16_t band) const {
  using Entry = SortedBand::Entry;
  // The rows still there keep their order; a station that left or was replaced is gone from its
  // slot, or the slot holds a newer one.
  std::erase_if(sorted.entries, [this](const Entry& e) {
    const Slot& s = pool_[e.slot];
    return !s.used || s.station.sequence != e.sequence;
  });
  // The newcomers stand at the new end of the arrival order.
  std::vector<Entry>& added = sorted.added;
  added.clear();
  for (uint32_t at = newest_; at != kNone && pool_[at].station.sequence > sorted.builtUpToSequence; at = pool_[at].older) {
    if (pool_[at].station.band == band) added.push_back(Entry{at, pool_[at].station.sequence, pool_[at].station.frequencyKhz});
  }
  const auto before = [](const Entry& a, const Entry& b) {
    return a.frequencyKhz != b.frequencyKhz ? a.frequencyKhz < b.frequencyKhz : a.sequence < b.sequence;
  };
  std::sort(added.begin(), added.end(), before);
  // Merged into a buffer kept from the last time: a present allocates nothing.
  sorted.merged.clear();
  std::merge(sorted.entries.begin(), sorted.entries.end(), added.begin(), added.end(), std::back_inserter(sorted.merged),
             before);
  sorted.entries.swap(sorted.merged);
  sorted.stations.clear();
  for (const Entry& e : sorted.entries) sorted.stations.push_back(&pool_[e.slot].station);
  sorted.builtAtChange = changes_;
  sorted.builtUpToSequence = nextSequence_ - 1;
}

const std::vector<const BandMapStation*>& BandMap::Stations(uint16_t band) const {
  SortedBand& sorted = sorted_[band];
  if (sorted.builtAtChange != changes_) Bring(sorted, band);
  return sorted.stations;
}

std::vector<uint16_t> BandMap::Bands() const {
  std::vector<uint16_t> bands;
  for (const auto& [band, tally] : bandTallies_) {
    if (tally.stations > 0) bands.push_back(band);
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
