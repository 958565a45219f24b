// clustersim: a small DX cluster node on 127.0.0.1 for the demo and the tests. It greets like a
// DXSpider telnet node ("login: " without a line end), streams generated traffic at a chosen
// rate and answers a few commands: dx, sysop (a numbered password challenge), bye. With
// --silent-after it plays a session that dies quietly: the first login goes silent after N
// seconds (no traffic, no answers, the connection left open); later logins are served again.
// A call that logs in again gets the traffic that goes on, not the same lines once more.
// With --frozen it plays a node whose process is stopped: the kernel still completes every
// connect, but nothing is ever accepted, read or sent. With --mail every login hears that new
// mail has arrived, as a node says it after its greeting.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "tools/clustersim/traffic_generator.h"

namespace korval::clustersim {
namespace {

using Steady = std::chrono::steady_clock;

constexpr int kLoginTimeoutSeconds = 60;       // DXSpider drops a login that does not come
constexpr std::size_t kOutputHighWater = 256 * 1024;  // generate only while less is unsent
// Characters past this length are dropped until the line feed; the shortened line is still
// handled.
constexpr std::size_t kInputLineMax = 1024;
constexpr int kChallengeCount = 5;
// Longest wait of one round, so line credit, login timeouts and the run time limit are looked at
// even when no socket stirs.
constexpr int kPollMs = 20;

// The handler only sets this flag; Run reads it at the top of each round and does the closing
// outside the signal context.
volatile sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

struct Options {
  int port = 0;
  double rate = 2.0;              // lines per second; infinity: as fast as the peer reads
  long burst = 0;                 // lines sent at once right after the login
  long dropAfter = 0;             // close each session after this many traffic lines (0: never)
  double seconds = 0;             // run time limit (0: none)
  long silentAfter = -1;          // seconds after the first login at which it goes silent (-1: never)
  bool frozen = false;            // listens, accepts nothing
  bool mail = false;              // tells every login that new mail has arrived
  long dump = 0;                  // print this many lines for --call and exit
  std::string call = "N0CALL";
  std::string password = "KORVALSIMPASSWORD123";
  std::string countryFile;
  GeneratorOptions generator;
};

// Ends the process with status 2. Number and ParseOptions count on it not returning: they go on as
// if the value were good.
[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "clustersim: %s\n"
               "usage: clustersim [--port N] [--rate LINES_PER_S|max] [--burst N] [--seed N] [--pc]\n"
               "                  [--country COUNTRY.DAT] [--layout full|compact|both] [--fixed-clock]\n"
               "                  [--node CALL] [--password TEXT] [--drop-after N] [--seconds N]\n"
               "                  [--silent-after N] [--frozen] [--mail]\n"
               "                  [--dump N --call CALL]\n",
               why);
  std::exit(2);
}

// Takes a whole, non-negative decimal number: "12x", "" and "-1" all end in Usage. errno is
// cleared first because strtol sets it on overflow but does not reset it on success.
long Number(const char* text, const char* option) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0) Usage(option);
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i onto the value, so the loop's own ++i then passes over it and it is not read as an
    // option.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(("missing value for " + a).c_str());
      return argv[++i];
    };
    if (a == "--port") o.port = static_cast<int>(Number(value(), "--port"));
    else if (a == "--rate") {
      const std::string v = value();
      o.rate = v == "max" ? std::numeric_limits<double>::infinity() : std::strtod(v.c_str(), nullptr);
      // Written as a negation so that NaN, which strtod accepts and which fails every comparison,
      // is refused along with negative rates.
      if (!(o.rate >= 0)) Usage("--rate");
    } else if (a == "--burst") o.burst = Number(value(), "--burst");
    else if (a == "--seed") o.generator.seed = static_cast<uint64_t>(Number(value(), "--seed"));
    else if (a == "--pc") o.generator.nodeFrames = true;
    else if (a == "--country") o.countryFile = value();
    else if (a == "--layout") {
      const std::string v = value();
      if (v == "full") o.generator.layout = SpotLayout::Full;
      else if (v == "compact") o.generator.layout = SpotLayout::Compact;
      else if (v == "both") o.generator.layout = SpotLayout::Both;
      else Usage("--layout");
    } else if (a == "--fixed-clock") o.generator.fixedClock = true;
    else if (a == "--node") o.generator.nodeCall = value();
    else if (a == "--password") o.password = value();
    else if (a == "--drop-after") o.dropAfter = Number(value(), "--drop-after");
    else if (a == "--seconds") o.seconds = static_cast<double>(Number(value(), "--seconds"));
    else if (a == "--silent-after") o.silentAfter = Number(value(), "--silent-after");
    else if (a == "--frozen") o.frozen = true;
    else if (a == "--mail") o.mail = true;
    else if (a == "--dump") o.dump = Number(value(), "--dump");
    else if (a == "--call") o.call = value();
    else Usage(("unknown option " + a).c_str());
  }
  if (o.port > 65535) Usage("--port");
  // Challenge draws positions from 1 up to the password's length, a range that would be invalid
  // for an empty password.
  if (o.password.empty()) Usage("--password");
  if (!o.countryFile.empty()) {
    o.generator.prefixes = ReadCountryPrefixes(o.countryFile);
    if (o.generator.prefixes.empty()) Usage(("no prefixes in " + o.countryFile).c_str());
  }
  return o;
}

