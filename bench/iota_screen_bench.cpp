// Prints how long the IOTA screen takes from F9 to the painted screen, from a key to the
// repainted display, and from F3 to the painted statistics grid. The keys come from the test
// console on virtual time, so the figures are the program's own work up to the cells handed to
// the console. Not a test: it only measures and reports.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "iota/iota_file.h"
#include "ui/iota/iota_screen.h"
#include "ui/ui_test_world.h"

namespace {

using korval::Console;
using korval::CursorState;
using korval::InputEvent;
using korval::KeyCode;
using Steady = std::chrono::steady_clock;

constexpr int kRuns = 200;
constexpr int kKeysPerRun = 20;
constexpr uint64_t kKeyGapMs = 10;
constexpr double kTargetMs = 5.0;

// Hands the scripted events on and notes when each key was taken and each screen presented.
class TimingConsole final : public Console {
 public:
  explicit TimingConsole(korval::FakeConsole& inner) : inner_(inner) {}
  void Start(int rows) override { inner_.Start(rows); }
  void Stop() override { inner_.Stop(); }
  bool IsStarted() const override { return inner_.IsStarted(); }
  bool HasColours() const override { return inner_.HasColours(); }
  void Present(const std::vector<korval::Cell>& cells, int rows, const CursorState& cursor) override {
    inner_.Present(cells, rows, cursor);
    if (pending_) {
      intervals_[pendingKey_].push_back(Ms(Steady::now() - taken_));
      pending_ = false;
    }
  }
  bool PollEvent(InputEvent& event) override {
    if (!inner_.PollEvent(event)) return false;
    taken_ = Steady::now();
    pendingKey_ = event.key;
    pending_ = true;
    return true;
  }
  void SetMouseEnabled(bool enabled) override { inner_.SetMouseEnabled(enabled); }
  void SetMouseMotionReports(bool on) override { inner_.SetMouseMotionReports(on); }

  // The time from opening to the first present.
  void Opening() {
    taken_ = Steady::now();
    pendingKey_ = kOpen;
    pending_ = true;
  }
  std::vector<double>& Of(KeyCode key) { return intervals_[key]; }
  static constexpr KeyCode kOpen = 0;

 private:
  static double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

  korval::FakeConsole& inner_;
  Steady::time_point taken_;
  KeyCode pendingKey_ = 0;
  bool pending_ = false;
  std::map<KeyCode, std::vector<double>> intervals_;
};

void Report(const char* what, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double worst = ms.back();
  std::printf("%-34s median %7.3f ms   p99 %7.3f ms   max %7.3f ms   (%zu samples, target < %.0f ms: %s)\n", what,
              median, ms[ms.size() * 99 / 100], worst, ms.size(), kTargetMs, worst < kTargetMs ? "met" : "MISSED");
}

}  // namespace

int main() {
  korval::testing::UiWorld world(25);
  TimingConsole console(world.fake.console);
  korval::Platform platform{console, world.fake.clock, world.fake.speaker, world.fake.memory, world.fake.signals,
                            world.fake.events};
  korval::Display display(platform, world.settings, world.colours, world.messages, world.mode);
  korval::ScratchDirectory station;
  korval::IotaTable table;
  for (int i = 1; i <= korval::kIotaEntryCount; ++i) table.SetIotaStatus(i, "-WCA"[i % 4]);
  station.Write(korval::kIotaFileName, table.Bytes());

  for (int run = 0; run < kRuns; ++run) {
    table.lastIotaIndex = 1 + (run * 7) % korval::kIotaEntryCount;
    uint64_t at = 0;
    const auto push = [&](KeyCode key) { world.fake.console.PushKey(key, at += kKeyGapMs); };
    for (int k = 0; k < kKeysPerRun; ++k) push(k % 2 ? korval::kKeyDown : korval::kKeyPgDn);
    push(korval::kKeyF3);
    push(korval::kKeyEsc);  // the grid
    push(korval::kKeyEsc);  // the screen
    console.Opening();
    korval::OpenIotaScreen(display, table, station.path());
  }
  std::printf("IOTA screen, %d openings (LINES=25)\n", kRuns);
  Report("F9 to the painted screen", console.Of(TimingConsole::kOpen));
  std::vector<double> keys = console.Of(korval::kKeyDown);
  keys.insert(keys.end(), console.Of(korval::kKeyPgDn).begin(), console.Of(korval::kKeyPgDn).end());
  Report("a key to the repainted display", keys);
  Report("F3 to the painted statistics grid", console.Of(korval::kKeyF3));
  return 0;
}
