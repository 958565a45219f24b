#include "ui/band_map_view.h"

#include <gtest/gtest.h>

#include <string>

#include "config/added_messages.h"
#include "spots/analysis/band_plan.h"
#include "tests/support/fake_rig.h"
#include "ui/spot_presenter.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

// A LINES=50 screen with the DX window, the band map over it and a radio.
struct MapWorld {
  explicit MapWorld(bool withRig = true) {
    ui.messages.text[kBandMapTitleMessage] = "Band map";
    ui.messages.text[kBandMapHeadingMessage] = "Frequency  Call";
    ui.messages.text[kBandMapEmptyMessage] = "No stations on this band.";
    ui.messages.text[kBandMapRadioMessage] = "radio";
    ui.settings.bandMapAgeMinutes = 30;
    rig.state.frequencyHz = 14000000;
    dx = std::make_unique<DxWindow>(ui.d(), bar);
    view = std::make_unique<BandMapView>(ui.d(), *dx, withRig ? &rig : nullptr);
  }
  void Add(const std::string& call, double khz, uint8_t status = kStatusKnown, char mode = kModeCw,
           ColourReason reason = {}, const std::string& prefix = "") {
    DxSpot spot;
    spot.reason = reason;
    spot.prefix = prefix;
    spot.dxCallsign = call;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", khz);
    spot.frequencyText = text;
    spot.band = BandNumberOf(khz);
    spot.mode = mode;
    spot.spotter = "DL1AB";
    spot.status = status;
    view->AddSpot(spot);
  }
  std::string Row(int row) { return ui.Row(row); }
  uint8_t Attr(int row) { return ui.cells().At(row, 5).attr; }

  testing::UiWorld ui{50};
  ScrollBar bar{ui.d()};
  FakeRig rig;
  std::unique_ptr<DxWindow> dx;
  std::unique_ptr<BandMapView> view;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BandMapView, ShowsTheStationsOfTheRadiosBandInTheirStatusColourAndUpdatesAsSpotsArrive) {
  MapWorld w;
  w.Add("K1A", 14025.0, kStatusNotWorked);
  w.Add("JA1XX", 7010.0);
  w.view->Toggle();
  ASSERT_TRUE(w.view->Shown());
  EXPECT_TRUE(Has(w.Row(1), "Band map 20 m")) << w.Row(1);
  // The radio at 14000.0 stands above K1A.
  EXPECT_TRUE(Has(w.Row(2), "14000.0  radio ---")) << w.Row(2);
  EXPECT_TRUE(Has(w.Row(3), "14025.0  K1A          CW      0'  DL1AB")) << w.Row(3);
  EXPECT_FALSE(Has(w.ui.Row(4), "JA1XX"));

  // A new spot is painted with the next present, without a key; a DX window repaint paints the
  // map, not the DX lines under it.
  w.Add("W1AW", 14010.0, kStatusUnconfirmed);
  w.dx->AppendDxLine("DX de G3XYZ: 14010.0 W1AW", 1);
  w.dx->ScrollDxToEndDeferred();
  w.ui.screen().PaintDeferred();
  EXPECT_TRUE(Has(w.Row(3), "14010.0  W1AW")) << w.Row(3);
  EXPECT_TRUE(Has(w.Row(4), "14025.0  K1A")) << w.Row(4);
  EXPECT_EQ(w.Attr(4), DxLineAttribute(w.ui.colours, kStatusNotWorked, LineKind::SpotUser));
  // The highlight (the first station) is the status colour inverted.
  const uint8_t noCfm = DxLineAttribute(w.ui.colours, kStatusUnconfirmed, LineKind::SpotUser);
  EXPECT_EQ(w.Attr(3), static_cast<uint8_t>(((noCfm & 0x0F) << 4) | (noCfm >> 4)));

  // The radio moves: the marker follows on the next pass.
  w.rig.state.frequencyHz = 14020000;
  w.view->Refresh();
  w.ui.screen().PaintDeferred();
  EXPECT_TRUE(Has(w.Row(3), "14020.0  radio")) << w.Row(3);

  // Hidden again: the DX window is back.
  w.view->Toggle();
  EXPECT_TRUE(Has(w.Row(1), "DX de G3XYZ: 14010.0 W1AW")) << w.Row(1);
}

