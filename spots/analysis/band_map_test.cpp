#include "spots/analysis/band_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

#include "spots/analysis/band_plan.h"

namespace korval {
namespace {

DxSpot Spot(const std::string& call, const std::string& khz, std::string spotter = "DL1AB") {
  DxSpot spot;
  spot.dxCallsign = call + std::string(kDxCallsignWidth - call.size(), ' ');
  spot.frequencyText = "  " + khz;
  spot.spotter = std::move(spotter);
  spot.band = BandNumberOf(ParseSpotFrequency(khz));
  spot.mode = 'C';
  return spot;
}

std::string Rows(const BandMap& map, uint16_t band) {
  std::string text;
  for (const BandMapStation* s : map.Stations(band)) {
    char line[64];
    std::snprintf(line, sizeof line, "%.1f %s/%s;", s->frequencyKhz, s->call.c_str(), s->spotter.c_str());
    text += line;
  }
  return text;
}

struct Arrival {
  std::string call;
  std::string khz;
  uint64_t minute;
  std::string spotter = "DL1AB";
};

TEST(BandMap, OneRowPerStationSortedByFrequencyOnItsBand) {
  struct Case {
    const char* name;
    std::vector<Arrival> spots;
    uint16_t band;
    std::string rows;
  } cases[] = {
      {"sorted by frequency", {{"K1A", "14025.0", 0}, {"K2B", "14001.5", 0}, {"K3C", "14300.0", 0}}, 14,
       "14001.5 K2B/DL1AB;14025.0 K1A/DL1AB;14300.0 K3C/DL1AB;"},
      {"a newer spot of the same call nearby replaces the older",
       {{"K1A", "14025.0", 0, "W1X"}, {"K1A", "14026.2", 1, "W2Y"}}, 14, "14026.2 K1A/W2Y;"},
      {"the same call far away on the band is another row",
       {{"K1A", "14025.0", 0}, {"K1A", "14250.0", 1}}, 14, "14025.0 K1A/DL1AB;14250.0 K1A/DL1AB;"},
      {"the same call on another band stays on its own band",
       {{"K1A", "14025.0", 0}, {"K1A", "7025.0", 1}}, 14, "14025.0 K1A/DL1AB;"},
      {"equal frequencies keep their arrival order", {{"K1A", "14025.0", 0}, {"K2B", "14025.0", 0}}, 14,
       "14025.0 K1A/DL1AB;14025.0 K2B/DL1AB;"},
      {"spots older than the age leave; exactly the age stays",
       {{"K1A", "14025.0", 0}, {"K2B", "14030.0", 10}, {"K3C", "14040.0", 40}}, 14,
       "14030.0 K2B/DL1AB;14040.0 K3C/DL1AB;"},
      {"a spot without a frequency is left out", {{"K1A", "abc", 0}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandMap map(30);
    for (const Arrival& a : c.spots) map.Add(Spot(a.call, a.khz, a.spotter), a.minute * kBandMapMsPerMinute);
    EXPECT_EQ(Rows(map, c.band), c.rows);
  }
}

TEST(BandMap, AgesOutWithTheClockAlone) {
  BandMap map(30);
  map.Add(Spot("K1A", "14025.0"), 0);
  map.Add(Spot("K2B", "7010.0"), 5 * kBandMapMsPerMinute);
  EXPECT_FALSE(map.Expire(30 * kBandMapMsPerMinute));
  EXPECT_EQ(map.Size(), 2u);
  EXPECT_TRUE(map.Expire(30 * kBandMapMsPerMinute + 1));
  EXPECT_EQ(Rows(map, 14), "");
  EXPECT_EQ(map.Bands(), std::vector<uint16_t>{7});
  EXPECT_EQ(AgeMinutes(*map.Stations(7)[0], 34 * kBandMapMsPerMinute + 59999), 29);
}

TEST(BandMap, MemoryIsBoundedTheOldestGoFirstInAllBands) {
  BandMap map(30, 3);
  map.Add(Spot("K1A", "14025.0"), 0);
  map.Add(Spot("K2B", "7010.0"), 1);
  map.Add(Spot("K3C", "14030.0"), 2);
  map.Add(Spot("K1A", "14025.5"), 3);  // replaced, so now the newest
  map.Add(Spot("K4D", "21010.0"), 4);  // the oldest (K2B on 40 m) goes
  EXPECT_EQ(map.Size(), 3u);
  EXPECT_EQ(Rows(map, 7), "");
  EXPECT_EQ(Rows(map, 14), "14025.5 K1A/DL1AB;14030.0 K3C/DL1AB;");
  map.Add(Spot("K5E", "21020.0"), 5);  // then K3C
  EXPECT_EQ(Rows(map, 14), "14025.5 K1A/DL1AB;");
}

TEST(BandMap, TheBandShown) {
  BandMap map(30);
  EXPECT_EQ(map.ShownBand(std::nullopt), 0);
  map.Add(Spot("K1A", "14025.0"), 0);
  map.Add(Spot("K2B", "7010.0"), 0);
  map.Add(Spot("K4D", "21010.0"), 0);
  // Without a rig: the band of the newest spot, until a key picks one.
  EXPECT_EQ(map.ShownBand(std::nullopt), 21);
  map.StepBand(-1, std::nullopt);
  EXPECT_EQ(map.ShownBand(std::nullopt), 14);
  map.Add(Spot("K5E", "7020.0"), 0);
  EXPECT_EQ(map.ShownBand(std::nullopt), 14);
  map.StepBand(-1, std::nullopt);
  map.StepBand(-1, std::nullopt);  // no band below 40 m: stays
  EXPECT_EQ(map.ShownBand(std::nullopt), 7);
  map.StepBand(+1, std::nullopt);
  map.StepBand(+1, std::nullopt);
  map.StepBand(+1, std::nullopt);
  EXPECT_EQ(map.ShownBand(std::nullopt), 21);

  // With a rig: the radio's band; a key picks another until the radio changes band.
  BandMap rigMap(30);
  rigMap.Add(Spot("K1A", "14025.0"), 0);
  rigMap.Add(Spot("K4D", "21010.0"), 0);
  EXPECT_EQ(rigMap.ShownBand(7003.0), 7);  // the radio's band, even without stations
  rigMap.StepBand(+1, 7003.0);
  EXPECT_EQ(rigMap.ShownBand(7005.0), 14);
  rigMap.StepBand(+1, 7005.0);
  EXPECT_EQ(rigMap.ShownBand(7005.0), 21);
  EXPECT_EQ(rigMap.ShownBand(14200.0), 14);  // the radio went to 20 m: the map follows it
  EXPECT_EQ(rigMap.ShownBand(21200.0), 21);
}

TEST(BandMap, TheRadiosMarkerStandsBeforeTheFirstStationAboveIt) {
  BandMap map(30);
  map.Add(Spot("K1A", "14010.0"), 0);
  map.Add(Spot("K2B", "14020.0"), 0);
  map.Add(Spot("K3C", "14030.0"), 0);
  const struct {
    double rigKhz;
    std::size_t index;
  } cases[] = {{14000.0, 0}, {14010.0, 1}, {14015.0, 1}, {14029.9, 2}, {14030.0, 3}, {14300.0, 3}};
  for (const auto& c : cases) EXPECT_EQ(MarkerIndex(map.Stations(14), c.rigKhz), c.index) << c.rigKhz;
}


// The pool, the index by call and the band sorted only when asked for, against the rules written
// out plainly: slots used again, calls replaced, stations aged out and evicted between the times a
// band is read must leave exactly the rows the rules give.
TEST(BandMap, KeepsToTheRulesThroughEvictionReplacementAndAgeingBetweenReads) {
  struct Plain {
    double khz;
    std::string call;
    uint16_t band;
    uint64_t ms, sequence;
  };
  constexpr std::size_t kCapacity = 40;
  constexpr uint64_t kAgeMs = 30 * kBandMapMsPerMinute;
  BandMap map(30, kCapacity);
  std::vector<Plain> plain;
  uint64_t sequence = 0, ms = 0;
  unsigned seed = 12345;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int n = 0; n < 3000; ++n) {
    ms += next(3) == 0 ? 2 * kBandMapMsPerMinute : 1000;
    // A grid of 10 kHz: a call spotted again nearby is on the same frequency, so which older row
    // it replaces is never in doubt.
    const bool forty = next(4) == 0;
    const double khz = (forty ? 7000.0 : 14000.0) + 10.0 * next(8);
    const std::string call = "K" + std::to_string(next(60)) + "A";
    map.Add(Spot(call, std::to_string(khz).substr(0, 7)), ms);
    std::erase_if(plain, [&](const Plain& p) { return ms > p.ms + kAgeMs; });
    const uint16_t band = BandNumberOf(khz);
    const auto older = std::find_if(plain.begin(), plain.end(), [&](const Plain& p) {
      return p.call == call && p.band == band && std::abs(p.khz - khz) <= kBandMapSameStationKhz;
    });
    if (older != plain.end()) plain.erase(older);
    plain.push_back(Plain{khz, call, band, ms, ++sequence});
    if (plain.size() > kCapacity) plain.erase(plain.begin());
    if (next(5) != 0) continue;  // the bands are read now and then, as a present would
    for (const uint16_t b : {uint16_t{7}, uint16_t{14}}) {
      std::vector<Plain> rows;
      for (const Plain& p : plain) {
        if (p.band == b) rows.push_back(p);
      }
      std::stable_sort(rows.begin(), rows.end(), [](const Plain& a, const Plain& c) { return a.khz < c.khz; });
      std::string expected;
      for (const Plain& p : rows) {
        char line[64];
        std::snprintf(line, sizeof line, "%.1f %s/%s;", p.khz, p.call.c_str(), "DL1AB");
        expected += line;
      }
      ASSERT_EQ(Rows(map, b), expected) << "spot " << n << ", band " << b;
    }
    ASSERT_EQ(map.Size(), plain.size());
  }
}

// A present hands the map the spots of a turn at once: the map after each batch must be the one
// the same spots give one at a time, through repeats inside a batch, eviction and ageing.
TEST(BandMap, ABatchOfSpotsGivesTheMapThatTheSpotsOneAtATimeGive) {
  constexpr std::size_t kCapacity = 30;
  BandMap single(30, kCapacity), batched(30, kCapacity);
  unsigned seed = 99;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  uint64_t ms = 0;
  for (int batch = 0; batch < 200; ++batch) {
    std::vector<BandMapStation> arrivals;
    for (unsigned n = next(40); n > 0; --n) {
      ms += next(4) == 0 ? 3 * kBandMapMsPerMinute : 500;
      const double khz = (next(3) == 0 ? 7000.0 : 14000.0) + 10.0 * next(6);
      const DxSpot spot = Spot("K" + std::to_string(next(40)) + "A", std::to_string(khz).substr(0, 7));
      arrivals.push_back(BandMap::Arrival(spot, ParseSpotFrequency(spot.frequencyText), ms));
    }
    for (const BandMapStation& arrival : arrivals) single.Add(arrival);
    batched.AddAll(arrivals);
    for (const uint16_t band : {uint16_t{7}, uint16_t{14}}) {
      ASSERT_EQ(Rows(batched, band), Rows(single, band)) << "batch " << batch << ", band " << band;
      ASSERT_EQ(batched.BandChanges(band), single.BandChanges(band)) << "batch " << batch;
    }
    ASSERT_EQ(batched.Size(), single.Size()) << "batch " << batch;
  }
  EXPECT_EQ(batched.Changes(), single.Changes());
}

}  // namespace
}  // namespace korval
