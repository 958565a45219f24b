#include "posix/link/network_tnc.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "posix/posix_clock.h"
#include "posix/posix_event_wait.h"
#include "tests/support/child_process.h"
#include "tnc/tnc_sender.h"

namespace korval {
namespace {

using namespace std::chrono_literals;
constexpr const char* kClusterSim = KORVAL_CLUSTERSIM;
constexpr char kIac = static_cast<char>(0xFF);

class CountingWait : public EventWait {
 public:
  void WaitForActivity(int) override {}
  void Wake() override {
    ++wakes;
    if (onWake) onWake();
  }
  std::atomic<int> wakes{0};
  std::function<void()> onWake;  // on the network thread; set before Open
};

NetworkTncOptions FastOptions() {
  NetworkTncOptions o;
  o.firstReconnectMs = 100;
  o.maxReconnectMs = 400;
  o.connectTimeoutMs = 2000;
  o.closeFlushMs = 1000;
  return o;
}

std::string ToTncLineEnds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i] == '\n' ? '\r' : text[i]);
  }
  return out;
}

// The network TNC as the main loop uses it: everything received goes into `stream`.
class TncUser {
 public:
  explicit TncUser(const std::string& node, NetworkTncOptions options = FastOptions())
      : tnc(node, events, options) {}

  bool Open() { return tnc.Open(LineSettings{}); }

  // Blocks and single bytes by turns, as the main loop and the exit drain take them: both ways
  // must give the one stream.
  void Drain() {
    std::array<uint8_t, 300> block{};
    for (;;) {
      const std::size_t got = tnc.ReadBytes(block.data(), block.size());
      stream.append(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
      if (tnc.BytesWaiting() == 0) return;
      stream.push_back(static_cast<char>(tnc.ReadByte()));
    }
  }
  // Reads until `text` has arrived `times` times after position `from`.
  bool WaitFor(const std::string& text, int times = 1, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      Drain();
      if (Count(text) >= times) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto at = stream.find(text); at != std::string::npos; at = stream.find(text, at + 1)) ++n;
    return n;
  }
  // Sends like SendText: a refused byte is offered again.
  void Send(const std::string& text) {
    for (char c : text) {
      while (!tnc.SendByte(static_cast<uint8_t>(c))) std::this_thread::sleep_for(100us);
    }
  }

  CountingWait events;
  NetworkTnc tnc;
  std::string stream;
};

class ClusterSim {
 public:
  explicit ClusterSim(std::vector<std::string> args) {
    args.insert(args.begin(), {kClusterSim, "--port", "0", "--fixed-clock", "--seconds", "120"});
    process_ = std::make_unique<ChildProcess>(args);
    const std::string line = process_->WaitForLine("listening on");
    const auto colon = line.rfind(':');
    if (colon != std::string::npos) port = line.substr(colon + 1);
  }
  std::string Node() const { return "127.0.0.1:" + port; }
  int Stop() { return process_->Stop(); }
  std::string port;

 private:
  std::unique_ptr<ChildProcess> process_;
};

std::string Dump(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kClusterSim, "--fixed-clock"};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess dump(argv);
  std::string all;
  for (std::string line = dump.WaitForLine(""); !line.empty(); line = dump.WaitForLine("")) all += line + "\n";
  return all;
}

TEST(NetworkTnc, PresentOnlyWithANodeNamedSomewhere) {
  CountingWait events;
  EXPECT_FALSE(NetworkTnc("", events).Present());
  EXPECT_TRUE(NetworkTnc("127.0.0.1:7300", events).Present());
  NetworkTnc fromConfig("", events);
  fromConfig.UseStation(TncStation{{{"127.0.0.1", "7300"}}, "DL9XYZ", false});
  EXPECT_TRUE(fromConfig.Present()) << "NODE";
  NetworkTnc fromScript("", events);
  fromScript.UseStation(TncStation{{}, "", true});
  EXPECT_TRUE(fromScript.Present()) << "ESC C host:port in TNC.INI";
  NetworkTnc callOnly("", events);
  callOnly.UseStation(TncStation{{}, "DL9XYZ", false});
  EXPECT_FALSE(callOnly.Present());
}

// A port on loopback where nothing listens: a connect there is refused at once.
std::string RefusingNode() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

TEST(NetworkTnc, TheStationsNodesAreTriedInTurnAndMycallLogsInWithoutEscI) {
  ClusterSim sim({"--rate", "0"});
  const std::string refusing = RefusingNode();
  TncUser user("");
  user.tnc.UseStation(TncStation{{*ParseNodeAddress(refusing), *ParseNodeAddress(sim.Node())}, "DL9XYZ", false});
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("Hello DL9XYZ, this is KV1SIM-1")) << user.stream;
  const std::string turn = "*** connect to " + refusing + " failed: Connection refused\r*** reconnecting to " +
                           sim.Node() + " in 1 s\r*** CONNECTED to " + sim.Node() + "\rlogin: Hello DL9XYZ";
  EXPECT_NE(user.stream.find(turn), std::string::npos) << user.stream;
  // ESC C alone goes back to the list's node in force; ESC C host:port stays with its own node.
  user.Send("\x1b" "C\r");
  ASSERT_TRUE(user.WaitFor("*** CONNECTED to " + sim.Node() + "\r", 2)) << user.stream;
  user.Send("\x1b" "C " + refusing + "\r");
  ASSERT_TRUE(user.WaitFor("*** reconnecting to " + refusing + " in", 2)) << user.stream;
  EXPECT_EQ(user.Count("*** reconnecting to " + sim.Node()), 1) << user.stream;
  user.tnc.Close();
}

TEST(NetworkTnc, AfterADropTheNextNodeOfTheListIsTriedRoundTheList) {
  ClusterSim first({"--rate", "0", "--burst", "1", "--drop-after", "1"});
  ClusterSim second({"--rate", "0", "--burst", "1", "--drop-after", "1"});
  TncUser user("");
  user.tnc.UseStation(TncStation{{*ParseNodeAddress(first.Node()), *ParseNodeAddress(second.Node())}, "DL9XYZ", false});
  ASSERT_TRUE(user.Open());
  const std::string toSecond = "*** DISCONNECTED\r*** reconnecting to " + second.Node();
  const std::string toFirst = "*** DISCONNECTED\r*** reconnecting to " + first.Node();
  ASSERT_TRUE(user.WaitFor(toFirst)) << user.stream;
  EXPECT_LT(user.stream.find(toSecond), user.stream.find(toFirst)) << user.stream;
  EXPECT_EQ(user.stream.find("*** CONNECTED to " + first.Node()), user.stream.find("*** CONNECTED to ")) << user.stream;
  user.tnc.Close();
}