TEST(BandMapView, HighlightKeysMoveAndEnterOrAClickTunesTheRadio) {
  MapWorld w;
  w.rig.state.frequencyHz = 14500000;  // above every station: the marker is the last row
  for (int n = 0; n < 60; ++n) w.Add("K" + std::to_string(n) + "A", 14000.0 + 5.5 * n);
  w.view->Toggle();
  // The whole height of LINES=50: the title on row 1, stations on rows 2 ... 47, the words line
  // of the highlighted station on row 48.
  EXPECT_TRUE(Has(w.Row(47), "14247.5  K45A")) << w.Row(47);
  const struct {
    KeyCode key;
    const char* call;
  } steps[] = {{kKeyDown, "K1A"}, {kKeyDown, "K2A"}, {kKeyUp, "K1A"},    {kKeyPgDn, "K46A"},
               {kKeyEnd, "K59A"}, {kKeyPgUp, "K14A"}, {kKeyHome, "K0A"}, {kKeyUp, "K0A"}};
  for (const auto& step : steps) {
    EXPECT_TRUE(w.view->Key(step.key));
    ASSERT_NE(w.view->Highlighted(), nullptr);
    EXPECT_EQ(w.view->Highlighted()->call, step.call) << std::hex << step.key;
  }
  w.view->Key(kKeyEnd);
  EXPECT_TRUE(Has(w.Row(47), "14324.5  K59A")) << "the highlight stays on show";

  w.view->Key(kKeyEnter);
  ASSERT_EQ(w.rig.requests.size(), 1u);
  EXPECT_EQ(w.rig.requests[0], (TuneRequest{14324500, RigMode::Cw}));

  MouseEvent click;
  click.kind = kMousePress;
  click.button = kMouseLeft;
  click.row = 2;
  click.column = 10;
  w.view->Key(kKeyHome);
  EXPECT_TRUE(w.view->Mouse(click));
  ASSERT_EQ(w.rig.requests.size(), 2u);
  EXPECT_EQ(w.rig.requests[1].frequencyHz, 14000000);
}

TEST(BandMapView, WithoutARadioTheNewestSpotsBandIsShownArrowsChangeItAndEnterTunesNothing) {
  MapWorld w(false);
  w.view->Toggle();
  EXPECT_TRUE(Has(w.Row(2), "No stations on this band.")) << w.Row(2);
  w.Add("K1A", 14025.0);
  w.Add("JA1XX", 7010.0);
  w.ui.screen().PaintDeferred();
  EXPECT_TRUE(Has(w.Row(1), "40 m")) << w.Row(1);
  EXPECT_TRUE(Has(w.Row(2), "7010.0  JA1XX")) << w.Row(2);
  w.view->Key(kKeyRight);
  EXPECT_TRUE(Has(w.Row(2), "14025.0  K1A")) << w.Row(2);
  EXPECT_TRUE(w.view->Key(kKeyEnter));
  EXPECT_TRUE(w.rig.requests.empty());
}

// The last row tells why the highlighted station has its colour, and follows the highlight.
TEST(BandMapView, TheWordsLineTellsOfTheHighlightedStation) {
  MapWorld w;
  for (const AddedMessage& added : kAddedMessages) w.ui.messages.text[static_cast<std::size_t>(added.number)] = added.english;
  const CountryFile countries = ParseCountryFileText("#K#W#\n#!NA#\nK United-States 8 5 5.0 0.00 -90.00\n#ZZ#\n");
  const CountryIndex index(countries);
  DxccTable dxcc;
  dxcc.Append(MakeDxccEntry("K", "United States"));
  const ColourWordsSources words{countries, index, dxcc, w.ui.settings, w.ui.messages};
  w.view->SetWords(&words);
  w.Add("K1A", 14025.0, kStatusNotWorked, kModeCw, ColourReason{.cause = ColourCause::NewBand, .prefixFound = true}, "K");
  w.Add("W1AW", 14030.0, kStatusUnconfirmed, kModeCw,
        ColourReason{.cause = ColourCause::WorkedMode, .prefixFound = true}, "K");
  w.rig.state.frequencyHz = 14040000;
  w.view->Toggle();
  const std::string expected = " K1A  new band: 20 m  United-States NA, CQ 5, ITU 8, 10008 km, 270\xF8";
  EXPECT_EQ(w.Row(48).substr(0, expected.size() + 1), expected + " ") << w.Row(48);
  EXPECT_EQ(w.ui.cells().At(48, 3).attr, w.ui.d().ElementAttribute(kSta));
  w.view->Key(kKeyDown);
  EXPECT_TRUE(Has(w.Row(48), " W1AW  worked, not confirmed: CW  United-States")) << w.Row(48);
  // The band's last station gone, the line is empty.
  w.ui.fake.clock.Advance(31 * kBandMapMsPerMinute);
  w.view->Refresh();
  w.ui.screen().PaintDeferred();
  EXPECT_EQ(w.Row(48).find_first_not_of(' '), std::string::npos) << w.Row(48);
}

