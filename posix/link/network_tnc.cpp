#include "posix/link/network_tnc.h"

#include <fcntl.h>
#include <libtelnet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/word_scan.h"
#include "posix/link/telnet_data_state.h"
#include "tnc/byte_store.h"

namespace korval {

namespace {

using Steady = std::chrono::steady_clock;

constexpr std::size_t kIncomingCapacity = 64 * 1024;
constexpr std::size_t kReadChunk = 16 * 1024;
// What the network thread reads ahead of the main loop, so that it still answers the node's
// negotiation while a question or a tone holds the program; past it the rest waits in TCP.
constexpr std::size_t kReadAheadMax = 1024 * 1024;
// Wake the network thread again once the main loop has emptied this much.
constexpr std::size_t kResumeRoom = kIncomingCapacity / 4;
// Bytes of telnet output (our text, our answers to negotiation) that may wait for the socket;
// past this we stop taking text from the queue and stop reading, so that a peer that floods
// us with negotiation cannot make us buffer our answers without end.
constexpr std::size_t kSocketOutMax = 64 * 1024;
// A line the program sends without a CR goes out in pieces of this size.
constexpr std::size_t kPendingLineMax = 4096;
constexpr int kMsPerSecond = 1000;
// After a failing poll, the pause before the next one (a failure that persists must not spin).
constexpr auto kPollErrorPause = std::chrono::milliseconds(200);
// TCP keep-alive: the kernel's own probes, a second watch beside the keep-alive line.
constexpr int kTcpKeepIdleS = 600, kTcpKeepIntervalS = 60, kTcpKeepProbes = 3;
// How long text sent before ESC D may take to leave.
constexpr uint64_t kDisconnectFlushMs = 1000;
// How long the main loop's wait waits for the network thread to let go of its state. It lets go
// within microseconds after handing bytes over; a main loop that gave up then would leave the
// next line to the network thread, and both would be woken for it.
constexpr auto kMainLockWait = std::chrono::microseconds(500);

// Monotonic milliseconds as of the system's last tick (a few milliseconds behind at most).
uint64_t CoarseMs(Clock* clock) {
  if (clock != nullptr) return clock->MonotonicCoarseMs();
  timespec now{};
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Mostly free: the timed wait (a look at the clock and a timed lock) only when it is not.
std::unique_lock<std::timed_mutex> LockForMainLoop(std::timed_mutex& mutex) {
  std::unique_lock lock(mutex, std::try_to_lock);
  if (!lock.owns_lock()) lock.try_lock_for(kMainLockWait);
  return lock;
}

// We use no telnet option: libtelnet refuses every one the node offers or asks for.
const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};

}  // namespace

// Everything the network thread owns. The socket and the telnet state are touched only under the
// TNC's ioMutex_: by the network thread, or by the main loop reading the node in its wait.
struct NetworkTnc::Io {
  // Answering: the TCP connect is made, the node has not said a word yet. A frozen node's kernel
  // still accepts connects: the link is up only once the node itself speaks.
  enum class State { Idle, Connecting, Answering, Connected, Waiting };

  NetworkTnc& tnc;
  State state = State::Idle;
  bool wantConnection = false;         // false once the user said ESC D
  std::optional<NodeAddress> target;
  // The nodes tried in turn after a failed connect or a drop; `target` is one of them unless
  // ESC C named another.
  std::vector<NodeAddress> nodes;
  std::size_t nodeIndex = 0;
  bool targetOnList = false;
  std::string callsign;
  int sock = -1;
  uint64_t socketsOpened = 0;  // tells a new socket from an old one of the same number
  telnet_t* telnet = nullptr;
  TelnetDataState telnetState;         // lets the plain reads pass libtelnet by
  addrinfo* addresses = nullptr;
  addrinfo* nextAddress = nullptr;
  std::string lastError;
  uint64_t deadlineMs = 0;             // connect time-out, answer wait, or the end of a reconnect pause
  int nextPauseMs = 0;
  bool sentOnThisConnection = false;
  bool loginSent = false;
  bool loginConfirmed = false;         // the node answered after the login
  uint64_t lastArrivalMs = 0;
  uint64_t keepAliveSentMs = 0;        // 0: no keep-alive line waits for its answer
  bool pollFailing = false;
  std::string socketOut;
  ByteStore held;                      // received and translated, not yet in `incoming`
  bool queuedSinceFlush = false;       // bytes went straight into `incoming`: the main loop is told
  bool previousCr = false;             // for CR LF -> CR
  bool deliveredCr = true;             // the last byte handed over ended a line

  explicit Io(NetworkTnc& owner)
      : tnc(owner), nodes(owner.station_.nodes), callsign(owner.station_.loginCall),
        nextPauseMs(owner.options_.firstReconnectMs) {}

