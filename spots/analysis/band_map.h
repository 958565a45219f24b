#pragma once
// The band map's stations: one row per station and band, sorted by frequency, aged out after
// BANDMAPAGE minutes and bounded in number; which band is on show and where the radio sits in it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "spots/dx_spot.h"

namespace korval {

// Stations kept in all bands together; beyond it the oldest go first.
constexpr std::size_t kBandMapCapacity = 10000;
// A newer spot of the same call this close (kHz) replaces the older one: a station moves a little
// as it is spotted again, and the map should show it once.
constexpr double kBandMapSameStationKhz = 5.0;
constexpr int64_t kBandMapMsPerMinute = 60000;

struct BandMapStation {
  double frequencyKhz = 0;
  std::string call;     // without blanks
  char mode = ' ';      // ModeLetter
  std::string spotter;
  uint8_t status = kStatusKnown;
  uint16_t band = 0;    // BandNumber
  uint64_t arrivalMs = 0;  // monotonic time the spot came in
  uint64_t sequence = 0;   // order of arrival, oldest first
};

class BandMap {
 public:
  explicit BandMap(int ageMinutes, std::size_t capacity = kBandMapCapacity)
      : ageMs_(static_cast<uint64_t>(ageMinutes) * kBandMapMsPerMinute), capacity_(capacity) {}

  // A spot of the DX window (band and mode from the analysis). Spots without a band, a
  // frequency or a call are left out. Returns whether the map changed.
  bool Add(const DxSpot& spot, uint64_t nowMs);
  // Drops the stations older than the age limit; true when one went.
  bool Expire(uint64_t nowMs);

  // The stations of a band, lowest frequency first (spots of one frequency in their order).
  std::vector<const BandMapStation*> Stations(uint16_t band) const;
  std::size_t Size() const { return order_.size(); }
  // The bands that hold stations, lowest first.
  std::vector<uint16_t> Bands() const;

  // The band on show: the radio's when one is set (a band change of the radio drops a band
  // picked with the keys), else a band picked with the keys, else that of the newest spot.
  uint16_t ShownBand(std::optional<double> rigKhz);
  // The next band with stations above (step +1) or below (-1) the one on show.
  void StepBand(int step, std::optional<double> rigKhz);

 private:
  void Remove(uint64_t sequence);

  uint64_t ageMs_;
  std::size_t capacity_;
  // Kept in trees, so that a spot costs a few steps however full the band: frequency and
  // arrival order are the key.
  using StationKey = std::pair<double, uint64_t>;
  std::map<uint16_t, std::map<StationKey, BandMapStation>> bands_;
  struct Arrival {
    uint16_t band;
    uint64_t ms;
    double frequencyKhz;
  };
  std::map<uint64_t, Arrival> order_;  // by sequence: oldest first
  // The stations of each call, for the spot that replaces one: a burst may hold hundreds of
  // stations within a few kHz, but a call has few.
  std::unordered_multimap<std::string, uint64_t> calls_;
  uint64_t nextSequence_ = 1;
  uint16_t newestBand_ = 0;
  std::optional<uint16_t> pickedBand_;
  uint16_t rigBand_ = 0;
};

// The row before which the radio's marker stands: the first station above the radio's frequency.
std::size_t MarkerIndex(const std::vector<const BandMapStation*>& stations, double rigKhz);

// Whole minutes since the station's spot came in.
int64_t AgeMinutes(const BandMapStation& station, uint64_t nowMs);

}  // namespace korval