TEST(NetworkTnc, WithoutANodeOfItsOwnItWaitsForTheEscCOfTheScript) {
  ClusterSim sim({"--rate", "0"});
  TncUser user("");
  user.tnc.UseStation(TncStation{{}, "DL9XYZ", true});
  ASSERT_TRUE(user.Open());
  user.Send("\x1b" "C\r");
  ASSERT_TRUE(user.WaitFor("*** no node named: NODE=host:port in KORVAL.CFG\r")) << user.stream;
  EXPECT_EQ(user.stream.find("CONNECTED"), std::string::npos) << "nothing connected before the script said where";
  user.Send("\x1b" "C " + sim.Node() + "\r");
  ASSERT_TRUE(user.WaitFor("Hello DL9XYZ")) << user.stream;
  user.tnc.Close();
}

TEST(NetworkTnc, KorvalTfxStandsInForTheStationsNodes) {
  ClusterSim sim({"--rate", "0"});
  TncUser user(sim.Node());
  user.tnc.UseStation(TncStation{{{"127.0.0.1", "1"}}, "DL9XYZ", false});
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("Hello DL9XYZ")) << user.stream;
  EXPECT_EQ(user.stream.find("127.0.0.1:1"), std::string::npos) << user.stream;
  user.tnc.Close();
}

TEST(NetworkTnc, ConnectsAtOpenAndLogsInWithTheCallsignOfEscI) {
  ClusterSim sim({"--rate", "0"});
  ASSERT_FALSE(sim.port.empty());
  TncUser user(sim.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("*** CONNECTED to " + sim.Node() + "\r")) << user.stream;
  ASSERT_TRUE(user.WaitFor("login: ")) << user.stream;
  user.Send("\x1b I dl1abc\r");
  ASSERT_TRUE(user.WaitFor("dxspider >\r")) << user.stream;
  EXPECT_NE(user.stream.find("Hello DL1ABC, this is KV1SIM-1"), std::string::npos) << user.stream;
  EXPECT_EQ(user.stream.find('\n'), std::string::npos) << "line ends reach the program as CR";
  EXPECT_GT(user.events.wakes.load(), 0);
  user.tnc.Close();
}

TEST(NetworkTnc, OneMegabyteBurstWhileTheProgramIsBusyArrivesCompleteAndInOrder) {
  const std::vector<std::string> traffic = {"--seed", "7", "--pc"};
  std::vector<std::string> simArgs = traffic;
  simArgs.insert(simArgs.end(), {"--rate", "0", "--burst", "17000"});
  ClusterSim sim(simArgs);
  std::vector<std::string> dumpArgs = traffic;
  dumpArgs.insert(dumpArgs.end(), {"--dump", "17000", "--call", "DL1ABC"});
  const std::string expected = ToTncLineEnds(Dump(dumpArgs));
  ASSERT_GT(expected.size(), 1000000u);

  TncUser user(sim.Node());
  ASSERT_TRUE(user.Open());
  user.Send("\x1bI DL1ABC\r");
  ASSERT_TRUE(user.WaitFor("dxspider >\r")) << user.stream;
  std::this_thread::sleep_for(1500ms);  // the main loop is held in a pop-up meanwhile
  ASSERT_TRUE(user.WaitFor(expected.substr(expected.size() - 200), 1, 20s));
  const auto at = user.stream.find(expected.substr(0, 200));
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(user.stream.compare(at, expected.size(), expected) == 0) << "the burst arrived changed";
  EXPECT_EQ(user.stream.size() - at, expected.size());
  user.tnc.Close();
}

TEST(NetworkTnc, AfterTheNodeDropsItReconnectsByItselfAndLogsInAgain) {
  ClusterSim sim({"--rate", "0", "--burst", "3", "--drop-after", "3"});
  TncUser user(sim.Node());
  EXPECT_FALSE(user.tnc.SendByte('x')) << "a closed TNC takes nothing";
  ASSERT_TRUE(user.Open());
  user.Send("\x1b I DL1ABC\r");
  ASSERT_TRUE(user.WaitFor("Hello DL1ABC", 3)) << user.stream;
  const std::string node = sim.Node();
  const std::string dropped = "\r*** DISCONNECTED\r*** reconnecting to " + node + " in 1 s\r*** CONNECTED to " + node + "\rlogin: ";
  EXPECT_GE(user.Count(dropped), 2) << user.stream;
  EXPECT_EQ(user.Count("\n"), 0);
  user.tnc.Close();
}

TEST(NetworkTnc, EscCommandsConnectDisconnectAndAnswerUnknownOnes) {
  ClusterSim sim({"--rate", "0"});
  TncUser user(sim.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("login: "));
  user.Send("\x1b  d\r");
  ASSERT_TRUE(user.WaitFor("\r*** DISCONNECTED\r")) << user.stream;
  user.Send("hello\rworld\r");
  ASSERT_TRUE(user.WaitFor("*** not connected\r", 2));
  user.Send("\x1bZ\r");
  ASSERT_TRUE(user.WaitFor("*** unknown command\r"));
  user.Send("\x1b" "C 127.0.0.1 " + sim.port + "\r");
  ASSERT_TRUE(user.WaitFor("*** CONNECTED to " + sim.Node() + "\r", 2)) << user.stream;
  user.Send("\x1bI K1ABC\r");
  ASSERT_TRUE(user.WaitFor("Hello K1ABC")) << user.stream;
  user.Send("\x1b" "C 127.0.0.1:1\r");  // nothing listens there
  ASSERT_TRUE(user.WaitFor("*** connect to 127.0.0.1:1 failed: Connection refused\r*** reconnecting to 127.0.0.1:1 in 1 s\r"))
      << user.stream;
  user.Send("\x1b" "C\r");  // back to the default node
  ASSERT_TRUE(user.WaitFor("*** CONNECTED to " + sim.Node() + "\r", 3)) << user.stream;
  ASSERT_TRUE(user.WaitFor("Hello K1ABC", 2)) << "every connect logs in";
  user.Send("\x1b" "C nonsense:port\r");
  ASSERT_TRUE(user.WaitFor("*** bad address: nonsense:port\r"));
  user.Send("\x1b" "D\r");
  ASSERT_TRUE(user.WaitFor("*** DISCONNECTED\r", 3));
  std::this_thread::sleep_for(300ms);
  user.Drain();
  EXPECT_EQ(user.Count("*** CONNECTED"), 3) << "no reconnect after ESC D";
  EXPECT_EQ(user.Count("*** not connected"), 2) << "one answer per dropped line";
  user.tnc.Close();
}