  uint64_t NowMs() const {
    if (tnc.options_.clock != nullptr) return tnc.options_.clock->MonotonicMs();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count());
  }
  // The silence after the last arrival is counted in seconds: the clock of the last tick serves,
  // at a seventh of the cost of a read of the clock for every chunk received.
  uint64_t CoarseNowMs() const { return CoarseMs(tnc.options_.clock); }
  ~Io() {
    DropSocket();
    FreeAddresses();
  }

  // --- the received stream --------------------------------------------------------------
  void Deliver(uint8_t byte) { Deliver(std::span<const uint8_t>(&byte, 1)); }

  // A run of bytes that needs no translation goes over as one piece: straight into the main
  // loop's queue while nothing waits before it, else behind what is held.
  void Deliver(std::span<const uint8_t> run) {
    if (run.empty()) return;
    deliveredCr = run.back() == kCr;
    if (held.Empty()) {
      const std::size_t put = tnc.incoming_.Push(run.data(), run.size());
      queuedSinceFlush = queuedSinceFlush || put > 0;
      run = run.subspan(put);
    }
    if (!run.empty()) held.Push(run);
  }

  void Status(const std::string& text) {
    if (!deliveredCr) Deliver(kCr);
    for (char c : text) Deliver(static_cast<uint8_t>(c));
    Deliver(kCr);
  }

  static bool NeedsTranslation(uint8_t byte) { return byte == kCr || byte == kLf || byte == kNul; }

  // The node's line ends become the CR of packet text: CR LF, CR NUL, a lone CR and a lone LF each
  // end a line with one CR. Text up to a CR goes over as one piece with it.
  void Received(const char* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    std::size_t i = 0;
    while (i < size) {
      // CR, LF and NUL are below 0Eh: a run of bytes above it needs no look at each byte.
      std::size_t runEnd = i + word_scan::RunAtOrAbove(bytes + i, size - i, kCr + 1);
      while (runEnd < size && !NeedsTranslation(bytes[runEnd])) {
        ++runEnd;
        runEnd += word_scan::RunAtOrAbove(bytes + runEnd, size - runEnd, kCr + 1);
      }
      const bool lineEnd = runEnd < size && bytes[runEnd] == kCr;
      if (lineEnd) ++runEnd;
      if (runEnd > i) {
        Deliver(std::span<const uint8_t>(bytes + i, runEnd - i));
        previousCr = lineEnd;
        i = runEnd;
        continue;
      }
      const uint8_t byte = bytes[i++];
      const bool afterCr = previousCr;
      previousCr = false;
      if (byte == kLf) {
        if (!afterCr) Deliver(kCr);  // a lone LF ends a line too
      } else if (!afterCr) {  // telnet's CR NUL is a plain CR
        Deliver(byte);
      }
    }
  }

  // wakeMainLoop false: the main loop itself read them, in its wait.
  void PushHeld(bool wakeMainLoop = true) {
    std::size_t moved = 0;
    while (!held.Empty()) {
      const std::span<const uint8_t> front = held.Front();
      const std::size_t put = tnc.incoming_.Push(front.data(), front.size());
      held.Consume(put);
      moved += put;
      if (put < front.size()) break;
    }
    const bool queued = std::exchange(queuedSinceFlush, false);
    if ((moved > 0 || queued) && wakeMainLoop) tnc.events_.Wake();
  }

  // Hands what was read to the main loop as far as its buffer has room; asks to be woken when
  // it has made more.
  //
  // The room handshake, a store-then-load on each side:
  //   this thread:    store ioWantsRoom_ = true;  then read the queue's head (the second push)
  //   the main loop:  store the queue's head (Pop); then read ioWantsRoom_ (GiveRoom)
  // Both stores are seq_cst, and the fence below puts the second push's read of the head after
  // the flag in the same single order, so at least one side sees the other's store: either the
  // second push finds the room the main loop made, or the main loop sees the flag and wakes us.
  // Acquire/release alone would let both reads see the old values, and we would sleep on bytes
  // the main loop is waiting for.
  void FlushHeld(bool wakeMainLoop = true) {
    PushHeld(wakeMainLoop);
    if (held.Empty()) {
      tnc.ioWantsRoom_.store(false);
      return;
    }
    if (tnc.options_.beforeRoomWanted) tnc.options_.beforeRoomWanted(tnc.incoming_.Size() + held.Size());
    tnc.ioWantsRoom_.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    PushHeld(wakeMainLoop);  // room made before the main loop could see the flag
    if (held.Empty()) tnc.ioWantsRoom_.store(false);
  }

