#pragma once
// The band map's stations: one row per station and band, sorted by frequency, aged out after
// BANDMAPAGE minutes and bounded in number; which band is on show and where the radio sits in it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "spots/analysis/band_plan.h"
#include "spots/dx_spot.h"

namespace korval {

// Stations kept in all bands together; beyond it the oldest go first.
constexpr std::size_t kBandMapCapacity = 10000;
// A newer spot of the same call this close (kHz) replaces the older one: a station moves a little
// as it is spotted again, and the map should show it once.
constexpr double kBandMapSameStationKhz = 5.0;
constexpr int64_t kBandMapMsPerMinute = 60000;

// A call or spotter kept inside the station's record: a spot costs no allocation for it.
class BandMapText {
 public:
  static constexpr std::size_t kMax = 16;
  // The text without its blanks, cut at kMax characters.
  void AssignWithoutBlanks(std::string_view text);
  const char* c_str() const { return chars_; }
  std::string_view View() const { return {chars_, length_}; }
  bool empty() const { return length_ == 0; }
  friend bool operator==(const BandMapText& a, const BandMapText& b) { return a.View() == b.View(); }
  friend bool operator==(const BandMapText& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const BandMapText& a, const char* b) { return a.View() == std::string_view(b); }

 private:
  char chars_[kMax + 1] = {};
  uint8_t length_ = 0;
};

struct BandMapStation {
  double frequencyKhz = 0;
  BandMapText call;     // without blanks
  char mode = ' ';      // ModeLetter
  BandMapText spotter;
  uint8_t status = kStatusKnown;
  ColourReason reason;  // what gave the status, for the words line
  BandMapText prefix;   // LastSpotPrefix as the analysis left it (the spot's own if reason.prefixFound)
  uint16_t band = 0;    // BandNumber
  uint64_t arrivalMs = 0;  // monotonic time the spot came in
  uint64_t sequence = 0;   // order of arrival, oldest first
};

class BandMap {
 public:
  explicit BandMap(int ageMinutes, std::size_t capacity = kBandMapCapacity);

  // A spot of the DX window (band and mode from the analysis). Spots without a band, a
  // frequency or a call are left out. Returns whether the map changed.
  bool Add(const DxSpot& spot, uint64_t nowMs) { return Add(spot, ParseSpotFrequency(spot.frequencyText), nowMs); }
  // The same with the spot's frequency already read (kHz; 0 if it has none).
  bool Add(const DxSpot& spot, double khz, uint64_t nowMs) { return Add(Arrival(spot, khz, nowMs)); }
  // A spot as the station it makes (its arrival time in arrivalMs; its sequence is the map's to
  // give): what a view keeps of a spot to add it later.
  static BandMapStation Arrival(const DxSpot& spot, double khz, uint64_t nowMs);
  bool Add(const BandMapStation& arrival);
  // The same as Add for each in turn, with the index of the next few fetched meanwhile: a batch
  // of spots costs less than the spots one at a time.
  void AddAll(std::span<const BandMapStation> arrivals);
  // Drops the stations older than the age limit; true when one went.
  bool Expire(uint64_t nowMs);

  // The stations of a band, lowest frequency first (spots of one frequency in their order).
  // Valid until the map next changes.
  const std::vector<const BandMapStation*>& Stations(uint16_t band) const;
  std::size_t Size() const { return size_; }
  // Where the first station of a call stands among the stations of a band; kNotInMap if none.
  static constexpr std::size_t kNotInMap = SIZE_MAX;
  std::size_t IndexOf(uint16_t band, const BandMapText& call) const;
  // The bands that hold stations, lowest first.
  std::vector<uint16_t> Bands() const;
  // Counts every change of the stations: a view redraws only when it moved.
  uint64_t Changes() const { return changes_; }
  // Counts the changes of one band's stations (arrivals, replacements, departures): a view of
  // that band need not redraw for a spot on another.
  uint64_t BandChanges(uint16_t band) const {
    const auto tally = bandTallies_.find(band);
    return tally == bandTallies_.end() ? 0 : tally->second.changes;
  }

  // The band on show: the radio's when one is set (a band change of the radio drops a band
  // picked with the keys), else a band picked with the keys, else that of the newest spot.
  uint16_t ShownBand(std::optional<double> rigKhz);
  // The next band with stations above (step +1) or below (-1) the one on show.
  void StepBand(int step, std::optional<double> rigKhz);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The stations live in one pool, allocated once; the arrival order (oldest first, which is
  // also age order) and the chains of the index by call are links between its slots.
  struct Slot {
    BandMapStation station;
    uint32_t older = kNone, newer = kNone;
    bool used = false;
  };
  // The index's chains beside the pool, each slot's with its call's hash: a search walks a few
  // small records and reads a station only when the hash matches, so that the index stays in the
  // cache while the pool does not.
  struct HashLink {
    uint32_t next = kNone;
    uint32_t hash = 0;
  };
  // A band's stations by frequency, brought up to date only when asked for: while the map is
  // hidden, a spot does no sorting at all.
  struct SortedBand {
    struct Entry {
      uint32_t slot;
      uint64_t sequence;  // the station's: a slot used again holds another
      double frequencyKhz;
    };
    std::vector<Entry> entries;
    std::vector<Entry> added, merged;  // kept between the times, so that they allocate once
    std::vector<const BandMapStation*> stations;
    uint64_t builtAtChange = UINT64_MAX;
    uint64_t builtUpToSequence = 0;
  };

  // Add with the call's hash already taken.
  bool AddHashed(const BandMapStation& arrival, uint32_t hash);
  void Remove(uint32_t slot);
  uint32_t& Bucket(uint32_t hash) { return buckets_[hash & (buckets_.size() - 1)]; }
  void Bring(SortedBand& sorted, uint16_t band) const;

  uint64_t ageMs_;
  std::size_t capacity_;
  std::vector<Slot> pool_;
  std::vector<HashLink> links_;  // beside pool_
  std::vector<uint32_t> free_;
  std::vector<uint32_t> buckets_;  // heads of the chains by call; a power of two long
  std::vector<uint32_t> arrivalHashes_;  // AddAll's, kept so that a batch allocates nothing
  uint32_t oldest_ = kNone, newest_ = kNone;
  std::size_t size_ = 0;
  struct BandTally {
    uint32_t stations = 0;
    uint64_t changes = 0;  // kept when the band empties, so that a view sees it emptied
  };
  std::map<uint16_t, BandTally> bandTallies_;
  mutable std::map<uint16_t, SortedBand> sorted_;
  uint64_t changes_ = 0;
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