TEST(NetworkTnc, CtrlXClearsThePendingLineAndTheNodeAnswersItsCommands) {
  ClusterSim sim({"--rate", "0", "--password", "ABCDEFGHIJKLMNOPQRST"});
  TncUser user(sim.Node());
  ASSERT_TRUE(user.Open());
  user.Send("\x1bI DL1ABC\r");
  ASSERT_TRUE(user.WaitFor("dxspider >\r"));
  user.Send("sh/wrong\x18" "dx 14025.0 k1abc up 2\r");
  ASSERT_TRUE(user.WaitFor("dxspider >\r", 2)) << user.stream;
  EXPECT_NE(user.stream.find("DX de DL1ABC:    14025.0  K1ABC        up 2"), std::string::npos) << user.stream;
  EXPECT_EQ(user.stream.find("Sorry"), std::string::npos) << "the cancelled text never left";

  user.Send("sysop\r");
  ASSERT_TRUE(user.WaitFor("\r", user.Count("\r") + 1));
  std::smatch numbers;
  const std::regex challenge(R"(> (\d+) (\d+) (\d+) (\d+) (\d+)\r)");
  ASSERT_TRUE(std::regex_search(user.stream, numbers, challenge)) << user.stream;
  std::string answer;
  for (int k = 1; k <= 5; ++k) answer.push_back(static_cast<char>('A' + std::stoi(numbers[k].str()) - 1));
  user.Send(answer + "\r");
  ASSERT_TRUE(user.WaitFor("Password OK")) << user.stream;
  user.Send("bye\r");
  ASSERT_TRUE(user.WaitFor("73 de KV1SIM-1\r*** DISCONNECTED\r")) << user.stream;
  user.tnc.Close();
}

// A one-connection TCP peer that runs a script on the accepted socket.
class RawPeer {
 public:
  explicit RawPeer(std::function<void(int)> script) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 4);
    socklen_t length = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this, script = std::move(script)] {
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      script(fd);
      ::close(fd);
    });
  }
  ~RawPeer() {
    ::shutdown(listen_, SHUT_RDWR);
    Join();
    ::close(listen_);
  }
  // Waits until the script has run.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string Node() const { return "127.0.0.1:" + std::to_string(port); }
  int port = 0;

 private:
  int listen_ = -1;
  std::thread thread_;
};

void SendAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t put = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (put <= 0) return;
    at += static_cast<std::size_t>(put);
  }
}

// Reads until `want` bytes came or the peer closed; returns what came.
std::string ReceiveSome(int fd, std::size_t want, std::chrono::milliseconds limit = 10s) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (got.size() < want && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Waits until `text` shows in what a peer thread collects.
bool WaitForText(const std::string& collected, std::mutex& mutex, const std::string& text,
                 std::chrono::milliseconds limit = 5s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (collected.find(text) != std::string::npos) return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
}

TEST(NetworkTnc, NegotiationStormsAndIacBytesChangeNothingButTheData) {
  std::string answers;
  std::string fromUs;
  const std::string ourLine = std::string("caf\xFF\xE9") + "\r";
  std::string storm;
  for (int i = 0; i < 20000; ++i) {
    const char option = static_cast<char>(i % 256);
    storm += std::string{kIac, static_cast<char>(251 + i % 4), option};  // WILL/WONT/DO/DONT
    if (i % 500 == 0) storm += std::string{kIac, static_cast<char>(250), option, 'x', 'y', kIac, static_cast<char>(240)};
    if (i % 700 == 0) storm += std::string{kIac, static_cast<char>(241)};  // NOP
  }
  RawPeer peer([&](int fd) {
    SendAll(fd, "one" + storm + " line\r\n");
    SendAll(fd, std::string("byte ") + kIac + kIac + " here\n");  // 0xFF as data, lone LF
    SendAll(fd, "cr nul\r" + std::string(1, '\0') + "next\r\n");
    // Our refusals come back first; then the line the program sent.
    const std::string got = ReceiveSome(fd, 1u << 20, 3s);
    fromUs = got;
  });
  TncUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("next\r"));
  user.Send(ourLine);
  user.tnc.Close();  // waits for the line to leave
  peer.Join();
  const std::string text = user.stream.substr(user.stream.find('\r') + 1);
  EXPECT_EQ(text, std::string("one line\rbyte \xFF here\rcr nul\rnext\r"));
  ASSERT_GE(fromUs.size(), 8u);
  EXPECT_NE(fromUs.find(std::string("caf") + kIac + kIac + "\xE9\r\n"), std::string::npos)
      << "0xFF doubled, CR sent as CR LF";
  // Everything else from us is a refusal: IAC DONT x or IAC WONT x, never WILL or DO.
  std::string rest = fromUs;
  rest.erase(rest.find(std::string("caf")));
  ASSERT_EQ(rest.size() % 3, 0u);
  for (std::size_t i = 0; i < rest.size(); i += 3) {
    ASSERT_EQ(rest[i], kIac);
    const auto verb = static_cast<uint8_t>(rest[i + 1]);
    ASSERT_TRUE(verb == 252 || verb == 254) << "answer " << int(verb);
  }
}

