// Prints what one paint of the band map costs on a 50-line screen with 2 000 stations on the band
// shown: after a spot on another band, after a spot on the band shown (off the rows on show), and
// a paint of every row, as after something else stood on the screen. Not a test: it only reports.
#include <chrono>
#include <cstdio>
#include <string>

#include "spots/analysis/band_plan.h"
#include "tests/support/fake_rig.h"
#include "ui/band_map_view.h"
#include "ui/ui_test_world.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStations = 2000;
constexpr int kPaints = 20000;

korval::DxSpot SpotOf(const std::string& call, double khz) {
  korval::DxSpot spot;
  spot.dxCallsign = call;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", khz);
  spot.frequencyText = text;
  spot.band = korval::BandNumberOf(khz);
  spot.mode = korval::kModeCw;
  spot.spotter = "DL1AB";
  spot.status = korval::kStatusNotWorked;
  return spot;
}

template <typename Step>
double UsPerPaint(Step step) {
  const auto start = Clock::now();
  for (int i = 0; i < kPaints; ++i) step(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kPaints;
}

}  // namespace

int main() {
  korval::testing::UiWorld world(50);
  world.settings.bandMapAgeMinutes = 1440;
  korval::ScrollBar bar(world.d());
  korval::FakeRig rig;
  rig.state.frequencyHz = 14000000;
  korval::DxWindow dx(world.d(), bar);
  korval::BandMapView view(world.d(), dx, &rig);
  for (int n = 0; n < kStations; ++n) view.AddSpot(SpotOf("K" + std::to_string(n) + "A", 14000.0 + 0.1 * n));
  view.Toggle();
  korval::Screen& screen = world.screen();
  const double otherBand = UsPerPaint([&](int i) {
    view.AddSpot(SpotOf("JA" + std::to_string(i % 5000), 7000.0 + 0.05 * (i % 5000)));
    screen.PaintDeferred();
  });
  const double sameBand = UsPerPaint([&](int i) {
    // A station above the rows on show comes and goes: only its band's count changes.
    view.AddSpot(SpotOf("W" + std::to_string(i % 50) + "X", 14300.0 + 0.1 * (i % 50)));
    screen.PaintDeferred();
  });
  const double whole = UsPerPaint([&](int) { view.DrawCover(); });
  std::printf("band map paint, 50 lines, %d stations on the band shown (us per paint):\n", kStations);
  std::printf("  after a spot on another band: %.2f\n", otherBand);
  std::printf("  after a spot on the band shown, off the rows on show: %.2f\n", sameBand);
  std::printf("  every row painted (the map uncovered again): %.2f\n", whole);
  return 0;
}
