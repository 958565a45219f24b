// Lines per second through FeedCharacter, the dispatcher and a DX window stand-in, for a recorded
// stream of 100 000 mixed cluster lines, with DISK off and with DISK on (one open, write and close
// per record), and for the real lines of tests/fixtures/traffic repeated to the same count, with
// the share of real spot lines the recogniser abandons; and a burst of distinct Full spots fed in runs
// through FeedCharacters with DISK on and one log write per read, as the receive loop feeds them
// (`recogniser_bench burst` runs that case alone). Prints its figures; it is not a test.
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/message_table.h"
#include "spots/accept_all_analysis.h"
#include "spots/dispatch_targets.h"
#include "spots/line_recogniser.h"
#include "spots/log_files.h"
#include "spots/real_traffic.h"

namespace korval {
namespace {

constexpr int kStreamLines = 100000;
constexpr int kDxBufLines = 1000;
constexpr int kDxWindowRows = 23;
constexpr std::size_t kRingRead = 4096;  // the receive ring hands out at most this much at a time

// The DX window's buffer as the append contract fills it: 79 characters and an attribute per line.
class DxWindowStandIn : public DispatchTargets {
 public:
  int dxCount = 0;
  int dxTop = 1;
  long appended = 0;

  void ColourDxLine(const DxLineEntry& entry) override {
    std::array<uint8_t, 80>& slot = lines_[static_cast<std::size_t>(next_)];
    std::memcpy(slot.data(), entry.line.data(), std::min<std::size_t>(entry.line.size(), 79));
    slot[79] = static_cast<uint8_t>(entry.kind == LineKind::TalkToMe ? 14 : 7 + entry.spot.status);
    next_ = (next_ + 1) % kDxBufLines;
    dxCount = std::min(dxCount + 1, kDxBufLines);
    ++appended;
  }
  bool InReceiveMode() override { return true; }
  bool ScreenSaverActive() override { return false; }
  void EndScreenSaver() override {}
  void ResetIdleTicks() override {}
  void ScrollDxToEnd() override { dxTop = std::max(1, dxCount - (kDxWindowRows - 1)); }
  void SoundAlarm(const DxSpot&, LineKind) override {}
  void PrintSpotLine(const ClusterLine&) override {}