// The translation a byte at a time, as the TNC's text is defined: CR LF, CR NUL, a lone CR and a
// lone LF each become one CR; every other byte stays.
std::string OneCrPerLineEnd(const std::string& sent) {
  std::string out;
  bool afterCr = false;
  for (const char c : sent) {
    const bool wasAfterCr = afterCr;
    afterCr = c == '\r';
    if (c == '\r') out += '\r';
    else if (c == '\n') { if (!wasAfterCr) out += '\r'; }
    else if (c == '\0') { if (!wasAfterCr) out += c; }
    else out += c;
  }
  return out;
}

TEST(NetworkTnc, EveryKindOfLineEndBecomesOneCrWhereverTheReadsEnd) {
  // Runs of text of every length around the eight-byte steps of the scan, with tabs and bells in
  // them, between line ends of every kind, sent in pieces of random size.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, 99), length(0, 20), text('!', '~');
  const std::string ends[] = {"\r\n", "\n", "\r", std::string("\r\0", 2), "\r\r\n", "\n\r", std::string(1, '\0')};
  std::string sent = "hello\r\n";
  while (sent.size() < 300000) {
    for (int n = length(random); n > 0; --n) {
      const int p = pick(random);
      sent += p < 3 ? '\t' : p < 5 ? '\a' : p < 6 ? '\0' : static_cast<char>(text(random));
    }
    sent += ends[pick(random) % 7];
  }
  sent += "\r\nlast\r\n";
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < sent.size();) cuts.push_back(at = std::min(sent.size(), at + 1 + pick(random) * 40));
  RawPeer peer([&](int fd) {
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
      SendAll(fd, sent.substr(from, cut - from));
      from = cut;
      if (pick(random) < 5) std::this_thread::sleep_for(1ms);  // the reads end in other places
    }
    ReceiveSome(fd, 1, 2s);
  });
  TncUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("last\r"));
  user.tnc.Close();
  peer.Join();
  const std::size_t start = user.stream.find("hello\r");
  ASSERT_NE(start, std::string::npos);
  const std::string got = user.stream.substr(start, user.stream.find("last\r") + 5 - start);
  const std::string expected = OneCrPerLineEnd(sent);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "first difference at " << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
}

TEST(NetworkTnc, APeerClosingMidLineEndsTheLineAndTheTncSaysDisconnected) {
  RawPeer peer([](int fd) { SendAll(fd, "DX de K1ABC:     14025.0  DL"); });
  TncUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("*** reconnecting")) << user.stream;
  EXPECT_NE(user.stream.find("\rDX de K1ABC:     14025.0  DL\r*** DISCONNECTED\r*** reconnecting to "),
            std::string::npos)
      << user.stream;
  user.tnc.Close();
}

TEST(NetworkTnc, BusyOnlyWhileTheSendQueueIsFullAndNothingIsLostOrReordered) {
  std::atomic<bool> startReading{false};
  std::string atPeer;
  RawPeer peer([&](int fd) {
    SendAll(fd, "login: ");  // the node speaks, then reads nothing
    while (!startReading) std::this_thread::sleep_for(1ms);
    atPeer = ReceiveSome(fd, std::string::npos, 5s);
  });
  TncUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("*** CONNECTED"));
  std::string sent;
  std::size_t accepted = 0;
  bool busy = false;
  for (std::size_t line = 0; !busy && accepted < (64u << 20); ++line) {
    const std::string text = "line " + std::to_string(line) + "\r";
    for (char c : text) {
      if (!user.tnc.SendByte(static_cast<uint8_t>(c))) {
        busy = true;
        break;
      }
      sent.push_back(c);
      ++accepted;
    }
  }
  ASSERT_TRUE(busy) << "a peer that reads nothing must make the TNC busy";
  // The kernel may still take some of the queue into its socket buffers, so a byte offered now may
  // or may not find room; whatever is taken must arrive in its place.
  std::this_thread::sleep_for(50ms);
  if (user.tnc.SendByte('x')) sent.push_back('x');
  startReading = true;
  // Finish the line that was cut off; the CR waits until the queue has room again.
  user.Send("\r");
  sent += "\r";
  user.tnc.Close();
  peer.Join();
  std::string expected;
  for (char c : sent) {
    if (c == '\r') expected += "\r\n";
    else expected.push_back(c);
  }
  EXPECT_EQ(atPeer.size(), expected.size());
  EXPECT_TRUE(atPeer == expected) << "text reordered or lost";
}

class VirtualClock : public Clock {
 public:
  LocalDateTime Now() override { return {}; }
  uint64_t MonotonicMs() override { return 0; }
  void SleepMs(uint32_t) override {}
};

TEST(NetworkTnc, TheShippedScriptsLogInAtStartAndSayByeBeforeDisconnecting) {
  std::string atPeer;
  RawPeer peer([&](int fd) {
    SendAll(fd, "login: ");
    atPeer = ReceiveSome(fd, std::string::npos, 10s);
  });
  CountingWait events;
  VirtualClock clock;
  const std::string node = peer.Node();
  TncLink link([&](int) { return std::make_unique<NetworkTnc>(node, events, FastOptions()); });
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  const std::filesystem::path data = std::filesystem::path(root != nullptr ? root : KORVAL_SOURCE_ROOT) / "data";
  // The shipped KORVAL.CFG's MYCALL, as start-up hands it over.
  const TncScriptFacts script = ScanTncScript(data, "TNC.INI");
  Settings settings;
  settings.myCall = "DL1ABC";
  link.SetStation(StationForTnc(settings, script.setsCall, script.namesNode));
  ASSERT_TRUE(link.PortPresent(kNetworkTncPort));
  link.OpenLink(kNetworkTncPort, 9600, 8, 'K', 1, 'K');
  ASSERT_TRUE(link.IsOpen());
  TncSender sender(link, clock, {0, false});
  sender.RunTncScript(data, "TNC.INI");
  sender.RunTncScript(data, "TNC.EXI");
  link.CloseLink();
  peer.Join();
  EXPECT_EQ(atPeer, "DL1ABC\r\nbye\r\n") << "one login, MYCALL, then bye before the drop";
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// Virtual time the network thread may read while the test moves it.
class SteppedClock : public Clock {
 public:
  LocalDateTime Now() override { return {}; }
  uint64_t MonotonicMs() override { return ms.load(); }
  void SleepMs(uint32_t step) override { ms += step; }
  std::atomic<uint64_t> ms{1'000'000};
};

// A node that takes any number of connections, one after the other, and runs `script` on each
// (its argument counts the connections from 0).
class RepeatingPeer {
 public:
  explicit RepeatingPeer(std::function<void(int fd, int n)> script) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 4);
    socklen_t length = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this, script = std::move(script)] {
      for (int n = 0;; ++n) {
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        script(fd, n);
        ::close(fd);
      }
    });
  }
  ~RepeatingPeer() {
    ::shutdown(listen_, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
  }
  std::string Node() const { return "127.0.0.1:" + std::to_string(port); }
  int port = 0;

 private:
  int listen_ = -1;
  std::thread thread_;
};

