// Prints the throughput of the monitor window with capture off and on for a 1 MB burst (and
// whether the file holds every byte shown), and the lines per second of a 10 000-line file send
// at CHRDELAY=0 with a received spot taken between every two lines.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/language_file.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_tnc_device.h"
#include "tnc/tnc_link.h"
#include "tnc/tnc_sender.h"
#include "ui/transfer/capture.h"
#include "ui/transfer/file_send.h"

namespace korval {
namespace {

using Clock = std::chrono::steady_clock;

// One set of the monitor, link, sender, capture and file-send objects on a fake platform, built
// anew for each measurement so no window or buffer state carries over. The member order matters:
// platform is initialised from fake, so fake must stand above it. The unique_ptr parts are made in
// the constructor body, when mode and the other plain members already exist. Two lambdas keep
// this, so a World must stay where it was built.
struct World {
  explicit World(const std::filesystem::path& dir) : dir_(dir) {
    settings.mainBottom = 23;
    settings.monBufLines = 1500;
    settings.dxBufLines = 100;
    for (int n = 98; n <= 109; ++n) messages.text[static_cast<std::size_t>(n)] = "message " + std::to_string(n);
    PrepareMessageTable(messages);
    fake.console.Start(25);
    display = std::make_unique<Display>(platform, settings, colours, messages, mode);
    mode.EnterConnected();
    bar = std::make_unique<ScrollBar>(*display);
    monitor = std::make_unique<MonitorWindow>(*display, *bar);
    link.OpenLink(1, 9600, 8, 'N', 1, 'K');
    // Pacing runs on the fake clock, while the figures come from steady_clock.
    sender = std::make_unique<TncSender>(link, fake.clock, SendPacing{0, true});
    sender->SetEcho([this](uint8_t b) { monitor->EchoSentChar(b); });
    capture = std::make_unique<Capture>(*display, *monitor, dir_, mode);
    fileSend = std::make_unique<FileSend>(*display, *monitor, *sender, dir_, mode);
    monitor->ScrollMonitor(kScrollEnd);
  }
  // The flush belongs to the burst, so its cost counts in the timed figure with capture off as
  // well as on.
  void Burst(const std::string& bytes) {
    monitor->OpenMonitorBurst();
    for (char c : bytes) monitor->MonitorPutChar(static_cast<uint8_t>(c));
    monitor->CloseMonitorBurst();
    capture->Flush();
  }

  std::filesystem::path dir_;
  FakePlatform fake;
  Platform platform = fake.platform();
  Settings settings;
  ColourTable colours;
  MessageTable messages;
  std::unique_ptr<Display> display;
  std::unique_ptr<ScrollBar> bar;
  std::unique_ptr<MonitorWindow> monitor;
  // Not owned: the factory below sets it and hands the device itself to the link, so it is null
  // until the link asks for a device.
  FakeTncDevice* device = nullptr;
  TncLink link{[this](int) {
    auto made = std::make_unique<FakeTncDevice>(fake.clock);
    device = made.get();
    return made;
  }};
  std::unique_ptr<TncSender> sender;
  ProgramMode mode;
  std::unique_ptr<Capture> capture;
  std::unique_ptr<FileSend> fileSend;
};

// Every line is 77 bytes with exactly one '\r', which the counting in SendBenchmark relies on. For
// example, n = 1234 gives 14235.0, DL1234AB and 1234Z.
std::string SpotLine(int n) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11.1f  %-44s%04dZ\r\n", 14001.0 + n % 1000,
                ("DL" + std::to_string(n) + "AB").c_str(), n % 2400);
  return text;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void CaptureBenchmark(const std::filesystem::path& dir) {
  std::string burst;
  // Every seventh line is followed by a tab, a bell and a backspace, so the file comparison covers
  // control bytes too. The burst ends with the first line that reaches 1,000,000 bytes.
  for (int n = 0; burst.size() < 1'000'000; ++n) burst += SpotLine(n) + (n % 7 == 0 ? "\tTAB\x07\x08!\r\n" : "");
  double off = 0, on = 0;
  bool same = true;
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    World plain(dir);
    auto start = Clock::now();
    plain.Burst(burst);
    off += Seconds(start);

    // An untimed run that records what the monitor hands to captureByte; this is the reference for
    // the file.
    World shown(dir);
    std::string expected;
    shown.monitor->captureByte = [&](uint8_t b) { expected.push_back(static_cast<char>(b)); };
    shown.Burst(burst);

    World captured(dir);
    std::filesystem::remove(dir / "cap.txt");
    // The file name is queued before StartCapture, which takes it from the console.
    captured.fake.console.PushText("cap.txt\r");
    captured.capture->StartCapture(false);
    start = Clock::now();
    captured.Burst(burst);
    on += Seconds(start);
    // Closed before the file is read back, and after the clock was read, so closing is not in the
    // figure.
    captured.capture->CloseAtExit();
    std::ifstream in(dir / "cap.txt", std::ios::binary);
    std::ostringstream file;
    file << in.rdbuf();
    // One differing round is enough to keep this false to the end.
    same = same && file.str() == expected;
  }
  const double mb = static_cast<double>(burst.size()) / 1e6;
  // Both sums cover kRounds bursts, hence the factor. With off = 0.5 s and on = 0.625 s, capture
  // runs at 80 % of the plain speed.
  std::printf("capture: %.2f MB burst, monitor %.1f MB/s with capture off, %.1f MB/s on (%.0f %% of off); file holds every byte shown: %s\n",
              mb, mb * kRounds / off, mb * kRounds / on, 100.0 * off / on, same ? "yes" : "NO");
}

void SendBenchmark(const std::filesystem::path& dir) {
  constexpr int kLines = 10'000;
  {
    // The inner block destroys the stream, which writes out and closes the file before the send
    // opens it.
    std::ofstream file(dir / "send.txt", std::ios::binary);
    for (int n = 0; n < kLines; ++n) file << "dx " << 14000 + n % 300 << ".0 K" << n << "ABC line " << n << "\r\n";
  }
  World w(dir);
  w.fake.console.PushText("send.txt\r");
  w.fileSend->SendTextFile(false);
  int received = 0, steps = 0;
  const auto start = Clock::now();
  while (w.mode.Sending()) {
    w.fileSend->SendStep();
    // Counts calls of SendStep, and so spots fed in, not lines sent; those are counted from the
    // device afterwards.
    ++steps;
    // A spot arrives between every two lines and is shown before the next one goes out.
    w.device->Receive(SpotLine(steps));
    w.monitor->OpenMonitorBurst();
    while (w.link.BytesWaiting() > 0) {
      const uint8_t b = w.link.ReadByte();
      w.monitor->MonitorPutChar(b);
      // One '\r' per spot, so received equals steps when each spot was read back whole.
      if (b == '\r') ++received;
    }
    w.monitor->CloseMonitorBurst();
  }
  // Covers taking and showing the spots as well as the sending.
  const double seconds = Seconds(start);
  int sentLines = 0;
  for (char c : w.device->Accepted()) sentLines += c == '\r' ? 1 : 0;
  std::printf("file send: %d lines sent in %.3f s (%.0f lines/s) at CHRDELAY=0; %d of %d received spots shown meanwhile\n",
              sentLines, seconds, sentLines / seconds, received, steps);
}

}  // namespace
}  // namespace korval

int main() {
  // The process id keeps two runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("korval_transfer_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  korval::CaptureBenchmark(dir);
  korval::SendBenchmark(dir);
  std::filesystem::remove_all(dir);
  return 0;
}
