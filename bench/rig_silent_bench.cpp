// Spots while the radio does not answer: the whole program on the fake platform with the real
// rig on Hamlib, its rigctld stopped (SIGSTOP) for the run. Spots arrive at a steady pace; the
// bench prints how many reached the DX window and DXINFO.DAT, how late the latest one was, and
// the longest main-loop pass, against the same run with the radio answering.
//   rig_silent_bench [SECONDS] [SPOTS_PER_SECOND]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/main_loop.h"
#include "app/startup.h"
#include "rig/hamlib_rig.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_printer.h"
#include "tests/support/fake_tnc_device.h"
#include "tests/support/rigctld_process.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kDefaultSeconds = 30;
constexpr int kDefaultRate = 10;
constexpr std::uintmax_t kRecordBytes = 80;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  int sent = 0;
  int shown = 0;
  std::uintmax_t logged = 0;
  double worstLateMs = 0;
  double worstPassMs = 0;
  bool markShown = false;
};

std::string SpotLine(int n) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11.1f  %-44s%04dZ\r", 14001.0 + n % 60,
                ("DL" + std::to_string(n) + "AB").c_str(), 1000 + n % 60);
  return text;
}

// The number of the newest spot in the DX window (its call is DL<n>AB); -1 before the first.
int NewestShown(const korval::Program& program) {
  const int count = program.dxWindow->Count();
  if (count == 0) return -1;
  const std::string text(program.dxWindow->Lines()[count].Text());
  const std::size_t at = text.find(" DL");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 3);
}

Figures Run(bool silent, int seconds, int rate) {
  korval::RigctldProcess daemon;
  korval::ScratchDirectory dir;
  const char* source = std::getenv("KORVAL_SOURCE_DIR");
  for (const char* name : {"MESSAGES.ENG", "COUNTRY.DAT", "DXCC.RAW"}) {
    fs::copy_file(fs::path(source ? source : ".") / "data" / name, dir.path() / name);
  }
  dir.Write("KORVAL.CFG", "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nDISK=1\nSOUND=0\n"
                          "RIG=2\nRIGPORT=" + daemon.Address() + "\n");
  korval::FakePlatform fake;
  korval::Platform platform = fake.platform();
  korval::testing::FakePrinter printer;
  korval::FakeTncDevice* tnc = nullptr;
  korval::Devices devices{[&](int port) -> std::unique_ptr<korval::TncDevice> {
                            if (port != 5) return nullptr;
                            auto device = std::make_unique<korval::FakeTncDevice>(fake.clock);
                            tnc = device.get();
                            return device;
                          },
                          printer, nullptr, nullptr,
                          [](const korval::Settings& settings, std::function<void()> changed) {
                            return korval::OpenHamlibRig(korval::RigSetupOf(settings), std::move(changed));
                          }};
  korval::Program program(platform, dir.path(), std::move(devices));
  if (!korval::StartProgram(program) || !tnc) {
    std::fprintf(stderr, "the program did not start\n");
    std::exit(1);
  }
  // From the radio's first answer on, so that the mark counts only what the stop did.
  const auto patience = Clock::now() + std::chrono::seconds(10);
  while (!program.rig->State().answering && Clock::now() < patience) {
    korval::MainLoopPass(program, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (silent) daemon.Freeze();
  Figures figures;
  const auto start = Clock::now();
  const auto interval = std::chrono::microseconds(1'000'000 / rate);
  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    const auto due = start + interval * figures.sent;
    if (Clock::now() >= due) {
      tnc->Receive(SpotLine(figures.sent++));
    }
    const auto passStart = Clock::now();
    korval::MainLoopPass(program, 0);
    const auto passEnd = Clock::now();
    figures.worstPassMs = std::max(figures.worstPassMs, Ms(passEnd - passStart));
    const int newest = NewestShown(program);
    if (newest >= figures.shown) {
      // Spot n was due at start + n intervals; it is late by the time since.
      figures.worstLateMs = std::max(figures.worstLateMs, Ms(passEnd - (start + interval * newest)));
      figures.shown = newest + 1;
    }
    if (program.display->Status().rigSet && !program.display->Status().rigAnswering) figures.markShown = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The window holds DXBUF lines at most: the log counts them all.
  std::error_code error;
  figures.logged = fs::file_size(dir.path() / "DXINFO.DAT", error) / kRecordBytes;
  if (silent) daemon.Thaw();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultSeconds;
  const int rate = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRate;
  for (const bool silent : {false, true}) {
    const Figures f = Run(silent, seconds, rate);
    std::printf("%-22s %d s at %d spots/s: sent %d, logged %ju, shown %d, "
                "each spot late at most %.1f ms, longest pass %.1f ms, silent mark %s\n",
                silent ? "rigctld stopped:" : "rigctld answering:", seconds, rate, f.sent, f.logged, f.shown,
                f.worstLateMs, f.worstPassMs, f.markShown ? "shown" : "not shown");
  }
  return 0;
}