NetworkTncOptions VirtualOptions(SteppedClock& clock) {
  NetworkTncOptions o;  // the shipped timings, on virtual time
  o.clock = &clock;
  o.pollSliceMs = 2;
  return o;
}

bool WaitUntilTrue(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Moves virtual time in steps the network thread can follow.
void Pass(SteppedClock& clock, uint64_t ms) {
  constexpr uint64_t kStep = 1000;
  for (uint64_t done = 0; done < ms; done += kStep) {
    clock.ms += std::min(kStep, ms - done);
    std::this_thread::sleep_for(100us);
  }
  std::this_thread::sleep_for(20ms);
}

constexpr uint64_t kTenMinutes = 10 * 60 * 1000;

// Text queued while the connect is under way holds the close until the close deadline, and that
// deadline is on the program's clock: ten virtual minutes pass in a moment. The node's accept
// queue is full (a backlog of 0 that one connection already takes), so the connect stays under
// way: the kernel drops our SYNs.
TEST(NetworkTnc, CloseWaitsForQueuedTextUntilTheDeadlineOfTheInjectedClock) {
  const int node = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(node, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(node, 0), 0);
  socklen_t length = sizeof a;
  ::getsockname(node, reinterpret_cast<sockaddr*>(&a), &length);
  const int first = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(first, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  SteppedClock clock;
  NetworkTncOptions options = VirtualOptions(clock);
  options.closeFlushMs = static_cast<int>(kTenMinutes);
  options.connectTimeoutMs = 24 * 60 * 60 * 1000;
  TncUser user("127.0.0.1:" + std::to_string(ntohs(a.sin_port)), options);
  ASSERT_TRUE(user.Open());
  user.Send("bye\r");
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    user.tnc.Close();
    closed = true;
  });
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(closed.load()) << "the queued text was dropped at once";
  clock.ms += kTenMinutes + 1;
  EXPECT_TRUE(WaitUntilTrue([&] { return closed.load(); }, 5s)) << "the close deadline is not on the injected clock";
  ::close(first);
  ::close(node);  // the connect fails now, which ends the close in any case
  closer.join();
}

TEST(NetworkTncKeepAlive, ASilentNodeGetsOneLineEndAfterTenMinutesAndIsDroppedAMinuteLater) {
  SteppedClock clock;
  std::atomic<int> connections{0};
  std::string heard;
  std::mutex heardMutex;
  std::atomic<bool> stop{false};
  RepeatingPeer peer([&](int fd, int) {
    ++connections;
    SendAll(fd, "login: ");
    while (!stop) {
      const std::string got = ReceiveSome(fd, 1, 20ms);
      std::lock_guard lock(heardMutex);
      heard += got;
      char probe = 0;
      if (got.empty() && ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return;  // we hung up
    }
  });
  TncUser user(peer.Node(), VirtualOptions(clock));
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("login: "));
  EXPECT_FALSE(user.tnc.LinkDown());
  Pass(clock, kTenMinutes - 2000);
  {
    std::lock_guard lock(heardMutex);
    EXPECT_EQ(heard, "") << "nothing before ten minutes of silence";
  }
  Pass(clock, 3000);
  ASSERT_TRUE(WaitForText(heard, heardMutex, "\r\n"));
  Pass(clock, 55 * 1000);
  EXPECT_FALSE(user.tnc.LinkDown()) << "the node has a minute to answer";
  user.Drain();
  EXPECT_EQ(user.Count("DISCONNECTED"), 0);
  Pass(clock, 6 * 1000);
  const std::string lost = "\r*** no answer from " + peer.Node() + "\r*** DISCONNECTED\r*** reconnecting to " +
                           peer.Node() + " in 5 s\r";
  ASSERT_TRUE(user.WaitFor(lost)) << user.stream;
  EXPECT_TRUE(user.tnc.LinkDown());
  {
    std::lock_guard lock(heardMutex);
    EXPECT_EQ(heard, "\r\n") << "one line end, no more";
  }
  Pass(clock, 5000);
  ASSERT_TRUE(user.WaitFor("*** CONNECTED to " + peer.Node(), 2)) << user.stream;
  EXPECT_FALSE(user.tnc.LinkDown());
  EXPECT_EQ(connections.load(), 2);
  stop = true;
  user.tnc.Close();
}

// On the real clock the network thread sleeps through the reconnect pause: the lost link must
// reach the program before that sleep, not after it.
TEST(NetworkTncKeepAlive, AnUnansweredLineEndIsReportedAtOnceNotAfterTheReconnectPause) {
  std::atomic<bool> stop{false};
  RepeatingPeer peer([&](int fd, int) {
    SendAll(fd, "login: ");
    while (!stop) {
      ReceiveSome(fd, 1, 20ms);  // heard, never answered
      char probe = 0;
      if (::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return;
    }
  });
  NetworkTncOptions options = FastOptions();
  options.keepAliveSilenceMs = 200;
  options.keepAliveAnswerMs = 200;
  options.firstReconnectMs = 5000;
  TncUser user(peer.Node(), options);
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("login: "));
  const auto quietFrom = std::chrono::steady_clock::now();
  ASSERT_TRUE(user.WaitFor("*** DISCONNECTED", 1, 3s)) << user.stream;
  EXPECT_LT(std::chrono::steady_clock::now() - quietFrom, 2s);
  EXPECT_TRUE(user.tnc.LinkDown());
  stop = true;
  user.tnc.Close();
}

