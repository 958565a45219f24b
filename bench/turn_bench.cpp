// One turn of the main loop for one received spot: the whole program with the full shipped station
// data (DISK=1), painted by the real console on a pseudo-terminal, its TNC handing over one spot
// line per turn. The clock and the event wait are the virtual ones of the tests, so the figure is
// the program's own work for a paced spot and the two writes (log and terminal) it makes, without
// the wait and the read of a real link. Timed warm (turn after turn) and with the caches cold
// before each turn, as when spots come 20 ms apart and the rest of the machine has run meanwhile.
// Usage: turn_bench [data directory]. Prints its figures; it is not a test.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_loop.h"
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
#include "tests/support/fake_printer.h"
#include "tests/support/fake_speaker.h"
#include "tests/support/fake_tnc_device.h"
#include "tnc/tnc_device.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kNetworkTncPort = 5;
constexpr int kPtyTimeoutMs = 120'000;
constexpr int kWarmTurns = 20000;
constexpr int kColdTurns = 2000;
constexpr const char* kDoneTag = "done";

double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// `turns` turns, each taking one new spot; the CPU of each turn, the caches emptied before it
// when `cold` (outside the time taken).
std::vector<double> Turns(korval::Program& program, korval::PosixConsole& console, korval::FakeTncDevice& tnc,
                          int& next, int turns, bool cold) {
  static std::vector<uint64_t> other(std::size_t{4} << 20);  // 32 MB, more than the caches
  uint64_t sum = 0;
  std::vector<double> each;
  each.reserve(static_cast<std::size_t>(turns));
  for (int i = 0; i < turns; ++i) {
    if (cold) {
      for (std::size_t k = 0; k < other.size(); k += 8) sum += other[k] += k;
    }
    const std::string line = korval::bench::DistinctSpotLine(next++);
    tnc.Receive(line);
    // As after the real wait, which found the keyboard quiet while the line came.
    console.InputFoundEmpty();
    const double start = ThreadCpuNs();
    korval::MainLoopPass(program, 0);
    each.push_back(ThreadCpuNs() - start);
  }
  if (sum == 1) std::printf(" ");  // keeps the buffer's work
  return each;
}

int RunTurns(korval::PtyChild& child, const fs::path& dir) {
  korval::FakeClock clock;
  korval::FakeSpeaker speaker(clock);
  korval::FakeConsole scriptConsole(clock);
  korval::FakeEventWait events(clock, scriptConsole);
  korval::PosixSignals signals;
  korval::PosixConsole console(clock, [&signals] { signals.RequestShutdown(); });
  korval::PosixMemory memory(std::getenv("KORVAL_MEMORY"));
  korval::Platform platform{console, clock, speaker, memory, signals, events};
  korval::testing::FakePrinter printer;
  korval::FakeTncDevice* tnc = nullptr;
  korval::Devices devices{[&tnc, &clock](int port) -> std::unique_ptr<korval::TncDevice> {
                            if (port != kNetworkTncPort) return nullptr;
                            auto device = std::make_unique<korval::FakeTncDevice>(clock);
                            tnc = device.get();
                            return device;
                          },
                          printer};
  korval::Program program(platform, dir, std::move(devices));
  if (!korval::StartProgram(program) || tnc == nullptr) {
    child.Report("error: the program did not start");
    child.Sync(kDoneTag);
    return 1;
  }
  int next = 0;
  Turns(program, console, *tnc, next, 2000, false);  // the DX window and the logs filled
  const std::vector<double> warm = Turns(program, console, *tnc, next, kWarmTurns, false);
  const std::vector<double> cold = Turns(program, console, *tnc, next, kColdTurns, true);
  child.Report(std::to_string(Median(warm)) + " " + std::to_string(Median(cold)));
  child.Sync(kDoneTag);
  korval::ShutDown(program);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = argc > 1 ? argv[1] : KORVAL_DATA_DIR;
  try {
    korval::bench::ScratchStation station(data, "\nPORT=5\nDISK=1\nSOUND=0\nSCRSAVER=0\nDXBUF=1000\nMONBUF=1000\nLINES=25\n");
    korval::PtyHarness pty(kRows, kColumns, "xterm-256color");
    pty.Run([&station](korval::PtyChild& child) { return RunTurns(child, station.dir()); });
    const korval::PtyStep done = pty.Await(kDoneTag, kPtyTimeoutMs);
    double warm = 0, cold = 0;
    if (done.reports.size() != 1 || std::sscanf(done.reports[0].c_str(), "%lf %lf", &warm, &cold) != 2) {
      throw std::runtime_error(done.reports.empty() ? "no report from the turns" : done.reports[0]);
    }
    pty.Continue();
    pty.Finish(kPtyTimeoutMs);
    std::printf("one turn for one received spot, DISK=1, real console (CPU of the turn, median): warm %.0f ns, "
                "the caches cold before it %.0f ns\n",
                warm, cold);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "turn_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
