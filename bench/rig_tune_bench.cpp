// From a tune request to the radio reporting the new frequency: Hamlib's dummy radio behind a
// real rigctld on loopback, the rig on its own thread as the program runs it. Prints the median
// and the worst of 100 tunes, and how long the main loop's side of a request took.
//   rig_tune_bench [TUNES]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "rig/hamlib_rig.h"
#include "tests/support/rigctld_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDefaultTunes = 100;
constexpr auto kPatience = std::chrono::seconds(30);
constexpr int64_t kFirstHz = 14000000;
constexpr int64_t kStepHz = 1000;
constexpr double kTargetMedianMs = 50;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int tunes = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultTunes;
  korval::RigctldProcess daemon;
  std::mutex mutex;
  std::condition_variable changed;
  std::unique_ptr<korval::Rig> rig =
      korval::OpenHamlibRig({2, daemon.Address(), 0}, [&] { changed.notify_all(); });
  auto waitFor = [&](auto done) {
    std::unique_lock lock(mutex);
    return changed.wait_until(lock, Clock::now() + kPatience, done);
  };
  if (!waitFor([&] { return rig->State().answering; })) {
    std::fprintf(stderr, "rig_tune_bench: the rigctld at %s never answered\n", daemon.Address().c_str());
    return 1;
  }

  std::vector<double> reported, posted;
  for (int i = 0; i < tunes; ++i) {
    const int64_t hz = kFirstHz + (i % 2 == 0 ? i : -i) * kStepHz + kStepHz * tunes;
    const auto start = Clock::now();
    if (rig->Tune({hz, korval::RigMode::Cw}) != korval::TuneResult::Posted) {
      std::fprintf(stderr, "rig_tune_bench: tune %d refused\n", i);
      return 1;
    }
    posted.push_back(Ms(Clock::now() - start));
    if (!waitFor([&] { return rig->State().frequencyHz == hz; })) {
      std::fprintf(stderr, "rig_tune_bench: tune %d to %lld Hz never reported\n", i, static_cast<long long>(hz));
      return 1;
    }
    reported.push_back(Ms(Clock::now() - start));
  }
  std::sort(reported.begin(), reported.end());
  std::sort(posted.begin(), posted.end());
  std::printf("tune request to the radio reporting the new frequency, median of %d: %.1f ms (target under %.0f ms)\n",
              tunes, reported[reported.size() / 2], kTargetMedianMs);
  std::printf("tune request to the radio reporting the new frequency, worst of %d: %.1f ms\n", tunes, reported.back());
  std::printf("  posting a request on the main loop's side: median %.3f ms, worst %.3f ms\n", posted[posted.size() / 2],
              posted.back());
  return 0;
}