TEST(NetworkTncKeepAlive, ANodeThatAnswersTheLineEndKeepsTheLink) {
  SteppedClock clock;
  std::atomic<bool> stop{false};
  std::atomic<int> lineEnds{0};
  RepeatingPeer peer([&](int fd, int) {
    SendAll(fd, "dxspider >\r\n");
    while (!stop) {
      const std::string got = ReceiveSome(fd, 1, 20ms);
      if (got.find("\r\n") == std::string::npos) continue;
      ++lineEnds;
      SendAll(fd, "dxspider >\r\n");
    }
  });
  TncUser user(peer.Node(), VirtualOptions(clock));
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.WaitFor("dxspider >\r"));
  for (int round = 1; round <= 2; ++round) {
    Pass(clock, kTenMinutes + 1000);
    ASSERT_TRUE(user.WaitFor("dxspider >\r", round + 1)) << user.stream;
    Pass(clock, 61 * 1000);
  }
  user.Drain();
  EXPECT_EQ(lineEnds.load(), 2);
  EXPECT_EQ(user.Count("DISCONNECTED"), 0) << user.stream;
  EXPECT_FALSE(user.tnc.LinkDown());
  stop = true;
  user.tnc.Close();
}

// The room handshake's narrow window: the main loop empties the full queue after the network
// thread's push gave up and before it asks to be woken. The main loop sees no request, so it
// wakes nobody: only the network thread's second push can move the rest. The node's 64 KiB are
// all in the socket before the thread reads (it is held at its first wake, after the connect
// line), so four reads of 16 KiB overflow the 64 KiB queue by the connect line only at the
// last one; the node then stays connected and silent, and no other event wakes the thread.
TEST(NetworkTnc, RoomMadeJustBeforeTheNetworkThreadAsksForItIsTakenWithoutAWake) {
  std::string burst;  // CR line ends pass through untranslated: the bytes read are the bytes held
  for (int i = 0; burst.size() < 64 * 1024; ++i) burst += "line " + std::to_string(i) + "\r";
  burst.resize(64 * 1024 - 1);
  burst += '\r';
  std::atomic<bool> sent{false}, peerDone{false};
  RawPeer peer([&](int fd) {
    SendAll(fd, burst);
    sent = true;
    WaitUntilTrue([&] { return peerDone.load(); }, 20s);
  });
  const std::size_t expected = burst.size() + ("*** CONNECTED to " + peer.Node() + "\r").size();
  std::atomic<bool> full{false}, emptied{false}, hookRan{false}, woken{false};
  NetworkTncOptions options = FastOptions();
  options.beforeRoomWanted = [&](std::size_t waiting) {
    if (hookRan.exchange(true) || waiting != expected) return;
    full = true;
    WaitUntilTrue([&] { return emptied.load(); });
  };
  TncUser user(peer.Node(), options);
  user.events.onWake = [&] {
    if (!woken.exchange(true)) WaitUntilTrue([&] { return sent.load(); });
  };
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(WaitUntilTrue([&] { return full.load(); })) << "the queue did not overflow at the last read";
  user.Drain();  // every byte the queue holds; nobody asked for room yet
  emptied = true;
  EXPECT_TRUE(user.WaitFor(burst.substr(burst.rfind("line ")), 1, 3s)) << "the bytes held past the full queue never came";
  const auto at = user.stream.find("line 0\r");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(user.stream.substr(at), burst);
  peerDone = true;
  user.tnc.Close();
}

TEST(NetworkTncKeepAlive, ANodeThatClosesWhileTheProgramIsBusyIsNoticedAndNothingItSentIsLost) {
  std::string burst;
  // Past the read-ahead, within what TCP's buffers hold: the node's close can still reach us.
  for (int i = 0; burst.size() < 1'100'000; ++i) burst += "line " + std::to_string(i) + "\r\n";
  RawPeer peer([&](int fd) { SendAll(fd, burst); });
  TncUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  peer.Join();  // everything sent and the node has closed; the program has read nothing yet
  ASSERT_TRUE(WaitUntilTrue([&] { return user.tnc.LinkDown(); })) << "noticed without the main loop";
  ASSERT_TRUE(user.WaitFor("*** DISCONNECTED\r"));
  const std::string expected = ToTncLineEnds(burst) + "*** DISCONNECTED\r";
  const auto at = user.stream.find("line 0\r");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(user.stream.compare(at, expected.size(), expected) == 0) << "the burst arrived changed";
  user.tnc.Close();
}

