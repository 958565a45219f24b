#include "rig/rig_mode.h"

#include <gtest/gtest.h>

#include <vector>

#include "spots/analysis/band_plan.h"

namespace korval {
namespace {

TEST(SpotRigMode, BandAndAnalysedModeGiveTheRadiosMode) {
  struct Case {
    uint16_t band;
    char mode;
    bool hasDataMode;
    RigMode expected;
  };
  const std::vector<Case> cases = {
      // CW is CW on every band.
      {3, kModeCw, false, RigMode::Cw},
      {14, kModeCw, true, RigMode::Cw},
      {10, kModeCw, false, RigMode::Cw},
      // SSB: lower sideband below 10 MHz, except on 60 m; upper from 20 m up.
      {1, kModeSsb, false, RigMode::Lsb},
      {3, kModeSsb, false, RigMode::Lsb},
      {7, kModeSsb, true, RigMode::Lsb},
      {5, kModeSsb, false, RigMode::Usb},
      {14, kModeSsb, false, RigMode::Usb},
      {18, kModeSsb, false, RigMode::Usb},
      {28, kModeSsb, false, RigMode::Usb},
      {29, kModeSsb, false, RigMode::Usb},
      // A data mode: the radio's data mode where it has one, else USB, on low bands too.
      {3, kModeRtty, true, RigMode::PktUsb},
      {14, kModeRtty, true, RigMode::PktUsb},
      {3, kModeRtty, false, RigMode::Usb},
      {7, kModeRtty, false, RigMode::Usb},
      {5, kModeRtty, false, RigMode::Usb},
      // No mode found: the radio keeps its own.
      {1, kModeNone, false, RigMode::None},
      {50, kModeNone, true, RigMode::None},
      {144, kModeNone, false, RigMode::None},
      {14, '?', false, RigMode::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpotRigMode(c.band, c.mode, c.hasDataMode), c.expected)
        << "band " << c.band << " mode " << c.mode << " data " << c.hasDataMode;
  }
}

TEST(SpotTuneRequest, TheSpotsFrequencyInHertzAndItsMode) {
  EXPECT_EQ(SpotTuneRequest(14025.3, 14, kModeCw, false), (TuneRequest{14025300, RigMode::Cw}));
  EXPECT_EQ(SpotTuneRequest(7074.0, 7, kModeRtty, true), (TuneRequest{7074000, RigMode::PktUsb}));
  EXPECT_EQ(SpotTuneRequest(3799.95, 3, kModeSsb, false), (TuneRequest{3799950, RigMode::Lsb}));
  EXPECT_EQ(SpotTuneRequest(10368100.0, 10000, kModeNone, false), (TuneRequest{10368100000, RigMode::None}));
  // A line without a frequency tunes nothing.
  EXPECT_EQ(SpotTuneRequest(0, 0, kModeNone, false), std::nullopt);
  EXPECT_EQ(SpotTuneRequest(-1, 0, kModeNone, false), std::nullopt);
}

TEST(RigModeName, NamesTheModesTheProgramSets) {
  EXPECT_EQ(RigModeName(RigMode::Cw), "CW");
  EXPECT_EQ(RigModeName(RigMode::Lsb), "LSB");
  EXPECT_EQ(RigModeName(RigMode::Usb), "USB");
  EXPECT_EQ(RigModeName(RigMode::PktUsb), "PKTUSB");
  EXPECT_EQ(RigModeName(RigMode::None), "");
  EXPECT_EQ(RigModeName(RigMode::Other), "");
}

}  // namespace
}  // namespace korval