// A spot repaints the rows it changes and no other; a spot on another band repaints nothing, and
// a repaint of the whole map (after something else stood on the screen) paints every row.
TEST(BandMapView, OnlyTheRowsThatChangeArePainted) {
  MapWorld w;
  w.rig.state.frequencyHz = 14100000;
  w.Add("K1A", 14025.0);
  w.Add("K2A", 14030.0);
  w.view->Toggle();
  ASSERT_TRUE(Has(w.Row(2), "14025.0  K1A")) << w.Row(2);
  w.ui.screen().PutText(2, 20, "XX", 1);  // stands for a row the map leaves alone
  w.Add("JA1XX", 7010.0);
  w.ui.screen().PaintDeferred();
  EXPECT_TRUE(Has(w.Row(2), "XX")) << "a spot on another band: " << w.Row(2);
  w.Add("K3A", 14040.0);
  w.ui.screen().PaintDeferred();
  EXPECT_TRUE(Has(w.Row(4), "14040.0  K3A")) << w.Row(4);
  EXPECT_TRUE(Has(w.Row(5), "14100.0  radio")) << w.Row(5);
  EXPECT_TRUE(Has(w.Row(2), "XX")) << "an unchanged row: " << w.Row(2);
  w.view->DrawCover();
  EXPECT_TRUE(Has(w.Row(2), "14025.0  K1A")) << w.Row(2);
  EXPECT_FALSE(Has(w.Row(2), "XX")) << w.Row(2);
}

// On show the spots of a burst go in together before the map paints: the screen after the burst
// is the screen that painting after every spot leaves, through other bands, calls spotted again
// and a band that fills past the rows on show.
TEST(BandMapView, AMapOnShowPaintedOnceAfterABurstShowsWhatPaintingEverySpotShows) {
  MapWorld each, once;
  each.view->Toggle();
  once.view->Toggle();
  for (int n = 1; n <= 300; ++n) {
    const std::string call = n % 5 == 0 ? "K" + std::to_string(n % 15) + "A" : "DL" + std::to_string(n);
    const double khz = n % 4 == 0 ? 7000.0 + n : 14000.0 + 0.5 * ((n * 37) % 200);
    const uint8_t status = static_cast<uint8_t>(n % 3 == 0 ? kStatusNotWorked : kStatusKnown);
    each.Add(call, khz, status);
    each.ui.screen().PaintDeferred();
    once.Add(call, khz, status);
    if (n % 100 == 0) {
      once.ui.screen().PaintDeferred();
      for (int row = 1; row <= 48; ++row) ASSERT_EQ(once.Row(row), each.Row(row)) << "spot " << n << ", row " << row;
      EXPECT_TRUE(once.ui.cells() == each.ui.cells()) << "spot " << n;
    }
  }
}

