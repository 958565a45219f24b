// End to end: the real korval on a pty, its network TNC fed a burst of distinct spots over
// loopback with DISK=1, timed until the last spot is in DXINFO.DAT; beside it the minimal line
// reader on the same burst. Prints spots per second and CPU per spot of both, and of the same
// burst in connected mode, where the monitor window shows every byte.
//   spot_log_bench KORVAL MINIMAL_READER DATA_DIR [SPOTS]
// Paced: the same spots a line at a time to KORVAL and to the minimal reader side by side, each
// line its own wake-up; prints the CPU per spot of both and KORVAL's terminal bytes per spot.
//   spot_log_bench KORVAL MINIMAL_READER DATA_DIR --paced RATE SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sstream>
#include <thread>

#include "bench/bench_station.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLogRecord = 80;
constexpr int kDefaultSpots = 150000;

std::string Burst(int spots) {
  std::string text;
  for (int n = 0; n < spots; ++n) text += korval::bench::DistinctSpotLine(n);
  return text;
}

int Listener(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 1);
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  port = ntohs(a.sin_port);
  return fd;
}

void SendAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t put = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (put <= 0) return;
    at += static_cast<std::size_t>(put);
  }
}

// utime + stime of a process (all threads) in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
    if (i == 15) break;
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::uintmax_t Records(const fs::path& log) {
  std::error_code ec;
  const auto size = fs::file_size(log, ec);
  return ec ? 0 : size / kLogRecord;
}

struct Figures {
  double seconds = 0;
  double cpu = 0;
};

// Where the burst arrives: the DX window of receive mode, the monitor of connected mode (Alt-M), or
// the band map (Alt-A) on screen in the DX window's place.
enum class View { DxWindow, Connected, BandMap };

// CPU time of all threads of a process in seconds, from the scheduler's own count (finer than the
// clock ticks of utime and stime, which a paced run of a few hundred milliseconds needs).
double SchedulerSeconds(pid_t pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double run = 0;
    if (in >> run) ns += run;
  }
  return ns / 1e9;
}

// The real korval in a station of its own on a pty, its network TNC connected to a node of ours.
class KorvalOnPty {
 public:
  ~KorvalOnPty() { Stop(); }