// A frozen node: its kernel still completes the connect, but the node never says a word.
TEST(NetworkTncAnswer, TheLinkIsUpOnlyOnceTheNodeSpeaksAndASilentConnectIsAFailedAttempt) {
  SteppedClock clock;
  std::atomic<bool> stop{false};
  std::atomic<int> connections{0};
  std::string heard;
  std::mutex heardMutex;
  RepeatingPeer peer([&](int fd, int n) {
    ++connections;
    if (n == 1) return;  // closes without a word
    bool speaks = n == 2;  // the third one answers the login with its prompt
    while (!stop) {
      const std::string got = ReceiveSome(fd, 1, 20ms);
      {
        std::lock_guard lock(heardMutex);
        heard += got;
      }
      if (speaks && got.find("\r\n") != std::string::npos) {
        SendAll(fd, "login: ");
        speaks = false;
      }
      char probe = 0;
      if (got.empty() && ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return;  // we hung up
    }
  });
  struct StopPeer {
    std::atomic<bool>& stop;
    ~StopPeer() { stop = true; }
  } stopPeer{stop};
  TncUser user(peer.Node(), VirtualOptions(clock));
  ASSERT_TRUE(user.Open());
  user.Send("\x1bI DL1ABC\r");
  ASSERT_TRUE(WaitForText(heard, heardMutex, "DL1ABC\r\n")) << "the login waits in the node's socket";
  user.Send("sh/dx\r");  // typed before the node spoke: waits for the link
  Pass(clock, 59 * 1000);
  user.Drain();
  EXPECT_TRUE(user.tnc.LinkDown()) << "connected, but the node said nothing";
  EXPECT_EQ(user.Count("CONNECTED"), 0) << user.stream;
  EXPECT_EQ(user.Count("not connected"), 0) << user.stream;
  Pass(clock, 2 * 1000);
  const std::string failed = "*** connect to " + peer.Node() + " failed: no answer\r*** reconnecting to " +
                             peer.Node() + " in 5 s\r";
  ASSERT_TRUE(user.WaitFor(failed)) << user.stream;
  EXPECT_TRUE(user.tnc.LinkDown());
  // In the reconnect pause the typed line is answered as any line is then.
  ASSERT_TRUE(user.WaitFor("*** not connected\r")) << user.stream;

  Pass(clock, 5000);  // the second connection closes at once
  ASSERT_TRUE(user.WaitFor("*** connect to " + peer.Node() + " failed: closed without an answer\r")) << user.stream;
  ASSERT_TRUE(user.WaitFor("in 10 s\r")) << user.stream;
  EXPECT_TRUE(user.tnc.LinkDown());

  Pass(clock, 10000);  // the third one answers the login with its prompt
  ASSERT_TRUE(user.WaitFor("*** CONNECTED to " + peer.Node() + "\rlogin: ")) << user.stream;
  EXPECT_FALSE(user.tnc.LinkDown());
  user.Send("sh/dx\r");
  ASSERT_TRUE(WaitForText(heard, heardMutex, "DL1ABC\r\nsh/dx\r\n"));
  {
    std::lock_guard lock(heardMutex);
    EXPECT_EQ(heard, "DL1ABC\r\nDL1ABC\r\nsh/dx\r\n") << "nothing but the login went to a silent node";
  }
  EXPECT_EQ(connections.load(), 3);
  EXPECT_EQ(user.Count("DISCONNECTED"), 0) << user.stream;
  stop = true;
  user.tnc.Close();
}

TEST(NetworkTncReconnect, ThePauseDoublesUpToAMinuteAndStartsAgainAfterALogin) {
  SteppedClock clock;
  std::atomic<int> answerFrom{6};  // the first six connections are dropped at once
  RepeatingPeer peer([&](int fd, int n) {
    if (n < answerFrom) return;
    const std::string login = ReceiveSome(fd, 8, 2s);
    if (login.find("DL1ABC") != std::string::npos) SendAll(fd, "Hello DL1ABC\r\n");
  });
  TncUser user(peer.Node(), VirtualOptions(clock));
  ASSERT_TRUE(user.Open());
  user.Send("\x1bI DL1ABC\r");
  std::vector<int> pauses;
  std::regex pauseText(R"(reconnecting to [^ ]+ in (\d+) s\r)");
  for (int attempt = 0; attempt < 7; ++attempt) {
    ASSERT_TRUE(user.WaitFor("reconnecting", attempt + 1)) << user.stream;
    std::vector<std::string> seen;
    for (std::sregex_iterator it(user.stream.begin(), user.stream.end(), pauseText), end; it != end; ++it) {
      seen.push_back((*it)[1].str());
    }
    pauses.push_back(std::stoi(seen.back()));
    if (attempt == 6) break;
    Pass(clock, static_cast<uint64_t>(pauses.back()) * 1000);
  }
  EXPECT_EQ(pauses, (std::vector<int>{5, 10, 20, 40, 60, 60, 5}))
      << "after the seventh connection logged in, its drop waits the shortest pause";
  EXPECT_NE(user.stream.find("Hello DL1ABC"), std::string::npos);
  user.tnc.Close();
}

// The network TNC under the program's own event wait, which serves its watch: the main loop
// reads the node in its waits.
class WaitingUser {
 public:
  explicit WaitingUser(const std::string& node, NetworkTncOptions options = FastOptions())
      : events(clock), tnc(node, events, WithWakeCount(options)) {}

  bool Open() { return tnc.Open(LineSettings{}); }
  // One turn of the main loop: a wait, then whatever came.
  void Turn(int waitMs = 50) {
    events.WaitForActivity(waitMs);
    std::array<uint8_t, 512> block{};
    for (std::size_t got; (got = tnc.ReadBytes(block.data(), block.size())) > 0;) {
      stream.append(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
  }
  bool TurnUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Turn();
    }
    return true;
  }
  bool TurnUntil(const std::string& text, std::chrono::milliseconds limit = 5s) {
    return TurnUntil([&] { return stream.find(text) != std::string::npos; }, limit);
  }

  std::atomic<int> networkWakes{0};
  PosixClock clock;
  PosixEventWait events;
  NetworkTnc tnc;
  std::string stream;

 private:
  NetworkTncOptions WithWakeCount(NetworkTncOptions options) {
    options.onNetworkWake = [this] { ++networkWakes; };
    return options;
  }
};

// The i-th of a run of distinct spot lines, as the node sends it and as the main loop gets it.
std::string NodeLine(int i) { return "DX de K1ABC:     14025.0  DL" + std::to_string(i) + "ABC       cq         1200Z\r\n"; }
std::string LinesAsReceived(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += NodeLine(i).substr(0, NodeLine(i).size() - 1);
  return lines;
}

// Halfway the node pauses while the main loop sits in a wait longer than the busy timer, which the
// short waits before left armed: it runs out in that wait, and the lines after the pause still
// come in the main loop's waits.
TEST(NetworkTncOnTheMainLoop, LinesComeInTheMainLoopsWaitWhileTheNetworkThreadSleeps) {
  constexpr int kLines = 40;
  std::atomic<bool> peerDone{false}, paused{false}, resume{false};
  RawPeer peer([&](int fd) {
    SendAll(fd, "welcome\r\n");
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < kLines; ++i) {
      if (i == kLines / 2) {
        paused = true;
        WaitUntilTrue([&] { return resume.load(); });
      }
      SendAll(fd, NodeLine(i));
      std::this_thread::sleep_for(15ms);
    }
    WaitUntilTrue([&] { return peerDone.load(); }, 20s);
  });
  WaitingUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.TurnUntil("welcome\r")) << user.stream;
  const int wakesBefore = user.networkWakes.load();
  ASSERT_TRUE(user.TurnUntil("DL" + std::to_string(kLines / 2 - 1) + "ABC")) << user.stream;
  ASSERT_TRUE(WaitUntilTrue([&] { return paused.load(); }));
  user.Turn(400);
  resume = true;
  ASSERT_TRUE(user.TurnUntil("DL" + std::to_string(kLines - 1) + "ABC")) << user.stream;
  // Each line apart: read on the network thread, every one of them would have woken it.
  EXPECT_LT(user.networkWakes.load() - wakesBefore, kLines / 4) << "the network thread read the lines";
  EXPECT_EQ(user.stream.substr(user.stream.find("DX de")), LinesAsReceived(kLines));
  peerDone = true;
  user.tnc.Close();
}