  // --- telnet -----------------------------------------------------------------------------
  static void OnTelnet(telnet_t*, telnet_event_t* event, void* user) {
    auto* io = static_cast<Io*>(user);
    switch (event->type) {
      case TELNET_EV_DATA:
        io->Received(event->data.buffer, event->data.size);
        break;
      case TELNET_EV_SEND:
        io->socketOut.append(event->data.buffer, event->data.size);
        break;
      case TELNET_EV_ERROR:
        io->lastError = event->error.msg != nullptr ? event->error.msg : "telnet error";
        break;
      default:
        break;  // negotiation is answered by libtelnet itself; nothing of it reaches the stream
    }
  }

  void SendText(const std::string& bytes) {
    telnet_send(telnet, bytes.data(), bytes.size());  // doubles 0xFF
    sentOnThisConnection = true;
  }

  void SendLogin() {
    if (callsign.empty()) return;
    SendText(callsign + "\r\n");
    loginSent = true;
  }

  // --- connection -------------------------------------------------------------------------
  void DropSocket() {
    if (telnet != nullptr) telnet_free(telnet);
    telnet = nullptr;
    if (sock >= 0) ::close(sock);
    sock = -1;
    socketOut.clear();
    tnc.linkUp_.store(false);
  }

  void FreeAddresses() {
    if (addresses != nullptr) freeaddrinfo(addresses);
    addresses = nextAddress = nullptr;
  }

  void StartConnect() {
    DropSocket();
    FreeAddresses();
    state = State::Connecting;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const int rc = getaddrinfo(target->host.c_str(), target->port.c_str(), &hints, &addresses);
    if (rc != 0) {
      addresses = nullptr;
      ConnectFailed(gai_strerror(rc));
      return;
    }
    nextAddress = addresses;
    lastError = "no address";
    TryNextAddress();
  }