  bool Start(const std::string& korval, const fs::path& data, const fs::path& station, View view) {
    fs::create_directories(station);
    for (const auto& entry : fs::directory_iterator(data)) fs::copy_file(entry.path(), station / entry.path().filename());
    {
      std::ofstream cfg(station / "KORVAL.CFG", std::ios::app);
      cfg << "\nPORT=5\nDISK=1\nSOUND=0\nSCRSAVER=0\nDXBUF=1000\nMONBUF=1000\nLINES=25\n";
    }
    log_ = station / "DXINFO.DAT";
    int port = 0;
    listener_ = Listener(port);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(station.c_str()) != 0) _exit(127);
      ::setenv("KORVAL_TFX", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
      ::setenv("KORVAL_SOUND", "off", 1);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(korval.c_str(), korval.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The terminal side: everything the program paints is counted and dropped, as a fast terminal would.
    terminal_ = std::thread([this] {
      char buffer[65536];
      for (ssize_t got; !done_ && (got = ::read(master_, buffer, sizeof buffer)) > 0;) {
        terminalBytes_ += static_cast<std::uint64_t>(got);
        if (firstScreen_.size() < 4096) firstScreen_.append(buffer, static_cast<std::size_t>(got));
      }
    });
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20000) != 1) {
      Stop();
      std::fprintf(stderr, "korval did not connect; its terminal showed:\n%s\n", firstScreen_.c_str());
      return false;
    }
    node_ = ::accept(listener_, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // title, login, first screen
    if (view == View::Connected) {
      // Alt-M as the terminal sends it.
      if (::write(master_, "\x1bm", 2) != 2) std::fprintf(stderr, "the key to connected mode was not sent\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    } else if (view == View::BandMap) {
      // ESC and a letter is the Alt-letter; the pause lets the escape time-out pass.
      if (::write(master_, "\x1b" "a", 2) != 2) std::fprintf(stderr, "could not type Alt-A\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    done_ = true;
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    if (terminal_.joinable()) terminal_.join();
    if (node_ >= 0) ::close(node_);
    if (listener_ >= 0) ::close(listener_);
    node_ = listener_ = -1;
  }

  pid_t Pid() const { return pid_; }
  int Node() const { return node_; }
  std::uintmax_t Logged() const { return Records(log_); }
  std::uint64_t TerminalBytes() const { return terminalBytes_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1, listener_ = -1, node_ = -1;
  fs::path log_;
  std::atomic<bool> done_{false};
  std::atomic<std::uint64_t> terminalBytes_{0};
  std::string firstScreen_;  // kept for the report when the program does not come up; read after the join
  std::thread terminal_;
};

bool RunKorval(const std::string& korval, const fs::path& data, const fs::path& station, const std::string& burst,
               int spots, View view, Figures& out) {
  KorvalOnPty program;
  if (!program.Start(korval, data, station, view)) return false;
  const std::uintmax_t before = program.Logged();
  const double cpu0 = CpuSeconds(program.Pid());
  const auto t0 = Clock::now();
  std::thread sender([&] { SendAll(program.Node(), burst); });
  bool complete = false;
  while (Clock::now() - t0 < std::chrono::seconds(300)) {
    if (program.Logged() >= before + static_cast<std::uintmax_t>(spots)) {
      complete = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  out.cpu = CpuSeconds(program.Pid()) - cpu0;
  sender.join();
  const std::uintmax_t logged = program.Logged() - before;
  program.Stop();
  if (!complete) std::fprintf(stderr, "korval logged %ju of %d spots\n", logged, spots);
  return complete;
}

bool RunMinimal(const std::string& reader, const fs::path& dir, const std::string& burst, int spots, Figures& out) {
  int port = 0;
  const int listener = Listener(port);
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string file = (dir / "lines.txt").string();
    ::execl(reader.c_str(), reader.c_str(), std::to_string(port).c_str(), file.c_str(), std::to_string(spots).c_str(),
            static_cast<char*>(nullptr));
    _exit(127);
  }
  const int node = ::accept(listener, nullptr, nullptr);
  SendAll(node, burst);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  out.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  ::close(node);
  ::close(listener);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The paced case: both programs get each spot at the same moment, RATE a second for SECONDS.
// The reader is told to expect one line more, so that it is still running when its CPU is read.
// Where the call floor is built beside the reader, it runs alongside on a pty of its own: KORVAL's
// system calls for a paced spot with none of its work, the part of the ratio that the kernel sets.
int RunPaced(const std::string& korval, const std::string& reader, const fs::path& data, const fs::path& work, int rate,
             int seconds) {
  KorvalOnPty program;
  if (!program.Start(korval, data, work / "paced", View::DxWindow)) return 1;
  const fs::path floorBinary = fs::path(reader).parent_path() / "paced_call_floor";
  KorvalOnPty floor;
  const bool withFloor = fs::exists(floorBinary) && floor.Start(floorBinary.string(), data, work / "floor", View::DxWindow);
  const int spots = rate * seconds;
  int port = 0;
  const int listener = Listener(port);
  const pid_t readerPid = ::fork();
  if (readerPid == 0) {
    const std::string file = (work / "paced-lines.txt").string();
    ::execl(reader.c_str(), reader.c_str(), std::to_string(port).c_str(), file.c_str(), std::to_string(spots + 1).c_str(),
            static_cast<char*>(nullptr));
    _exit(127);
  }
  const int readerNode = ::accept(listener, nullptr, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const std::uintmax_t logged0 = program.Logged();
  const std::uint64_t bytes0 = program.TerminalBytes();
  const double korval0 = SchedulerSeconds(program.Pid()), reader0 = SchedulerSeconds(readerPid);
  const double floor0 = withFloor ? SchedulerSeconds(floor.Pid()) : 0;
  const auto t0 = Clock::now();
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  for (int n = 0; n < spots; ++n) {
    std::this_thread::sleep_until(t0 + n * period);
    const std::string line = korval::bench::DistinctSpotLine(n);
    SendAll(program.Node(), line);
    SendAll(readerNode, line);
    if (withFloor) SendAll(floor.Node(), line);
  }
  // The last line's work, then a quiet moment that both spend asleep.
  for (int wait = 0; wait < 500 && program.Logged() < logged0 + static_cast<std::uintmax_t>(spots); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double korvalCpu = SchedulerSeconds(program.Pid()) - korval0, readerCpu = SchedulerSeconds(readerPid) - reader0;
  const double floorCpu = withFloor ? SchedulerSeconds(floor.Pid()) - floor0 : 0;
  const std::uintmax_t floorLogged = withFloor ? floor.Logged() : 0;
  floor.Stop();
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const std::uintmax_t logged = program.Logged() - logged0;
  const std::uint64_t bytes = program.TerminalBytes() - bytes0;
  program.Stop();
  SendAll(readerNode, korval::bench::DistinctSpotLine(spots));
  int status = 0;
  ::waitpid(readerPid, &status, 0);
  ::close(readerNode);
  ::close(listener);
  if (logged != static_cast<std::uintmax_t>(spots) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "paced run: korval logged %ju of %d spots; the minimal reader %s\n", logged, spots,
                 WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "took them all" : "failed");
    return 1;
  }
  const double korvalUs = korvalCpu / spots * 1e6, readerUs = readerCpu / spots * 1e6;
  std::printf("paced at %d spots/s for %d s (%.1f s): CPU per spot %.0f us; minimal line reader %.1f us; ratio %.1f "
              "(target at most 2.5)\n",
              rate, seconds, wall, korvalUs, readerUs, readerUs > 0 ? korvalUs / readerUs : 0.0);
  std::printf("paced: %ju spots logged, %.0f terminal bytes per spot (target at most 100; the line itself is 80)\n",
              logged, static_cast<double>(bytes) / spots);
  if (withFloor && floorLogged == static_cast<std::uintmax_t>(spots) && readerUs > 0) {
    const double floorUs = floorCpu / spots * 1e6;
    std::printf("paced: the system calls alone (epoll_wait, recv, one log write and one terminal write a spot, a "
                "timerfd_settime every third) %.0f us, %.1f times the reader; KORVAL's own work %.1f times the reader\n",
                floorUs, floorUs / readerUs, (korvalUs - floorUs) / readerUs);
  } else if (withFloor) {
    std::printf("paced: the call floor logged %ju of %d spots: no figure\n", floorLogged, spots);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s KORVAL MINIMAL_READER DATA_DIR [SPOTS | --paced RATE SECONDS]\n", argv[0]);
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  const fs::path work = fs::temp_directory_path() / ("korval-spotlog-" + std::to_string(::getpid()));
  fs::create_directories(work);
  if (argc > 4 && std::string(argv[4]) == "--paced") {
    const int rate = argc > 5 ? std::atoi(argv[5]) : 50, seconds = argc > 6 ? std::atoi(argv[6]) : 60;
    const int result = rate > 0 && seconds > 0
                           ? RunPaced(fs::absolute(argv[1]).string(), fs::absolute(argv[2]).string(),
                                      fs::absolute(argv[3]), work, rate, seconds)
                           : 2;
    fs::remove_all(work);
    return result;
  }
  const int spots = argc > 4 ? std::atoi(argv[4]) : kDefaultSpots;
  const std::string burst = Burst(spots);
  Figures korval, connected, withMap, minimal;
  const std::string binary = fs::absolute(argv[1]).string();
  const fs::path data = fs::absolute(argv[3]);
  const bool korvalOk = RunKorval(binary, data, work / "station", burst, spots, View::DxWindow, korval) &&
                        RunKorval(binary, data, work / "connected", burst, spots, View::Connected, connected);
  const bool mapOk = RunKorval(binary, data, work / "station-band-map", burst, spots, View::BandMap, withMap);
  const bool minimalOk = RunMinimal(fs::absolute(argv[2]).string(), work, burst, spots, minimal);
  fs::remove_all(work);
  if (!korvalOk || !mapOk || !minimalOk) {
    std::fprintf(stderr, "spot_log_bench: a run did not complete\n");
    return 1;
  }
  const double korvalCpuUs = korval.cpu / spots * 1e6, minimalCpuUs = minimal.cpu / spots * 1e6;
  std::printf("spots logged end to end with DISK=1: %.0f spots/s (target at least 600000), %d spots in %.2f s\n",
              spots / korval.seconds, spots, korval.seconds);
  std::printf("CPU per spot: %.2f us; minimal line reader %.3f us (%.0f spots/s); ratio %.1f (target at most 5)\n",
              korvalCpuUs, minimalCpuUs, spots / minimal.seconds, minimalCpuUs > 0 ? korvalCpuUs / minimalCpuUs : 0.0);
  const double connectedCpuUs = connected.cpu / spots * 1e6;
  std::printf("connected mode: %.0f spots/s, CPU per spot %.2f us; ratio to receive mode %.2f (target at most 1.5)\n",
              spots / connected.seconds, connectedCpuUs, korvalCpuUs > 0 ? connectedCpuUs / korvalCpuUs : 0.0);
  const double dxRate = spots / korval.seconds, mapRate = spots / withMap.seconds;
  std::printf("with the band map on screen: %.0f spots/s, %.2f us CPU per spot; %+.1f %% of the DX window's figure "
              "(target: falls by at most 10 %%)\n",
              mapRate, withMap.cpu / spots * 1e6, (mapRate / dxRate - 1) * 100);
  return 0;
}