TEST(NetworkTncOnTheMainLoop, NegotiationReadInTheWaitIsAnsweredAndAMainLoopAwayIsReadAhead) {
  std::string answers, away;  // the peer's, read once the flag beside says they are complete
  std::atomic<bool> peerDone{false}, mainAway{false}, answered{false}, answeredAway{false};
  RawPeer peer([&](int fd) {
    SendAll(fd, "welcome\r\n");
    std::this_thread::sleep_for(300ms);
    // While the main loop waits: a DO of terminal type, answered by the network thread.
    SendAll(fd, std::string{kIac, static_cast<char>(253), 24} + "asked\r\n");
    answers = ReceiveSome(fd, 3, 3s);
    answered = true;
    WaitUntilTrue([&] { return mainAway.load(); });
    // While it is away: more negotiation, answered all the same.
    SendAll(fd, std::string{kIac, static_cast<char>(251), 1} + "while away\r\n");
    away = ReceiveSome(fd, 3, 3s);
    answeredAway = true;
    WaitUntilTrue([&] { return peerDone.load(); }, 20s);
  });
  WaitingUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.TurnUntil("asked\r")) << user.stream;
  // Answered while the main loop goes on with its waits, which keep the busy timer from running out.
  ASSERT_TRUE(user.TurnUntil([&] { return answered.load(); }, 4s));
  EXPECT_EQ(answers, (std::string{kIac, static_cast<char>(252), 24})) << "WONT terminal type";
  // Away from its wait (a tone, a shell): the network thread takes the node's bytes meanwhile.
  mainAway = true;
  EXPECT_TRUE(WaitUntilTrue([&] { return user.tnc.BytesWaiting() > 0; }, 3s)) << "nothing read ahead";
  ASSERT_TRUE(WaitUntilTrue([&] { return answeredAway.load(); }));
  EXPECT_EQ(away, (std::string{kIac, static_cast<char>(254), 1})) << "DONT echo";
  ASSERT_TRUE(user.TurnUntil("while away\r")) << user.stream;
  EXPECT_EQ(user.stream.substr(user.stream.find("asked")), "asked\rwhile away\r");
  peerDone = true;
  user.tnc.Close();
}

TEST(NetworkTncOnTheMainLoop, ADropSeenInTheWaitIsToldAndTheReconnectFollows) {
  RepeatingPeer peer([&](int fd, int n) {
    SendAll(fd, "hello " + std::to_string(n) + "\r\n");
    if (n == 0) {
      std::this_thread::sleep_for(300ms);
      SendAll(fd, "last words\r\n");
      return;  // closes
    }
    ReceiveSome(fd, 1u << 20, 2s);
  });
  WaitingUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.TurnUntil("hello 0\r")) << user.stream;
  ASSERT_TRUE(user.TurnUntil("*** reconnecting to " + peer.Node() + " in 1 s\r")) << user.stream;
  EXPECT_NE(user.stream.find("hello 0\rlast words\r*** DISCONNECTED\r"), std::string::npos) << user.stream;
  ASSERT_TRUE(user.TurnUntil("hello 1\r")) << user.stream;
  EXPECT_FALSE(user.tnc.LinkDown());
  user.tnc.Close();
}

// A burst as the main loop meets it: it waits only when nothing is waiting for it, and takes the
// bytes slower than the node sends them. Back from a long absence (the network thread read ahead
// meanwhile), it takes what was read ahead and then reads the node itself: the network thread
// sleeps through the rest of the burst, and the stream comes whole and in order.
TEST(NetworkTncOnTheMainLoop, ABurstAfterTheMainLoopWasAwayIsReadByTheMainLoopOnceItIsBack) {
  std::string burst;
  for (int i = 0; burst.size() < (8u << 20); ++i) {
    burst += "DX de K1ABC:     14025.0  DL" + std::to_string(i) + "ABC       cq         1200Z\r\n";
  }
  burst += "end\r\n";
  std::atomic<bool> peerDone{false}, mainAway{false};
  RawPeer peer([&](int fd) {
    SendAll(fd, "welcome\r\n");
    WaitUntilTrue([&] { return mainAway.load(); });
    SendAll(fd, burst);
    WaitUntilTrue([&] { return peerDone.load(); }, 30s);
  });
  WaitingUser user(peer.Node());
  ASSERT_TRUE(user.Open());
  ASSERT_TRUE(user.TurnUntil("welcome\r")) << user.stream;
  mainAway = true;
  std::this_thread::sleep_for(400ms);  // the busy timer runs out; the network thread reads ahead
  const int wakesBefore = user.networkWakes.load();
  std::array<uint8_t, 4096> block{};
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (user.stream.find("end\r") == std::string::npos && std::chrono::steady_clock::now() < until) {
    const std::size_t got = user.tnc.ReadBytes(block.data(), block.size());
    if (got == 0) {
      if (user.tnc.BytesWaiting() == 0) user.events.WaitForActivity(50);
      continue;
    }
    user.stream.append(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    const auto spin = std::chrono::steady_clock::now() + 20us;  // the work a block of spots costs
    while (std::chrono::steady_clock::now() < spin) {
    }
  }
  const int wakes = user.networkWakes.load() - wakesBefore;
  ASSERT_NE(user.stream.find("end\r"), std::string::npos);
  // About 70 to hand over the megabyte read ahead in pieces; reading on, 16 KB a wake, 450 more.
  EXPECT_LT(wakes, 200) << "the network thread kept the reading";
  const std::string got = user.stream.substr(user.stream.find("welcome\r") + 8);
  EXPECT_TRUE(got == ToTncLineEnds(burst)) << got.size() << " bytes of " << ToTncLineEnds(burst).size();
  peerDone = true;
  user.tnc.Close();
}

}  // namespace
}  // namespace korval
