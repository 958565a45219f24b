// Times the start-up up to the first full screen with the full shipped station data, painted by the
// real console on a pseudo-terminal. The clock, the speaker and the event wait are the virtual ones
// of the tests, so the title's banner pauses and its closing wait cost nothing and the figure is the
// program's own work. Usage: startup_bench [data directory]. Prints its figures; it is not a test.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "bench/bench_station.h"
#include "posix/console_pty.h"
#include "posix/posix_console.h"
#include "posix/posix_memory.h"
#include "posix/posix_signals.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_console.h"
#include "tests/support/fake_event_wait.h"
#include "tests/support/fake_speaker.h"
#include "tests/support/screen_helpers.h"
#include "tnc/tnc_device.h"
#include "tests/support/fake_printer.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr int kRuns = 20;
constexpr int kRows = 25;  // LINES of the shipped KORVAL.CFG
constexpr int kColumns = 80;
constexpr double kTargetMs = 100.0;
constexpr int kStatusRow = kRows - 1;
constexpr int kNetworkTncPort = 5;
constexpr int kPtyTimeoutMs = 30'000;
constexpr std::string_view kStatusStart = " KORVAL ";
constexpr const char* kStartedTag = "started";
constexpr const char* kStoppedTag = "stopped";

// The network TNC without a network: takes every byte, never receives one.
class SilentTnc : public korval::TncDevice {
 public:
  bool Present() override { return true; }
  bool Open(const korval::LineSettings&) override { return true; }
  void Close() override {}
  uint16_t BytesWaiting() override { return 0; }
  uint8_t ReadByte() override { return 0; }
  bool SendByte(uint8_t) override { return true; }
};

// The child on the pseudo-terminal: a first start (DXCC.RAW becomes DXCC.DAT), then kRuns
// ordinary ones, each timed on the wall clock from StartProgram to its return with the first full
// screen painted. Each start reports "ms virtualMs" and waits while the parent reads the terminal
// (the shutdown comes after that, untimed).
int RunStarts(korval::PtyChild& child, const fs::path& dir) {
  korval::FakeClock clock;
  korval::FakeSpeaker speaker(clock);
  korval::FakeConsole scriptConsole(clock);  // no scripted input: every wait lets its time pass
  korval::FakeEventWait events(clock, scriptConsole);
  korval::PosixSignals signals;
  korval::PosixConsole console(clock, [&signals] { signals.RequestShutdown(); });
  korval::PosixMemory memory(std::getenv("KORVAL_MEMORY"));  // as the program reads it
  korval::Platform platform{console, clock, speaker, memory, signals, events};
  for (int run = 0; run <= kRuns; ++run) {
    korval::testing::FakePrinter printer;
    korval::Devices devices{[](int port) -> std::unique_ptr<korval::TncDevice> {
                              if (port != kNetworkTncPort) return nullptr;
                              return std::make_unique<SilentTnc>();
                            },
                            printer};
    korval::Program program(platform, dir, std::move(devices));
    const uint64_t virtualBefore = clock.MonotonicMs();
    const Steady::time_point begin = Steady::now();
    const bool started = korval::StartProgram(program);
    const Steady::time_point end = Steady::now();
    std::string status;
    if (started) {
      status = korval::RowText(program.display->screen().Cells(), kStatusRow, 0,
                               static_cast<int>(kStatusStart.size()) - 1);
    }
    if (status != kStatusStart) {
      if (started) korval::ShutDown(program);
      // The parent reads the reason from the report of the start.
      child.Report(started ? "error: no status line on the first screen" : "error: the program stopped during start-up");
      child.Sync(kStartedTag);
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
    child.Report(std::to_string(ms) + " " + std::to_string(clock.MonotonicMs() - virtualBefore));
    child.Sync(kStartedTag);
    korval::ShutDown(program);
    child.Sync(kStoppedTag);
  }
  return 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = argc > 1 ? argv[1] : KORVAL_DATA_DIR;
  try {
    korval::bench::ScratchStation station(data);
    korval::PtyHarness pty(kRows, kColumns, "xterm-256color");
    pty.Run([&station](korval::PtyChild& child) { return RunStarts(child, station.dir()); });

    std::vector<double> times;
    double firstMs = 0;
    unsigned long long virtualWaitMs = 0;
    std::size_t screenBytes = 0;
    for (int run = 0; run <= kRuns; ++run) {
      const korval::PtyStep started = pty.Await(kStartedTag, kPtyTimeoutMs);
      double ms = 0;
      if (started.reports.size() == 1 && started.reports[0].rfind("error: ", 0) == 0) {
        // A stop writes its lines on the terminal: they say why.
        std::string shown = started.output;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        throw std::runtime_error(started.reports[0] + "; the terminal showed: " + shown);
      }
      if (started.reports.size() != 1 ||
          std::sscanf(started.reports[0].c_str(), "%lf %llu", &ms, &virtualWaitMs) != 2) {
        throw std::runtime_error("unexpected report from the start");
      }
      screenBytes = started.output.size();
      if (run == 0) {
        firstMs = ms;
      } else {
        times.push_back(ms);
      }
      pty.Continue();
      pty.Await(kStoppedTag, kPtyTimeoutMs);
      pty.Continue();
    }
    pty.Finish(kPtyTimeoutMs);
    if (pty.ExitStatus() != 0) throw std::runtime_error("the timed child failed");

    std::printf("start to first full screen, median of %d: %.2f ms (target under %.0f ms)\n", kRuns, Median(times),
                kTargetMs);
    std::printf("start to first full screen, max of %d: %.2f ms (target under %.0f ms)\n", kRuns,
                *std::max_element(times.begin(), times.end()), kTargetMs);
    std::printf("first start ever (DXCC.RAW made into DXCC.DAT): %.2f ms (target under %.0f ms)\n", firstMs,
                kTargetMs);
    std::printf("  title waits left out (virtual time of one start): %llu ms\n", virtualWaitMs);
    std::printf("  terminal bytes written up to the first full screen: %zu bytes\n", screenBytes);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
