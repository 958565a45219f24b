#pragma once
// Loss tests: a screen, question, notice or tone holds the program while the cluster sends more
// than the receive ring holds; once it ends, every spot must be in DXINFO.DAT. The pieces:
//   LossBurst        distinct spot lines, as many bytes as asked for
//   PtyNode          a pty pair whose slave is the program's serial TNC (the real termios line
//                    and reader thread); the test writes the node's bytes on the master
//   TcpNode          a one-connection TCP node for the network TNC
//   FeedDuringWait   a Display tick service that sends the burst at the first wait of the
//                    innermost loop the opening keys reach, lets virtual time pass while it stays
//                    open, then closes it (and the loops around it) with keys
//   LoggedCalls      the DX callsigns of DXINFO.DAT, in order
// app/loss_test.cpp builds a whole program on them; a new screen adds a case there.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_codes.h"
#include "posix/link/termios_serial_line.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_console.h"
#include "tests/support/screen_helpers.h"
#include "tnc/serial_tnc.h"
#include "ui/display.h"

namespace korval::loss {

struct LossBurst {
  std::string bytes;               // the node's text, CR LF line ends
  std::vector<std::string> calls;  // the DX callsign of each spot, in order
};

// Spots in the user format with a new DX callsign each, so that none is a repeat.
inline LossBurst MakeLossBurst(std::size_t minBytes) {
  LossBurst burst;
  for (int n = 0; burst.bytes.size() < minBytes; ++n) {
    char call[16];
    std::snprintf(call, sizeof call, "DL%d%c%c%c", n % 10, 'A' + n / 10 % 26, 'A' + n / 260 % 26, 'A' + n / 6760 % 26);
    char line[128];
    // Spotter to column 16, frequency to 24, callsign from 27, comment from 40, time at 71.
    std::snprintf(line, sizeof line, "DX de %-10s%8.1f  %-13s%-31s%02d%02dZ\r\n", "K1ABC:", 14000.0 + (n % 300) * 0.5,
                  call, "loss test", n / 60 % 24, n % 60);
    burst.bytes += line;
    burst.calls.push_back(call);
  }
  return burst;
}

// The DX callsigns (record columns 12-23) of every record in DXINFO.DAT.
inline std::vector<std::string> LoggedCalls(const std::filesystem::path& dir) {
  constexpr std::size_t kRecord = 80, kCallFrom = 12, kCallWidth = 12;  // columns counted from 1
  std::ifstream in(dir / "DXINFO.DAT", std::ios::binary);
  std::vector<std::string> calls;
  std::string record(kRecord, '\0');
  while (in.read(record.data(), static_cast<std::streamsize>(kRecord))) {
    std::string call = record.substr(kCallFrom, kCallWidth);
    call.erase(call.find_last_not_of(' ') + 1);
    calls.push_back(call);
  }
  return calls;
}

// Writes bytes from a thread of its own: a write blocks until the program's reader takes them.
class Feeder {
 public:
  ~Feeder() { Wait(); }
  void Start(int fd, std::string bytes) {
    Wait();
    thread_ = std::thread([fd, bytes = std::move(bytes)] {
      for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (put < 0 && errno == ENOTSOCK) {
          const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
          if (written <= 0) return;
          at += static_cast<std::size_t>(written);
          continue;
        }
        if (put <= 0) return;
        at += static_cast<std::size_t>(put);
      }
    });
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

class PtyNode {
 public:
  PtyNode() {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) == 0) {
      slavePath_ = name;
      ::close(slave);  // the program opens it by name, as a serial device
    }
  }
  ~PtyNode() {
    feeder_.Wait();
    if (master_ >= 0) ::close(master_);
  }
  const std::string& SlavePath() const { return slavePath_; }
  // The serial TNC of COM1 ... COM4 on this pty.
  std::unique_ptr<TncDevice> MakeDevice(EventWait& events) const {
    return std::make_unique<SerialTnc>(std::make_unique<TermiosSerialLine>(slavePath_), events);
  }
  void Send(std::string bytes) { feeder_.Start(master_, std::move(bytes)); }
  // Returns once every byte has left for the program's reader.
  void WaitSent() { feeder_.Wait(); }

 private:
  int master_ = -1;
  std::string slavePath_;
  Feeder feeder_;
};

// Accepts the network TNC's connection; Send goes to it once it is there.
class TcpNode {
 public:
  TcpNode() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t length = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  ~TcpNode() {
    feeder_.Wait();
    if (peer_ >= 0) ::close(peer_);
    ::close(listen_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  void Send(std::string bytes) {
    if (peer_ < 0) peer_ = ::accept(listen_, nullptr, nullptr);
    feeder_.Start(peer_, std::move(bytes));
  }
  void WaitSent() { feeder_.Wait(); }

 private:
  int listen_ = -1;
  int peer_ = -1;
  int port_ = 0;
  Feeder feeder_;
};

// What FeedDuringWait saw: whether a loop waited with every scripted key taken, and the
// screen as it stood then (so that a case can tell which loop it was).
struct FeedResult {
  bool fed = false;
  std::string screen;
};

// Installs a tick service on `display`: at the first wait after every scripted key has been
// taken (the innermost loop that the opening keys reach) the node sends the burst, the loop
// stays open for `openMs` of virtual time once every byte has left, and `closeKeys` then end
// it and the loops around it. Later waits find the tick service done.
template <typename Node>
std::shared_ptr<FeedResult> FeedDuringWait(Display& display, FakeClock& clock, FakeConsole& console, Node& node,
                                           const LossBurst& burst, std::vector<KeyCode> closeKeys,
                                           uint64_t openMs = 60'000) {
  auto result = std::make_shared<FeedResult>();
  display.SetTickService([result, &display, &clock, &console, &node, &burst, closeKeys, openMs] {
    if (result->fed || console.ScriptedEvents() > 0) return;
    result->fed = true;
    result->screen = ScreenText(display.screen().Cells());
    node.Send(burst.bytes);
    node.WaitSent();
    // The device's reader takes the last chunk a moment after it left.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    clock.Advance(openMs);
    for (KeyCode key : closeKeys) console.PushKey(key);
  });
  return result;
}

}  // namespace korval::loss