  void TryNextAddress() {
    DropSocket();
    while (nextAddress != nullptr) {
      addrinfo* a = nextAddress;
      nextAddress = a->ai_next;
      sock = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      ++socketsOpened;
      if (sock < 0) {
        lastError = std::strerror(errno);
        continue;
      }
      if (::connect(sock, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) {
        deadlineMs = NowMs() + static_cast<uint64_t>(tnc.options_.connectTimeoutMs);
        return;
      }
      lastError = std::strerror(errno);
      DropSocket();
    }
    ConnectFailed(lastError);
  }

  void TurnOnTcpKeepAlive() {
    // Best effort: the keep-alive line watches the session whatever the kernel allows here.
    const int on = 1, idle = kTcpKeepIdleS, interval = kTcpKeepIntervalS, probes = kTcpKeepProbes;
    ::setsockopt(sock, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(sock, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(sock, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(sock, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  }

  void ConnectCompleted() {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
      lastError = std::strerror(error);
      TryNextAddress();
      return;
    }
    telnet = telnet_init(kNoOptions, &Io::OnTelnet, 0, this);
    telnetState.Reset();
    if (telnet == nullptr) {
      ConnectFailed("telnet_init failed");
      return;
    }
    FreeAddresses();
    TurnOnTcpKeepAlive();
    // The node has as long to say its first word as to answer a keep-alive line.
    state = State::Answering;
    deadlineMs = NowMs() + static_cast<uint64_t>(tnc.options_.keepAliveAnswerMs);
    previousCr = false;
    sentOnThisConnection = false;
    loginSent = false;
    loginConfirmed = false;
    lastError.clear();
    // The login waits in the node's socket for its prompt, as it always did.
    SendLogin();
  }

  // The node's first byte after the connect: now the link is up.
  void NodeSpoke() {
    state = State::Connected;
    tnc.linkUp_.store(true);
    lastArrivalMs = NowMs();
    keepAliveSentMs = 0;
    Status("*** CONNECTED to " + target->Text());
  }

  void ConnectFailed(const std::string& reason) {
    DropSocket();
    FreeAddresses();
    Status("*** connect to " + target->Text() + " failed: " + reason);
    ScheduleReconnect();
  }

  void ScheduleReconnect() {
    if (!wantConnection) {
      state = State::Idle;
      return;
    }
    state = State::Waiting;
    if (targetOnList && nodes.size() > 1) {
      nodeIndex = (nodeIndex + 1) % nodes.size();
      target = nodes[nodeIndex];
    }
    deadlineMs = NowMs() + static_cast<uint64_t>(nextPauseMs);
    Status("*** reconnecting to " + target->Text() + " in " +
           std::to_string((nextPauseMs + kMsPerSecond - 1) / kMsPerSecond) + " s");
    nextPauseMs = std::min(nextPauseMs * 2, tnc.options_.maxReconnectMs);
  }

  // The node went away without being asked to; before its first word, the connect failed.
  void Dropped() {
    if (state == State::Answering) {
      ConnectFailed(lastError.empty() ? "closed without an answer" : lastError);
      return;
    }
    DropSocket();
    Status("*** DISCONNECTED");
    ScheduleReconnect();
  }

  // What the program sent before asking to disconnect still goes out ("bye" before ESC D).
  void FlushSocketOut() {
    const uint64_t until = NowMs() + kDisconnectFlushMs;
    for (uint64_t now = NowMs(); sock >= 0 && state == State::Connected && !socketOut.empty() && now < until;
         now = NowMs()) {
      pollfd p{sock, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(until - now)) <= 0) break;
      const ssize_t put = ::send(sock, socketOut.data(), socketOut.size(), MSG_NOSIGNAL);
      if (put <= 0 && errno != EAGAIN && errno != EINTR) break;
      if (put > 0) socketOut.erase(0, static_cast<std::size_t>(put));
    }
  }

  void Disconnect() {
    FlushSocketOut();
    DropSocket();
    FreeAddresses();
    state = State::Idle;
    Status("*** DISCONNECTED");
  }

  bool SocketOpen() const {
    return state == State::Connecting || state == State::Answering || state == State::Connected;
  }

  void Connect(const NodeAddress& address, bool onList) {
    targetOnList = onList;
    if (target && *target == address && state == State::Connected) {
      Status("*** CONNECTED to " + target->Text());
      return;
    }
    if (target && *target == address && (state == State::Connecting || state == State::Answering)) return;
    if (SocketOpen()) Disconnect();
    target = address;
    wantConnection = true;
    nextPauseMs = tnc.options_.firstReconnectMs;
    StartConnect();
  }

  // --- what the program sent --------------------------------------------------------------
  void Execute(const std::string& line) {
    const TncCommand command = ParseTncCommand(line);
    switch (command.kind) {
      case TncCommand::Kind::Empty:
        break;
      case TncCommand::Kind::Connect:
        if (command.address) Connect(*command.address, false);
        else if (!nodes.empty()) Connect(nodes[nodeIndex], true);
        else if (!tnc.defaultNode_.empty()) Status("*** bad address: " + tnc.defaultNode_);
        else Status("*** no node named: NODE=host:port in KORVAL.CFG");
        break;
      case TncCommand::Kind::BadAddress:
        Status("*** bad address: " + command.argument);
        break;
      case TncCommand::Kind::Disconnect:
        wantConnection = false;
        if (state == State::Idle) Status("*** not connected");
        else Disconnect();
        break;
      case TncCommand::Kind::SetCall:
        callsign = command.argument;
        // Connected before the callsign was known (OpenLink connects at once, TNC.INI
        // follows): the login is still the first line if nothing went out yet.
        if ((state == State::Connected || state == State::Answering) && !sentOnThisConnection) SendLogin();
        break;
      case TncCommand::Kind::Unknown:
        Status("*** unknown command");
        break;
    }
  }

  // Takes what the program queued, in order. Text waits while a connect is under way and until
  // the node has spoken.
  void ProcessQueue() {
    for (;;) {
      OutItem item;
      {
        std::lock_guard lock(tnc.sendMutex_);
        if (tnc.queue_.empty()) return;
        OutItem& head = tnc.queue_.front();
        if (!head.command) {
          if (state == State::Connecting || state == State::Answering) return;
          if (state == State::Connected && socketOut.size() >= kSocketOutMax) return;
          tnc.queuedBytes_ -= head.bytes.size();
        }
        item = std::move(head);
        tnc.queue_.pop_front();
      }
      if (item.command) {
        Execute(item.bytes);
      } else if (state == State::Connected) {
        SendText(item.bytes);
      } else if (item.endsLine) {
        Status("*** not connected");
      }
    }
  }

  bool QueueEmpty() {
    std::lock_guard lock(tnc.sendMutex_);
    return tnc.queue_.empty();
  }

  // --- the loop ---------------------------------------------------------------------------
  // The main loop is busy (a question, a notice, a tone): what is read ahead waits here, the
  // rest in the socket (TCP holds it) until the main loop has read.
  bool CanRead() const { return socketOut.size() < kSocketOutMax && held.Size() < kReadAheadMax; }

  void Arrived() {
    lastArrivalMs = CoarseNowMs();
    keepAliveSentMs = 0;
    // The node answered our login (or, without a callsign, spoke at all): the next drop starts
    // the reconnect pauses again from the shortest.
    if (!loginConfirmed && (loginSent || callsign.empty())) {
      loginConfirmed = true;
      nextPauseMs = tnc.options_.firstReconnectMs;
    }
  }

  // Reads one chunk; false when the connection is gone (already reported). `filled`: the read
  // took a whole chunk, so the node has likely sent more already.
  bool ReadSocket(bool* filled = nullptr) {
    char buffer[kReadChunk];
    const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
    if (filled != nullptr) *filled = got == static_cast<ssize_t>(sizeof buffer);
    if (got > 0) {
      if (state == State::Answering) NodeSpoke();
      Arrived();
      const std::span<const uint8_t> read(reinterpret_cast<const uint8_t*>(buffer), static_cast<std::size_t>(got));
      if (telnetState.PlainData(read)) {
        Received(buffer, read.size());
      } else {
        telnet_recv(telnet, buffer, read.size());
        telnetState.Follow(read);
      }
      if (!lastError.empty()) {
        Dropped();
        return false;
      }
      return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    Dropped();
    return false;
  }

  // The node closed while the main loop was busy: what it sent before is read first, whatever
  // the read-ahead limit (the kernel holds no more than its socket buffer), then the link is down.
  void ReadRestAndDrop() {
    while (state == State::Connected && ReadSocket()) {
      pollfd p{sock, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) break;
    }
    if (state == State::Connected) Dropped();
  }

  void WriteSocket() {
    const ssize_t put = ::send(sock, socketOut.data(), socketOut.size(), MSG_NOSIGNAL);
    if (put > 0) {
      socketOut.erase(0, static_cast<std::size_t>(put));
      return;
    }
    if (put < 0 && (errno == EAGAIN || errno == EINTR)) return;
    Dropped();
  }

  // The keep-alive of a quiet session; returns the time it next wants to look (0: none).
  uint64_t WatchSilence() {
    const uint64_t now = NowMs();
    // Bytes waiting for the main loop came from a live node: the silence starts once they are read.
    if (!held.Empty()) lastArrivalMs = now;
    if (keepAliveSentMs != 0) {
      const uint64_t giveUp = keepAliveSentMs + static_cast<uint64_t>(tnc.options_.keepAliveAnswerMs);
      if (now < giveUp) return giveUp;
      Status("*** no answer from " + target->Text());
      Dropped();
      return 0;
    }
    const uint64_t due = lastArrivalMs + static_cast<uint64_t>(tnc.options_.keepAliveSilenceMs);
    if (now < due) return due;
    telnet_send(telnet, "\r\n", 2);
    keepAliveSentMs = now;
    return now + static_cast<uint64_t>(tnc.options_.keepAliveAnswerMs);
  }

  // poll itself failed (not a signal): the link cannot be watched, so it goes down visibly and
  // comes back by the reconnect rules.
  void PollFailed(int error) {
    if (!pollFailing) Status(std::string("*** link error: ") + std::strerror(error));
    pollFailing = true;
    if (SocketOpen()) {
      DropSocket();
      FreeAddresses();
      Status("*** DISCONNECTED");
      ScheduleReconnect();
    }
  }

  // Whether this thread reads the node now. Where the main loop reads it in its waits, only while
  // it waits without the socket, or has been away from its wait for longer than the busy timer.
  bool ThisThreadReads() const {
    if (!tnc.mainReads_) return true;
    const MainPhase phase = tnc.mainPhase_.load();
    return phase == MainPhase::NotWatching || (phase == MainPhase::Busy && tnc.busyExpired_.load());
  }

  // The main loop may read the node in its wait: connected, and room for what comes.
  bool MainLoopMayRead() const { return state == State::Connected && sock >= 0 && CanRead(); }

  // One read on the main loop, in its wait or when it wants more: what came goes to it without a
  // wake-up; anything else that came of it (an answer to negotiation, a drop, a reconnect to
  // time) is ours. True when the read took a whole chunk.
  bool ReadForMainLoop() {
    bool filled = false;
    ReadSocket(&filled);
    FlushHeld(false);
    if (state != State::Connected || !socketOut.empty()) tnc.WakeIo();
    return filled && state == State::Connected;
  }

  void Run(std::unique_lock<std::timed_mutex>& lock) {
    if (!tnc.defaultNode_.empty()) {
      nodes.clear();
      if (auto address = ParseNodeAddress(tnc.defaultNode_)) nodes.push_back(*address);
      else Status("*** bad address: " + tnc.defaultNode_);
    }
    // Without a node of its own the TNC waits for the ESC C of TNC.INI.
    if (!nodes.empty()) {
      target = nodes.front();
      targetOnList = true;
      wantConnection = true;
      StartConnect();
    }
    std::optional<uint64_t> closeByMs;
    for (;;) {
      ProcessQueue();
      FlushHeld();
      if (tnc.closing_) {
        if (!closeByMs) closeByMs = NowMs() + static_cast<uint64_t>(tnc.options_.closeFlushMs);
        // Queued text (TNC.EXI's "bye") still leaves, also when a connect is under way.
        const bool flushed = state == State::Idle || state == State::Waiting || (QueueEmpty() && socketOut.empty());
        if (flushed || NowMs() >= *closeByMs) return;
      }

      uint64_t wakeAtMs = 0;
      if (state == State::Connected) {
        wakeAtMs = WatchSilence();
        // A link the watch gave up on is told now, not after the reconnect pause below.
        if (state != State::Connected) FlushHeld();
      }
      pollfd fds[3] = {{tnc.wakeFd_, POLLIN, 0}, {-1, 0, 0}, {tnc.busyTimerFd_, POLLIN, 0}};
      bool reading = false;
      if (state == State::Connecting && sock >= 0) {
        fds[1] = {sock, POLLOUT, 0};
      } else if (state == State::Answering) {
        // Nothing of this connection waits for the main loop yet: always read.
        reading = true;
        fds[1] = {sock, static_cast<short>(socketOut.empty() ? POLLIN : POLLIN | POLLOUT), 0};
      } else if (state == State::Connected) {
        reading = CanRead() && ThisThreadReads();
        // Not reading: still told when the node closes or the connection fails.
        short events = reading ? POLLIN : POLLRDHUP;
        if (!socketOut.empty()) events |= POLLOUT;
        fds[1] = {sock, events, 0};
      }
      if (state == State::Connecting || state == State::Answering || state == State::Waiting) wakeAtMs = deadlineMs;
      int timeoutMs = -1;
      if (wakeAtMs != 0) {
        const uint64_t now = NowMs();
        timeoutMs = static_cast<int>(std::min<uint64_t>(wakeAtMs > now ? wakeAtMs - now + 1 : 0,
                                                        static_cast<uint64_t>(tnc.options_.pollSliceMs)));
      }
      if (closeByMs) {
        const uint64_t now = NowMs();
        const int clipped = static_cast<int>(std::min<uint64_t>(*closeByMs > now ? *closeByMs - now + 1 : 0,
                                                                static_cast<uint64_t>(tnc.options_.pollSliceMs)));
        timeoutMs = timeoutMs < 0 ? clipped : std::min(timeoutMs, clipped);
      }

      lock.unlock();
      const int ready = ::poll(fds, tnc.busyTimerFd_ >= 0 ? 3 : 2, timeoutMs);
      const int pollError = errno;
      lock.lock();
      if (tnc.options_.onNetworkWake) tnc.options_.onNetworkWake();
      if (ready < 0) {
        if (pollError != EINTR) {
          PollFailed(pollError);
          lock.unlock();
          std::this_thread::sleep_for(kPollErrorPause);
          lock.lock();
        }
        continue;
      }
      pollFailing = false;
      if ((fds[0].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(tnc.wakeFd_, &count, sizeof count);
      }
      if ((fds[2].revents & POLLIN) != 0) {
        uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t taken = ::read(tnc.busyTimerFd_, &expirations, sizeof expirations);
        // Run out in a wait of the main loop, which left it armed: nothing to take over.
        if (tnc.mainPhase_.load() != MainPhase::Watching) tnc.busyExpired_.store(true);
      }
      if (state == State::Connecting && sock >= 0) {
        if (fds[1].revents != 0) ConnectCompleted();
        else if (NowMs() >= deadlineMs) {
          lastError = "timed out";
          TryNextAddress();
        }
      } else if (state == State::Answering) {
        const short revents = fds[1].revents;
        if ((revents & POLLOUT) != 0) WriteSocket();
        if (state != State::Answering) continue;
        if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          ReadSocket();
        } else if (NowMs() >= deadlineMs) {
          ConnectFailed("no answer");
        }
      } else if (state == State::Connected && fds[1].fd >= 0) {
        const short revents = fds[1].revents;
        if ((revents & POLLOUT) != 0) WriteSocket();
        if (state != State::Connected) continue;
        if (reading && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          // Whatever the node sent before it went away is read first.
          ReadSocket();
        } else if (!reading && (revents & POLLERR) != 0) {
          Dropped();
        } else if (!reading && (revents & (POLLRDHUP | POLLHUP)) != 0) {
          ReadRestAndDrop();
        }
      } else if (state == State::Waiting && NowMs() >= deadlineMs) {
        StartConnect();
      }
    }
  }
};

NetworkTnc::NetworkTnc(std::string defaultNode, EventWait& events, NetworkTncOptions options)
    : defaultNode_(std::move(defaultNode)), events_(events), options_(options), incoming_(kIncomingCapacity) {}

NetworkTnc::~NetworkTnc() { Close(); }

bool NetworkTnc::Present() {
  return !defaultNode_.empty() || !station_.nodes.empty() || station_.scriptNamesNode;
}

bool NetworkTnc::Open(const LineSettings&) {
  if (open_) return true;
  if (!Present()) return false;
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) return false;
  // Without the busy timer the main loop cannot hand the reading back: the network thread reads.
  busyTimerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  mainReads_ = busyTimerFd_ >= 0 && events_.SetWatch(this);
  if (!mainReads_ && busyTimerFd_ >= 0) {
    ::close(busyTimerFd_);
    busyTimerFd_ = -1;
  }
  mainPhase_ = MainPhase::NotWatching;
  busyExpired_ = false;
  busyTimerArmed_ = false;
  watchedFd_ = -1;
  ring_.Clear();
  incoming_.Clear();
  ioWantsRoom_ = false;
  pendingLine_.clear();
  pendingIsCommand_ = false;
  atLineStart_ = true;
  lastSentCr_ = false;
  queue_.clear();
  queuedBytes_ = 0;
  closing_ = false;
  io_ = std::thread([this] { IoMain(); });
  open_ = true;
  return true;
}

void NetworkTnc::IoMain() {
  std::unique_lock<std::timed_mutex> lock(ioMutex_);
  Io io(*this);
  ioState_ = &io;
  io.Run(lock);
  ioState_ = nullptr;
  lock.unlock();  // the socket closes with io, after the main loop can no longer reach it
}

void NetworkTnc::WakeIo() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = ::write(wakeFd_, &one, sizeof one);
}

void NetworkTnc::Close() {
  if (!open_) return;
  if (mainReads_) events_.SetWatch(nullptr);
  {
    std::lock_guard lock(sendMutex_);
    closing_ = true;
  }
  WakeIo();
  io_.join();
  mainReads_ = false;  // read by the network thread: only once it has ended
  ::close(wakeFd_);
  wakeFd_ = -1;
  if (busyTimerFd_ >= 0) ::close(busyTimerFd_);
  busyTimerFd_ = -1;
  open_ = false;
}

// The main loop's waits. The network thread holds the mutex for moments, unless it resolves a
// name or flushes at a close: then the main loop leaves the reading to it for this wait.
int NetworkTnc::WatchBegins(short& events, uint64_t& identity) {
  watchedFd_ = -1;
  std::unique_lock lock = LockForMainLoop(ioMutex_);
  if (!lock.owns_lock()) {
    // The network thread may have chosen its poll already, without the socket: it must look again.
    if (mainPhase_.exchange(MainPhase::NotWatching) != MainPhase::NotWatching) WakeIo();
    return -1;
  }
  if (ioState_ == nullptr || !ioState_->MainLoopMayRead()) {
    // Not connected, or no room: the network thread's own rules hold, whatever this phase was.
    mainPhase_.store(MainPhase::NotWatching);
    return -1;
  }
  busyExpired_.store(false);
  mainPhase_.store(MainPhase::Watching);
  // While the waits are short (a line every few tens of milliseconds) the timer stays armed: the
  // next line's WatchEnds sets it again before it runs out, and a disarm would cost each line a
  // second system call. Once the lines stop it runs out once in a wait, which the network thread
  // passes over.
  waitBeganMs_ = CoarseMs(options_.clock);
  if (busyTimerArmed_ && !shortWaits_) SetBusyTimer(0);
  watchedFd_ = ioState_->sock;
  events = POLLIN;
  identity = ioState_->socketsOpened;
  return watchedFd_;
}

void NetworkTnc::WatchEnds(short revents) {
  if (mainPhase_.load() != MainPhase::Watching) return;
  mainPhase_.store(MainPhase::Busy);
  const int busyMs = std::max(1, options_.mainBusyReadAheadMs);
  shortWaits_ = CoarseMs(options_.clock) - waitBeganMs_ < static_cast<uint64_t>(busyMs / 2);
  SetBusyTimer(busyMs);
  if (revents == 0) return;
  std::unique_lock lock = LockForMainLoop(ioMutex_);
  if (!lock.owns_lock()) return;  // the network thread is busy at length; the next wait looks again
  // The socket the poll watched may have been dropped (and its number reused) since.
  if (ioState_ == nullptr || ioState_->sock != watchedFd_ || !ioState_->MainLoopMayRead()) return;
  nodeHasMore_ = ioState_->ReadForMainLoop();
}

// In a burst the main loop seldom waits: it reads the node itself whenever it has taken all it
// was given and its last read took a whole chunk, and takes the reading back from the network
// thread where that reads (the busy timer ran out, or a wait left the reading to it) while the
// link is up. Either way the busy timer starts again: it runs out only when the main loop stays
// away from the node that long.
void NetworkTnc::ReadWhenWanted() {
  if (!mainReads_ || !linkUp_.load()) return;
  const MainPhase phase = mainPhase_.load();
  bool timerStarted = false;
  if (phase == MainPhase::NotWatching || (phase == MainPhase::Busy && busyExpired_.load())) {
    // What the network thread read ahead comes first; then the main loop reads.
    mainPhase_.store(MainPhase::Busy);
    busyExpired_.store(false);
    SetBusyTimer(std::max(1, options_.mainBusyReadAheadMs));
    timerStarted = true;
    nodeHasMore_ = true;
  }
  if (!nodeHasMore_ || incoming_.Size() != 0) return;
  nodeHasMore_ = false;
  // Never waits: a network thread that holds its state now is reading or answering, and the
  // next wait reads what it leaves.
  std::unique_lock lock(ioMutex_, std::try_to_lock);
  if (!lock.owns_lock() || ioState_ == nullptr || !ioState_->MainLoopMayRead()) return;
  if (!timerStarted) SetBusyTimer(std::max(1, options_.mainBusyReadAheadMs));
  nodeHasMore_ = ioState_->ReadForMainLoop();
}

// 0 disarms. A timer set to run out at least half the time from now is left as it is: the busy
// time is then between half and the whole, and a line every few tens of milliseconds costs a
// system call every few lines instead of each.
void NetworkTnc::SetBusyTimer(int ms) {
  const uint64_t now = ms > 0 ? CoarseMs(options_.clock) : 0;
  if (ms > 0 && busyTimerArmed_ && busyDeadlineMs_ >= now + static_cast<uint64_t>(ms / 2)) return;
  busyDeadlineMs_ = now + static_cast<uint64_t>(ms);
  itimerspec when{};
  when.it_value.tv_sec = ms / 1000;
  when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  ::timerfd_settime(busyTimerFd_, 0, &when, nullptr);
  busyTimerArmed_ = ms > 0;
}

uint16_t NetworkTnc::BytesWaiting() {
  if (ring_.Count() == 0) ReadWhenWanted();
  uint8_t byte = 0;
  if (!ring_.Full() && incoming_.Pop(byte)) {
    ring_.Store(byte);
    GiveRoom();
  }
  return static_cast<uint16_t>(ring_.Count());
}

uint8_t NetworkTnc::ReadByte() { return ring_.Take(); }

std::size_t NetworkTnc::ReadBytes(uint8_t* out, std::size_t max) {
  // As byte by byte: the ring's bytes first, then the driver's, and the ring left holding as many
  // as it held (the next ones from the driver's buffer), but each side moved in one go.
  if (ring_.Count() == 0) ReadWhenWanted();
  const std::size_t kept = ring_.Count();
  std::size_t n = ring_.Take(out, max);
  n += incoming_.Pop(out + n, max - n);
  if (ring_.Count() < kept) {
    std::array<uint8_t, kReceiveRingSize> refill;
    ring_.StoreInRoom(refill.data(), incoming_.Pop(refill.data(), kept - ring_.Count()));
  }
  if (n > 0) GiveRoom();
  return n;
}

// The main loop's half of the room handshake of Io::FlushHeld: the Pop before has stored the
// queue's head (seq_cst); the flag is read after it.
void NetworkTnc::GiveRoom() {
  if (ioWantsRoom_.load() && incoming_.Free() >= kResumeRoom) {
    ioWantsRoom_.store(false);
    WakeIo();
  }
}

void NetworkTnc::QueueLocked(OutItem item) {
  if (!item.command) queuedBytes_ += item.bytes.size();
  queue_.push_back(std::move(item));
}

bool NetworkTnc::SendByte(uint8_t byte) {
  if (!open_) return false;
  {
    std::lock_guard lock(sendMutex_);
    if (queuedBytes_ >= kSendQueueMax) return false;
    const bool afterCr = lastSentCr_;
    lastSentCr_ = byte == kCr;
    if (byte == kCan) {
      pendingLine_.clear();
      pendingIsCommand_ = false;
      atLineStart_ = true;
      return true;
    }
    if (byte == kLf && afterCr) return true;  // CR already went out as CR LF
    if (byte == kCr) {
      OutItem item;
      item.command = pendingIsCommand_;
      item.endsLine = true;
      item.bytes = std::move(pendingLine_);
      if (!item.command) item.bytes += "\r\n";
      pendingLine_.clear();
      pendingIsCommand_ = false;
      atLineStart_ = true;
      QueueLocked(std::move(item));
    } else if (atLineStart_ && byte == kEsc) {
      pendingIsCommand_ = true;
      atLineStart_ = false;
      return true;
    } else {
      atLineStart_ = false;
      if (pendingLine_.size() < kPendingLineMax) {
        pendingLine_.push_back(static_cast<char>(byte));
        return true;
      }
      if (pendingIsCommand_) return true;  // a command that long is not one; its tail is dropped
      OutItem piece;
      piece.bytes = std::move(pendingLine_);
      pendingLine_.assign(1, static_cast<char>(byte));
      QueueLocked(std::move(piece));
    }
  }
  WakeIo();
  return true;
}

}  // namespace korval