std::string Upper(std::string text) {
  MakeAsciiUpper(text);
  return text;
}

// One connection, from accept to close. Generate, Login and the commands only append to out;
// PollOnce alone sends it. traffic is null until Login sets it, so whatever uses it must check
// loggedIn first. An fd of -1 marks a closed session that Run removes at the end of the round.
struct Session {
  int fd = -1;
  bool loggedIn = false;
  bool closing = false;            // close once the output has gone
  std::string call;
  std::string in;
  std::string out;
  Steady::time_point since;
  std::shared_ptr<TrafficGenerator> traffic;  // the call's, shared with its later sessions
  bool silent = false;             // says nothing, answers nothing, keeps the connection
  Steady::time_point silentFrom = Steady::time_point::max();
  long burstLeft = 0;
  long trafficSent = 0;
  // Lines the rate allows now, with fractions carried over from round to round.
  double lineCredit = 0;
  std::string challengeAnswer;     // expected answer while a challenge is open
};

// The whole node in one thread: each round of Run lets every session generate, serves the sockets
// once and then removes closed sessions. No locks are needed, but nothing a round calls may block.
class Node {
 public:
  // Seeding from the --seed value makes the challenge positions repeat from run to run. The seed
  // is read from options_, which is declared before rng_ and so already filled.
  explicit Node(Options options) : options_(std::move(options)), rng_(options_.generator.seed ^ 0x5eedULL) {}