// A turn's spots arrive at the turn's time, those after a wait within it (a notice) at the end of
// the wait; outside a turn each reads the clock. The map on show and the hidden one alike.
TEST(BandMapView, SpotsOfATurnArriveAtItsTimeOrAtTheEndOfAWaitWithinIt) {
  for (const bool shown : {false, true}) {
    MapWorld w;
    if (shown) w.view->Toggle();
    FakeClock& clock = w.ui.fake.clock;
    clock.Advance(1000);
    const uint64_t turn = clock.MonotonicMs();
    w.view->BeginTurn(turn);
    clock.Advance(7);
    w.Add("K1A", 14010.0);
    InputEvent event;
    EXPECT_FALSE(w.ui.d().WaitEvent(event, 20));
    const uint64_t waited = w.ui.d().LastWaitMs();
    ASSERT_GT(waited, turn + 7);
    clock.Advance(3);
    w.Add("K2A", 14020.0);
    w.view->EndTurn();
    clock.Advance(4);
    const uint64_t alone = clock.MonotonicMs();
    w.Add("K3A", 14030.0);
    clock.Advance(9);
    const uint64_t next = clock.MonotonicMs();
    w.view->BeginTurn(next);
    clock.Advance(2);
    w.Add("K4A", 14040.0);

    const std::vector<const BandMapStation*>& stations = w.view->Map().Stations(BandNumberOf(14010.0));
    ASSERT_EQ(stations.size(), 4u);
    const uint64_t expected[] = {turn, waited, alone, next};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(stations[i]->arrivalMs, expected[i]) << stations[i]->call.c_str() << (shown ? " shown" : " hidden");
    }
  }
}

// What a station row holds, all of it, for comparing two maps.
std::string Stations(const BandMap& map) {
  std::string text;
  for (const uint16_t band : map.Bands()) {
    for (const BandMapStation* s : map.Stations(band)) {
      char line[160];
      std::snprintf(line, sizeof line, "%u %.1f %s %c %s %u %d/%d/%d %s %llu %llu;", band, s->frequencyKhz,
                    s->call.c_str(), s->mode, s->spotter.c_str(), s->status, static_cast<int>(s->reason.cause),
                    s->reason.prefixFound, s->reason.iotaIndex, s->prefix.c_str(),
                    static_cast<unsigned long long>(s->arrivalMs), static_cast<unsigned long long>(s->sequence));
      text += line;
    }
  }
  return text;
}

// While the map is not on show its spots wait to go in together: through the bound on the map's
// stations, calls spotted again nearby, ageing and the batches the waiting spots are cut into,
// a map shown later holds and shows exactly what one fed each spot at once does.
TEST(BandMapView, AMapShownLaterIsTheMapThatTookEverySpotAtOnce) {
  MapWorld fed, later;
  fed.view->Toggle();
  unsigned seed = 2024;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int n = 1; n <= 16000; ++n) {
    // Mostly a spot every few milliseconds (the map fills past its bound), now and then a gap
    // that ages out part of it.
    const uint64_t gap = n % 7000 == 0 ? 17 * kBandMapMsPerMinute : next(60);
    fed.ui.fake.clock.Advance(gap);
    later.ui.fake.clock.Advance(gap);
    const bool again = next(6) == 0;  // one of a few calls, spotted again near where it was
    const std::string call = again ? "K" + std::to_string(next(40)) + "A" : "DL" + std::to_string(n);
    const double khz = next(4) == 0 ? 7000.0 + 0.5 * next(80) : 14000.0 + 0.5 * next(200);
    const uint8_t status = static_cast<uint8_t>(next(3) == 0 ? kStatusNotWorked : kStatusKnown);
    const ColourReason reason{.cause = ColourCause::NewBand, .prefixFound = next(2) == 0};
    const char mode = next(2) == 0 ? kModeCw : kModeSsb;
    fed.Add(call, khz, status, mode, reason, "DL");
    later.Add(call, khz, status, mode, reason, "DL");
    if (n % 2500 == 0) {
      ASSERT_EQ(Stations(later.view->Map()), Stations(fed.view->Map())) << "spot " << n;
    }
    if (n == 13500) {
      EXPECT_EQ(fed.view->Map().Size(), kBandMapCapacity) << "the bound is reached";
    }
  }
  later.view->Toggle();
  fed.view->DrawCover();
  for (int row = 1; row <= 48; ++row) EXPECT_EQ(later.Row(row), fed.Row(row)) << "row " << row;
  EXPECT_EQ(Stations(later.view->Map()), Stations(fed.view->Map()));
  EXPECT_GT(fed.view->Map().Size(), 1000u);
}

}  // namespace
}  // namespace korval