 private:
  std::array<std::array<uint8_t, 80>, kDxBufLines> lines_{};
  int next_ = 0;
};

std::string Fixed(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A recorded-looking stream: every line different, so the duplicate test passes them all.
std::string RecordedStream() {
  static const char* calls[] = {"JA1ABC", "VP2MDX", "3B8CW", "ZS6ABC", "HC8N", "K3Y/5", "EA2DPA/P", "OX3XR"};
  static const char* spotters[] = {"SJ2W-#", "W3LPL", "DL9GTB-#", "K1TTT", "EA5WU-#", "G4ZFE-#"};
  std::string stream;
  stream.reserve(static_cast<std::size_t>(kStreamLines) * 80);
  for (int n = 0; n < kStreamLines; ++n) {
    const int pick = n % 20;
    const std::string call = std::string(calls[n % 8]);
    const std::string spotter = spotters[n % 6];
    char freq[16];
    std::snprintf(freq, sizeof freq, "%.1f", 7000.0 + (n % 7000) + (n / 7000) * 0.1);
    char time[8];
    std::snprintf(time, sizeof time, "%02d%02dZ", (n / 60) % 24, n % 60);
    const std::string comment = "CW " + std::to_string(n % 40) + " dB " + std::to_string(n) + " WPM CQ";
    if (pick < 12) {  // Full user spot, DXSpider ending
      std::string head = "DX de " + spotter + ":";
      std::string line = head + std::string(std::max<long>(1, 24 - static_cast<long>(head.size()) -
                                                                  static_cast<long>(std::strlen(freq))),
                                            ' ') +
                         freq + "  " + Fixed(call, 12) + " " + Fixed(comment, 31) + time;
      stream += line + "\a\a\r";
    } else if (pick < 14) {  // Compact user spot
      std::string head = "DX de " + spotter + ":";
      stream += head + std::string(std::max<long>(1, 25 - static_cast<long>(head.size()) -
                                                        static_cast<long>(std::strlen(freq))),
                                   ' ') +
                freq + " " + Fixed(call, 12) + " " + time + " " + comment + "\a\r";
    } else if (pick < 16) {  // node spot frame
      stream += std::string("PC11^") + freq + "^" + call + "^ 1-Mar-2026^" + time + "^" + comment + "^" + spotter +
                "^W3LPL-1^H97^~\r";
    } else if (pick == 16) {
      stream += "WWV de VE7CC <" + std::string(time, 2) + ">:   SFI=" + std::to_string(100 + n % 100) +
                ", A=" + std::to_string(n % 50) + ", K=2, No Storms -> No Storms\a\a\r";
    } else if (pick == 17) {
      stream += "To ALL de EA8CEN-9: bulletin " + std::to_string(n) + "\a\a\r";
    } else if (pick == 18) {
      stream += "N0CALL de G1TLH <" + std::string(time) + ">: message " + std::to_string(n) + "\a\r";
    } else {
      stream += "N0CALL de AI3I-15  1-Mar-2026 " + std::string(time) + " dxspider >\r";
    }
  }
  return stream;
}

// The real lines, all kinds in their order, repeated until the stream holds kStreamLines lines.
std::string RealStream(const RealTraffic& traffic) {
  std::vector<std::string> lines = traffic.spotLines;
  lines.insert(lines.end(), traffic.otherLines.begin(), traffic.otherLines.end());
  std::string stream;
  for (int n = 0; n < kStreamLines; ++n) stream += AsReceived(lines[static_cast<std::size_t>(n) % lines.size()], true);
  return stream;
}

// How many of the real spot lines reach the DX window, each fed once in its file's order.
void CountAbandoned(const RealTraffic& traffic, bool beepsOn) {
  Settings settings;
  settings.myCall = "N0CALL";
  AcceptAllAnalysis analysis;
  DxWindowStandIn window;
  LineRecogniser recogniser(settings, std::filesystem::temp_directory_path(), analysis, window);
  for (const std::string& line : traffic.spotLines) {
    for (char c : AsReceived(line, beepsOn)) recogniser.FeedCharacter(static_cast<uint8_t>(c));
  }
  const long fed = static_cast<long>(traffic.spotLines.size());
  std::printf("real spot lines, beeps %s: %ld fed, %ld dispatched, %ld abandoned (%.1f %%)\n", beepsOn ? "on " : "off",
              fed, window.appended, fed - window.appended, 100.0 * static_cast<double>(fed - window.appended) / static_cast<double>(fed));
}

// A recogniser as the benchmarks feed it: every spot accepted, its lines shown nowhere, dated
// 1 March 2026. `settings` outlives it.
struct BenchRecogniser {
  BenchRecogniser(const Settings& settings, const std::filesystem::path& dir) : recogniser(settings, dir, analysis, window) {
    LocalDateTime today;
    today.year = 2026;
    today.month = 3;
    today.day = 1;
    recogniser.SetCurrentDate(today);
  }
  AcceptAllAnalysis analysis;
  DxWindowStandIn window;
  LineRecogniser recogniser;
};

void Run(const char* label, const std::string& stream, bool diskOn, const std::filesystem::path& dir) {
  Settings settings;
  settings.myCall = "N0CALL";
  settings.wwvOn = settings.annOn = settings.talkOn = true;
  settings.diskOn = diskOn;
  if (diskOn) OpenLogFiles(dir, MessageTable{}, true);
  BenchRecogniser bench(settings, dir);
  LineRecogniser& recogniser = bench.recogniser;

  const auto start = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < stream.size(); at += kRingRead) {
    const std::size_t end = std::min(stream.size(), at + kRingRead);
    for (std::size_t i = at; i < end; ++i) recogniser.FeedCharacter(static_cast<uint8_t>(stream[i]));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-9s %d lines (%zu bytes) in %.3f s: %.0f lines/s; %ld shown in the DX window\n", label,
              kStreamLines, stream.size(), seconds, kStreamLines / seconds, bench.window.appended);
  if (diskOn) {
    std::printf("          DXINFO.DAT %ju bytes, WWVINFO.DAT %ju bytes\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(dir / kDxLogName)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(dir / kWwvLogName)));
  }
}

// The spots of bench/spot_log_bench: every callsign differs, so the duplicate test passes them all.
std::string BurstStream() {
  std::string stream;
  stream.reserve(static_cast<std::size_t>(kStreamLines) * 80);
  for (int n = 0; n < kStreamLines; ++n) {
    char call[16];
    std::snprintf(call, sizeof call, "DL%d%c%c%c", n % 10, 'A' + n / 10 % 26, 'A' + n / 260 % 26, 'A' + n / 6760 % 26);
    char line[128];
    std::snprintf(line, sizeof line, "DX de %-10s%8.1f  %-13s%-31s%02d%02dZ\r\n", "K1ABC:", 14000.0 + (n % 300) * 0.5,
                  call, "bench", n / 60 % 24, n % 60);
    stream += line;
  }
  return stream;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The receive loop's way: a read at a time, each fed in runs up to a line end, the read's log
// records held and written together at its end.
void RunBurst(const std::filesystem::path& dir, int rounds) {
  const std::string stream = BurstStream();
  Settings settings;
  settings.myCall = "N0CALL";
  settings.diskOn = true;
  OpenLogFiles(dir, MessageTable{}, false);
  BenchRecogniser bench(settings, dir);
  LineRecogniser& recogniser = bench.recogniser;
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::resize_file(dir / kDxLogName, 0);
    const double cpu0 = CpuSeconds();
    for (std::size_t at = 0; at < stream.size(); at += kRingRead) {
      recogniser.HoldLogRecords();
      const std::span<const uint8_t> read(bytes + at, std::min(stream.size(), at + kRingRead) - at);
      for (std::size_t fed = 0; fed < read.size();) fed += recogniser.FeedCharacters(read.subspan(fed));
      recogniser.WriteLogRecords();
    }
    best = std::min(best, CpuSeconds() - cpu0);
  }
  std::printf("burst     %d Full spots in runs, DISK on: best of %d rounds %.3f us CPU a spot; %ju log bytes\n",
              kStreamLines, rounds, best * 1e6 / kStreamLines,
              static_cast<std::uintmax_t>(std::filesystem::file_size(dir / kDxLogName)));
}

}  // namespace
}  // namespace korval

int main(int argc, char** argv) {
  const bool burstOnly = argc > 1 && std::string_view(argv[1]) == "burst";
  if (burstOnly) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korval_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    korval::RunBurst(dir, 10);
    std::filesystem::remove_all(dir);
    return 0;
  }
  const std::string stream = korval::RecordedStream();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korval_bench_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  korval::Run("DISK off", stream, false, dir);
  korval::Run("DISK on", stream, true, dir);
  const korval::RealTraffic traffic = korval::LoadRealTraffic(KORVAL_SOURCE_DIR);
  if (traffic.spotLines.empty()) {
    std::fprintf(stderr, "recogniser_bench: no real traffic under %s\n", KORVAL_SOURCE_DIR);
  } else {
    korval::Run("real", korval::RealStream(traffic), false, dir);
    korval::CountAbandoned(traffic, true);
    korval::CountAbandoned(traffic, false);
  }
  korval::RunBurst(dir, 3);
  std::filesystem::remove_all(dir);
  return 0;
}