  int Run() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets a restarted node bind its port while connections of the previous run are still in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options_.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket call is reported here too, since bind rejects the descriptor -1.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 16) != 0) {
      std::fprintf(stderr, "clustersim: cannot listen on 127.0.0.1:%d: %s\n", options_.port, std::strerror(errno));
      return 1;
    }
    // With port 0 the kernel picks a free port; reading the address back lets the line below name
    // the real one.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("clustersim: listening on 127.0.0.1:%d\n", ntohs(address.sin_port));
    // Output to a pipe is buffered in blocks, so a program waiting for this line would not see it
    // without the flush.
    std::fflush(stdout);

    const auto start = Steady::now();
    auto lastTick = start;
    while (!stopRequested) {
      const auto now = Steady::now();
      if (options_.seconds > 0 && now - start >= std::chrono::duration<double>(options_.seconds)) break;
      // Comes after the stop flag and the time limit, so that a frozen node can still be ended.
      if (options_.frozen) {
        ::poll(nullptr, 0, kPollMs);  // the connects wait in the listen queue
        continue;
      }
      // Credit follows the time really passed, so the rate holds whether poll waited its full time
      // or returned at once.
      const double elapsed = std::chrono::duration<double>(now - lastTick).count();
      lastTick = now;
      for (auto& s : sessions_) Generate(*s, elapsed, now);
      PollOnce();
      // Removal waits until PollOnce is done, because that method pairs poll entries with sessions
      // by index.
      sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                     [](const std::unique_ptr<Session>& s) { return s->fd < 0; }),
                      sessions_.end());
    }
    for (auto& s : sessions_) ::close(s->fd);
    ::close(listenFd_);
    return 0;
  }

 private:
  std::string Prompt(const Session& s) const {
    return s.call + " de " + options_.generator.nodeCall + " " + s.traffic->DateText(false) + " " +
           s.traffic->TimeText() + " dxspider >\r\n";
  }

  // Adds the traffic that is due to the session's output. The checks run in order: falling silent,
  // then the login timeout, then closing, and only a live, logged-in session reaches the credit.
  void Generate(Session& s, double elapsed, Steady::time_point now) {
    if (!s.silent && now >= s.silentFrom) {
      std::fprintf(stderr, "clustersim: %s goes silent\n", s.call.c_str());
      s.silent = true;
      s.out.clear();  // what was not yet sent never comes
    }
    if (s.silent) return;
    if (!s.loggedIn) {
      // The closing test keeps the message from being added again each round while the output
      // drains.
      if (!s.closing && now - s.since >= std::chrono::seconds(kLoginTimeoutSeconds)) {
        s.out += "\r\nTimed out\r\n";
        s.closing = true;
      }
      return;
    }
    if (s.closing) return;
    // Unused credit is capped at one second's worth, but at least one line. At rate 2 a stall of
    // 10 s yields 2 lines, not 20; at rate 0.5 the cap of 1 still lets a line out every 2 s.
    // Infinite credit stays infinite when 1 is taken off, so only the high-water mark ends that
    // loop.
    if (std::isinf(options_.rate)) s.lineCredit = std::numeric_limits<double>::infinity();
    else s.lineCredit = std::min(s.lineCredit + elapsed * options_.rate, std::max(1.0, options_.rate));
    while (s.out.size() < kOutputHighWater) {
      // Burst lines go first and cost no credit; at rate 0 they are the only generated lines.
      if (s.burstLeft > 0) {
        --s.burstLeft;
      } else if (s.lineCredit >= 1) {
        s.lineCredit -= 1;
      } else {
        break;
      }
      s.out += s.traffic->NextLine();
      ++s.trafficSent;
      // Counts burst and paced lines alike, but not the spots that dx commands add.
      if (options_.dropAfter > 0 && s.trafficSent >= options_.dropAfter) {
        s.closing = true;  // the node drops the user without being asked
        break;
      }
    }
  }

  void Accept() {
    // Non-blocking, so that one slow peer cannot hold up the other sessions in recv or send.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    auto s = std::make_unique<Session>();
    s->fd = fd;
    s->since = Steady::now();
    s->out = "login: ";
    sessions_.push_back(std::move(s));
  }

  // Takes the first run of letters, digits, "/" and "-" as the call: " dl1abc, hi" logs in as
  // DL1ABC. A line without one gets the prompt again, while the timeout keeps counting from the
  // accept.
  void Login(Session& s, const std::string& line) {
    std::string call;
    for (char c : line) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-') call.push_back(c);
      else if (!call.empty()) break;
    }
    if (call.empty()) {
      s.out += "login: ";
      return;
    }
    s.call = Upper(call);
    s.loggedIn = true;
    // Sessions of the same call share one generator, even at the same time; a second login does
    // not start it anew.
    std::shared_ptr<TrafficGenerator>& traffic = traffic_[s.call];
    if (!traffic) traffic = std::make_shared<TrafficGenerator>(options_.generator, s.call);
    s.traffic = traffic;
    // The flag belongs to the node, so only the first login is picked. With 0 seconds the next
    // Generate already silences it and clears whatever part of the greeting is still unsent.
    if (options_.silentAfter >= 0 && !silencedOne_) {
      silencedOne_ = true;
      s.silentFrom = Steady::now() + std::chrono::seconds(options_.silentAfter);
    }
    s.burstLeft = options_.burst;
    s.out += "Hello " + s.call + ", this is " + options_.generator.nodeCall + " in the KORVAL cluster simulator\r\n";
    s.out += "running DXSpider V1.55 compatible simulator\r\n";
    s.out += "Cluster: 1 nodes, " + std::to_string(sessions_.size()) + " local / " + std::to_string(sessions_.size()) +
             " total users\r\n";
    if (options_.mail) s.out += "New mail has arrived for you\r\n";
    s.out += Prompt(s);
  }

  void Command(Session& s, const std::string& line) {
    // An open challenge takes the next line whatever it says, even "bye". One try closes it, right
    // or wrong; only trailing blanks are forgiven, and case counts.
    if (!s.challengeAnswer.empty()) {
      std::string answer = line;
      while (!answer.empty() && answer.back() == ' ') answer.pop_back();
      s.out += answer == s.challengeAnswer ? "Password OK, sysop privileges granted\r\n" : "Sorry, wrong password\r\n";
      s.challengeAnswer.clear();
      s.out += Prompt(s);
      return;
    }
    std::string word;
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++]))));
    while (i < line.size() && line[i] == ' ') ++i;
    // i may equal the line's length here, for which substr gives an empty string.
    const std::string rest = line.substr(i);
    if (word.empty()) {
      s.out += Prompt(s);
    } else if (word == "bye" || word == "b" || word == "quit" || word == "q") {
      s.out += "73 de " + options_.generator.nodeCall + "\r\n";
      // Only marks the session; PollOnce closes it once the farewell has been sent.
      s.closing = true;
    } else if (word == "dx") {
      Spot(s, rest);
    } else if (word == "sysop") {
      Challenge(s);
    } else {
      s.out += "Sorry, command '" + word + "' is not known here\r\n" + Prompt(s);
    }
  }

  // "dx FREQ CALL comment" (or "dx CALL FREQ ...") comes back to every session as a spot.
  void Spot(Session& s, const std::string& args) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Cuts off at most two words, so the comment keeps its inner blanks as typed.
    while (i < args.size() && words.size() < 2) {
      while (i < args.size() && args[i] == ' ') ++i;
      std::size_t j = i;
      while (j < args.size() && args[j] != ' ') ++j;
      if (j > i) words.push_back(args.substr(i, j - i));
      i = j;
    }
    while (i < args.size() && args[i] == ' ') ++i;
    const std::string comment = args.substr(std::min(i, args.size()));
    if (words.size() < 2) {
      s.out += "usage: dx FREQUENCY CALLSIGN [comment]\r\n" + Prompt(s);
      return;
    }
    char* end = nullptr;
    double kHz = std::strtod(words[0].c_str(), &end);
    std::string dx = words[1];
    // The whole word must be a number. In "9A1AA 14025" strtod reads the 9 but stops at the A, so
    // the first word is taken as the call and the second as the frequency.
    if (end == words[0].c_str() || *end != '\0') {
      kHz = std::strtod(words[1].c_str(), &end);
      dx = words[0];
      if (end == words[1].c_str() || *end != '\0') {
        s.out += "usage: dx FREQUENCY CALLSIGN [comment]\r\n" + Prompt(s);
        return;
      }
    }
    for (auto& other : sessions_) {
      // Sessions before their login have no generator to format the line. The sender is not left
      // out and gets the spot back as well.
      if (!other->loggedIn || other->closing || other->silent) continue;
      // The layout "both" counts as full here. The full line takes 6 characters of the sender's
      // call, the compact one 9, so DL1ABC-7 appears as DL1ABC in the full layout.
      const bool full = options_.generator.layout != SpotLayout::Compact;
      other->out += other->traffic->SpotLine(full, s.call.substr(0, full ? 6 : 9), kHz, Upper(dx), comment) + "\a\a\r\n";
    }
    s.out += Prompt(s);
  }

  // Numbered positions of the password; the answer is those characters in that order.
  void Challenge(Session& s) {
    // Positions count from 1 and stop at 99, which keeps each number to two digits at most.
    std::uniform_int_distribution<int> position(1, static_cast<int>(std::min<std::size_t>(options_.password.size(), 99)));
    std::string numbers;
    s.challengeAnswer.clear();
    for (int k = 0; k < kChallengeCount; ++k) {
      const int p = position(rng_);
      if (k > 0) numbers.push_back(' ');
      numbers.append(std::to_string(p));
      // Positions can repeat. With the password ABCDE the numbers 2 5 2 1 3 expect BEBAC.
      s.challengeAnswer.push_back(options_.password[static_cast<std::size_t>(p - 1)]);
    }
    s.out += s.call + " de " + options_.generator.nodeCall + " " + s.traffic->DateText(false) + " " +
             s.traffic->TimeText() + " > " + numbers + "\r\n";
  }

  // Builds lines across reads: text after the last line feed waits in s.in for the next call, and
  // one read may hold several lines.
  void Input(Session& s, const char* data, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) {
      const char c = data[k];
      if (c == '\n') {
        std::string line = s.in;
        s.in.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested for each line, so that commands following a "bye" in the same read are dropped.
        if (s.closing || s.silent) continue;
        if (!s.loggedIn) Login(s, line);
        else Command(s, line);
      } else if (s.in.size() < kInputLineMax) {
        s.in.push_back(c);  // like DXSpider, a bare CR does not end a line
      }
    }
  }

  void Close(Session& s) {
    ::close(s.fd);
    s.fd = -1;
  }

  // One round of socket work. Entry 0 is the listener and entry k + 1 belongs to session k, so
  // sessions_ must not lose or reorder elements until the loop below is done.
  void PollOnce() {
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    for (auto& s : sessions_) {
      short events = POLLIN;
      // Asked for only while output waits: an idle socket is nearly always writable and would make
      // poll return at once, round after round.
      if (!s->out.empty()) events |= POLLOUT;
      fds.push_back({s->fd, events, 0});
    }
    bool busy = false;
    for (auto& s : sessions_) {
      // Such a session can produce more right away, so poll must not sleep. One at the high-water
      // mark does not count, since it has to wait for its peer to read.
      if (s->loggedIn && !s->closing && !s->silent && s->out.size() < kOutputHighWater &&
          (s->burstLeft > 0 || std::isinf(options_.rate))) {
        busy = true;
      }
    }
    const int ready = ::poll(fds.data(), fds.size(), busy ? 0 : kPollMs);
    // Covers the timeout and an interrupting signal; after a stop signal Run then finds the flag
    // set.
    if (ready <= 0) return;
    if ((fds[0].revents & POLLIN) != 0) Accept();
    // Accept may just have appended a session that has no poll entry; the bound on fds leaves it
    // to the next round.
    for (std::size_t k = 0; k + 1 < fds.size() && k < sessions_.size(); ++k) {
      Session& s = *sessions_[k];
      const short revents = fds[k + 1].revents;
      if ((revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t got = ::recv(s.fd, buffer, sizeof buffer, 0);
        // 0 means that the peer has closed its side; EAGAIN and EINTR only mean that there is
        // nothing to read now.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
          Close(s);
          continue;
        }
        if (got > 0) Input(s, buffer, static_cast<std::size_t>(got));
      }
      if ((revents & (POLLOUT | POLLERR | POLLHUP)) != 0 && !s.out.empty()) {
        const ssize_t put = ::send(s.fd, s.out.data(), s.out.size(), MSG_NOSIGNAL);
        // The kernel may take only a part; the rest stays in front and goes out at the next
        // POLLOUT.
        if (put > 0) s.out.erase(0, static_cast<std::size_t>(put));
        else if (put < 0 && errno != EAGAIN && errno != EINTR) {
          Close(s);
          continue;
        }
      }
      // Closing waits for empty output, so the last text of a session is handed over before the
      // connection ends.
      if (s.closing && s.out.empty()) Close(s);
    }
  }

  Options options_;
  std::mt19937_64 rng_;
  int listenFd_ = -1;
  std::vector<std::unique_ptr<Session>> sessions_;
  // Entries stay after their sessions end, which lets a returning call go on where its traffic
  // stopped.
  std::map<std::string, std::shared_ptr<TrafficGenerator>> traffic_;
  bool silencedOne_ = false;
};

}  // namespace
}  // namespace korval::clustersim

int main(int argc, char** argv) {
  using namespace korval::clustersim;
  Options options = ParseOptions(argc, argv);
  // Prints and leaves before any socket or signal set-up. The generator is built as in Login, from
  // the same options and the upper-cased call.
  if (options.dump > 0) {
    TrafficGenerator traffic(options.generator, Upper(options.call));
    for (long i = 0; i < options.dump; ++i) std::fputs(traffic.NextLine().c_str(), stdout);
    return 0;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // send already suppresses the signal for sockets; this keeps a closed stdout or stderr pipe from
  // ending the node.
  signal(SIGPIPE, SIG_IGN);
  Node node(std::move(options));
  return node.Run();
}
