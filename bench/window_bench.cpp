// Prints the time to append one line to a full monitor buffer for several MONBUF sizes: the
// figure must not grow with the buffer. Not a test: it only measures and reports.
#include <chrono>
#include <cstdio>
#include <string>

#include "ui/monitor_window.h"
#include "ui/ui_test_world.h"

namespace {

using korval::MonitorWindow;
using korval::ScrollBar;
using Clock = std::chrono::steady_clock;

constexpr int kLinesTimed = 200'000;
constexpr int kSizes[] = {50, 500, 1500};
// Lines of 80 bytes in one main-loop turn of a burst: a receive ring's worth.
constexpr int kLinesPerTurn = 4096 / 80;

double NsPerLine(Clock::duration elapsed) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / kLinesTimed;
}

}  // namespace

int main() {
  const std::string line = std::string(79, 'x') + "\r";
  std::printf("Appending one line to a full monitor buffer (%d lines timed per figure)\n", kLinesTimed);
  std::printf("%8s  %22s  %22s  %22s\n", "MONBUF", "live, shown (ns/line)", "burst, per turn (ns/line)",
              "held, buffer (ns/line)");
  for (int size : kSizes) {
    korval::testing::UiWorld world(25);
    world.settings.monBufLines = size;
    ScrollBar bar(world.d());
    MonitorWindow monitor(world.d(), bar);
    world.mode.EnterConnected();
    monitor.SelectMonitorWindow();
    monitor.OpenMonitorBurst();
    for (int i = 0; i < size + 1; ++i) {
      for (char c : line) monitor.MonitorPutChar(static_cast<uint8_t>(c));
    }

    // Live: every byte is written on screen too, as in connected mode.
    auto start = Clock::now();
    for (int i = 0; i < kLinesTimed; ++i) {
      for (char c : line) monitor.MonitorPutChar(static_cast<uint8_t>(c));
    }
    const double live = NsPerLine(Clock::now() - start);

    // A burst as connected mode takes it: stored byte by byte, painted once per turn.
    start = Clock::now();
    for (int i = 0; i < kLinesTimed; ++i) {
      for (char c : line) monitor.TakeReceived(static_cast<uint8_t>(c), {});
      if (i % kLinesPerTurn == kLinesPerTurn - 1) {
        monitor.CloseMonitorBurst();
        monitor.OpenMonitorBurst();
      }
    }
    monitor.CloseMonitorBurst();
    monitor.OpenMonitorBurst();
    const double burst = NsPerLine(Clock::now() - start);

    // Held: only the buffer takes the line, which isolates the cost of dropping the oldest.
    monitor.BeginScrollBack();
    start = Clock::now();
    for (int i = 0; i < kLinesTimed; ++i) {
      for (char c : line) monitor.MonitorPutChar(static_cast<uint8_t>(c));
    }
    const double held = NsPerLine(Clock::now() - start);
    std::printf("%8d  %22.0f  %25.0f  %22.0f\n", size, live, burst, held);
  }
  return 0;
}
