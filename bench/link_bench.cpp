// Throughput figures of the TNC link: SendText at CHRDELAY=0 (to a TNC that takes everything and
// through the network TNC to a TCP sink) and network TNC receive from clustersim into the ring
// with the reader draining. Prints one line per figure.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/child_process.h"
#include "posix/link/network_tnc.h"
#include "tnc/tnc_sender.h"

namespace korval {
namespace {

using Steady = std::chrono::steady_clock;

// Only the monotonic time and the sleep are real; Now returns an empty date, so this clock suits
// code that does not depend on the time of day.
class SteadyClock : public Clock {
 public:
  LocalDateTime Now() override { return {}; }
  uint64_t MonotonicMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count());
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// Waiting returns at once and waking does nothing: the receive loop below polls BytesWaiting and
// never sleeps on an event.
class NullWait : public EventWait {
 public:
  void WaitForActivity(int) override {}
  void Wake() override {}
};

// Each byte is accepted at once and nothing ever arrives, so the figure holds the cost of the
// sender and the link without a device's delays.
class AcceptAll : public TncDevice {
 public:
  bool Present() override { return true; }
  bool Open(const LineSettings&) override { return true; }
  void Close() override {}
  uint16_t BytesWaiting() override { return 0; }
  uint8_t ReadByte() override { return 0; }
  bool SendByte(uint8_t byte) override {
    sum += byte;
    return true;
  }
  uint64_t sum = 0;
};

double Seconds(Steady::time_point since) { return std::chrono::duration<double>(Steady::now() - since).count(); }

// The line is built on the first call and then shared, so the timed loops do not pay for making
// it.
const std::string& Line() {
  static const std::string line = "DX de DL1ABC:    14025.0  K1ABC        CW 599 up 2                   1234Z\r";
  return line;
}

void SendTextToAcceptingTnc() {
  SteadyClock clock;
  TncLink link([](int) { return std::make_unique<AcceptAll>(); });
  link.OpenLink(1, 9600, 8, 'K', 1, 'K');
  TncSender sender(link, clock, {0, false});
  constexpr int kLines = 200000;
  const auto start = Steady::now();
  for (int i = 0; i < kLines; ++i) sender.SendText(Line());
  const double s = Seconds(start);
  std::printf("SendText CHRDELAY=0, accepting TNC:  %.0f chars/s (target >= 100000)\n", kLines * Line().size() / s);
}

// Accepts one connection and reads everything; returns the byte count when the peer closes.
class Sink {
 public:
  // Port 0 lets the system choose a free port, and getsockname reads back which one. The socket
  // listens before the constructor returns, so a client may connect even if the thread has not
  // reached accept yet.
  Sink() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t length = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      const int fd = ::accept(listen_, nullptr, nullptr);
      // A node speaks first; the network TNC holds text until it has.
      static constexpr char kPrompt[] = "login: ";
      ::send(fd, kPrompt, sizeof kPrompt - 1, MSG_NOSIGNAL);
      char buffer[65536];
      // The loop ends when recv returns 0, as the peer closes, or a negative value on an error.
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) bytes += static_cast<uint64_t>(n);
      ::close(fd);
    });
  }
  ~Sink() {
    Wait();
    ::close(listen_);
  }
  // Blocks until a peer has connected and closed again. The destructor calls this too; joinable
  // turns a second call into a no-op.
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }
  int port = 0;
  // The sink's thread adds to this while another thread may read it; the total is final once Wait
  // has returned.
  std::atomic<uint64_t> bytes{0};

 private:
  int listen_ = -1;
  std::thread thread_;
};

void SendTextThroughNetworkTnc() {
  SteadyClock clock;
  NullWait events;
  // Declared before the link, so it is destroyed after it and the peer outlives the connection.
  Sink sink;
  const std::string node = "127.0.0.1:" + std::to_string(sink.port);
  TncLink link([&](int) { return std::make_unique<NetworkTnc>(node, events); });
  link.OpenLink(5, 9600, 8, 'K', 1, 'K');
  TncSender sender(link, clock, {0, false});
  constexpr int kLines = 200000;
  const auto start = Steady::now();
  for (int i = 0; i < kLines; ++i) sender.SendText(Line());
  // The time stops when the last SendText returns, before the link is closed and the sink has read
  // the rest.
  const double s = Seconds(start);
  // The close must come before the wait, because the sink reads until its peer closes.
  link.CloseLink();
  sink.Wait();
  // The expected total allows one byte more per line than Line() holds: 200000 lines add 200000
  // bytes to the characters counted in the rate.
  std::printf("SendText CHRDELAY=0, network TNC:    %.0f chars/s (%llu of %zu bytes reached the node)\n",
              kLines * Line().size() / s, static_cast<unsigned long long>(sink.bytes.load()),
              kLines * (Line().size() + 1));
}

void ReceiveFromClusterSim() {
  ChildProcess sim({KORVAL_CLUSTERSIM, "--port", "0", "--rate", "max", "--seconds", "60", "--pc"});
  const std::string line = sim.WaitForLine("listening on");
  // The simulator picks its own port too; whatever follows the last colon of its line is taken as
  // the port number.
  const std::string node = "127.0.0.1:" + line.substr(line.rfind(':') + 1);
  NullWait events;
  NetworkTnc tnc(node, events);
  tnc.Open(LineSettings{});
  for (char c : std::string("\x1bI DL1ABC\r")) tnc.SendByte(static_cast<uint8_t>(c));
  uint64_t bytes = 0;
  uint64_t check = 0;
  // What arrives in the first 300 ms is read and dropped, so connecting and starting up do not
  // lower the rate.
  const auto warmUntil = Steady::now() + std::chrono::milliseconds(300);
  while (Steady::now() < warmUntil) {
    while (tnc.BytesWaiting() > 0) tnc.ReadByte();
  }
  const auto start = Steady::now();
  // The inner loop stops after 4096 bytes, so the time is checked even when the ring never runs
  // empty, yet the clock is not read for every byte.
  while (Seconds(start) < 3.0) {
    // The main loop's reader: while BytesWaiting > 0, ReadByte.
    for (int i = 0; i < 4096 && tnc.BytesWaiting() > 0; ++i) {
      // The sum is printed at the end, so the bytes read have a visible use and the reads cannot
      // be dropped as dead code.
      check += tnc.ReadByte();
      ++bytes;
    }
  }
  const double s = Seconds(start);
  tnc.Close();
  std::printf("network TNC receive from clustersim:  %.1f MB/s (target >= 5; checksum %llu)\n", bytes / s / 1e6,
              static_cast<unsigned long long>(check % 1000));
}

}  // namespace
}  // namespace korval

int main() {
  korval::SendTextToAcceptingTnc();
  korval::SendTextThroughNetworkTnc();
  korval::ReceiveFromClusterSim();
  return 0;
}
