#pragma once
// The TNC on port 5, built in: its radio is the network. It speaks telnet to a DX cluster node,
// turns the node's line ends into the CR of packet text, takes ESC command lines for itself,
// reports what happens as "*** " lines in the received stream and reconnects after a drop.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "posix/link/byte_queue.h"
#include "platform/platform.h"
#include "tnc/receive_ring.h"
#include "tnc/tnc_command.h"
#include "tnc/tnc_device.h"

namespace korval {

struct NetworkTncOptions {
  int firstReconnectMs = 5000;    // pause before the first reconnect; doubles after each try
  int maxReconnectMs = 60000;     // back to the first pause after every successful login
  int connectTimeoutMs = 15000;
  int closeFlushMs = 2000;        // at close, how long queued text may take to leave
  // A session that looks alive but is not: after this much silence one line end goes to the
  // node (which answers with its prompt); no answer within keepAliveAnswerMs and the link
  // counts as lost.
  int keepAliveSilenceMs = 10 * 60 * 1000;
  int keepAliveAnswerMs = 60 * 1000;
  // The clock of the timers above (connect time-out, reconnect pause, keep-alive, the flush at
  // ESC D and at close); nullptr is the steady clock. A test's virtual clock also wants a short
  // pollSliceMs, the longest the network thread sleeps before it looks at the clock again.
  Clock* clock = nullptr;
  int pollSliceMs = 60000;
  // For the test of the room handshake: runs on the network thread when a push has left bytes
  // for want of room, before it asks to be woken and pushes again; it is told how many bytes
  // wait for the main loop, in the queue and held back.
  std::function<void(std::size_t waiting)> beforeRoomWanted;
  // Where the event wait serves a watch, the main loop reads the node itself in its waits, so a
  // line costs one thread's wake-up instead of two. Once the main loop has been away from its
  // wait this long (a tone, a shell, a long search; at least half of it where the main loop came
  // back to its wait shortly before), the network thread reads ahead again.
  int mainBusyReadAheadMs = 100;
  // For tests: runs on the network thread each time its wait ends.
  std::function<void()> onNetworkWake;
};

// Bytes the program may have waiting for the network before the TNC reports busy.
constexpr std::size_t kSendQueueMax = 64 * 1024;

class NetworkTnc : public TncDevice, private WaitWatch {
 public:
  // defaultNode: "host:port" of KORVAL_TFX, which stands in for the station's NODE list (for
  // trials); empty: the station's nodes. Without either, and without a node in TNC.INI, the TNC
  // is not resident.
  NetworkTnc(std::string defaultNode, EventWait& events, NetworkTncOptions options = {});
  ~NetworkTnc() override;
  NetworkTnc(const NetworkTnc&) = delete;
  NetworkTnc& operator=(const NetworkTnc&) = delete;

  void UseStation(const TncStation& station) override { station_ = station; }
  bool Present() override;
  bool Open(const LineSettings& settings) override;
  void Close() override;
  uint16_t BytesWaiting() override;
  uint8_t ReadByte() override;
  std::size_t ReadBytes(uint8_t* out, std::size_t max) override;
  bool SendByte(uint8_t byte) override;
  bool LinkDown() override { return !linkUp_; }

  struct Io;  // the network thread's state, in the .cpp

 private:
  // Where the main loop stands towards reading the node (see NetworkTncOptions::mainBusyReadAheadMs):
  // NotWatching, the network thread reads; Watching, the main loop waits with the socket in its
  // poll; Busy, it left that wait and comes back soon, or the busy timer runs out.
  enum class MainPhase : uint8_t { NotWatching, Watching, Busy };
  int WatchBegins(short& events, uint64_t& identity) override;
  void WatchEnds(short revents) override;
  void SetBusyTimer(int ms);
  void ReadWhenWanted();

  struct OutItem {
    bool command = false;
    bool endsLine = false;
    std::string bytes;  // a command: the text after ESC; data: the bytes, line ends as CR LF
  };

  void QueueLocked(OutItem item);
  // The network thread waits for room in incoming_: wake it once there is enough.
  void GiveRoom();
  void WakeIo();
  void IoMain();

  std::string defaultNode_;
  TncStation station_;
  EventWait& events_;
  NetworkTncOptions options_;

  ReceiveRing ring_;             // the main loop's side only
  ByteQueue incoming_;           // network thread -> main loop, the "driver's" buffer
  // Set by the network thread when incoming_ was full and it holds more; the main loop clears it
  // and wakes the thread once it has made room. The handshake's memory order is told at
  // Io::FlushHeld.
  std::atomic<bool> ioWantsRoom_{false};
  std::atomic<bool> linkUp_{false};

  std::mutex sendMutex_;         // the program's side of sending
  std::string pendingLine_;
  bool pendingIsCommand_ = false;
  bool atLineStart_ = true;
  bool lastSentCr_ = false;
  std::deque<OutItem> queue_;
  std::size_t queuedBytes_ = 0;

  // The network thread's state, whichever thread reads the socket: the network thread holds the
  // mutex except while it sleeps in poll; the main loop takes it in its waits, waiting for it no
  // longer than kMainLockWait (the network thread may be resolving a name or flushing at a close).
  std::timed_mutex ioMutex_;
  Io* ioState_ = nullptr;
  bool mainReads_ = false;  // the event wait serves our watch
  std::atomic<MainPhase> mainPhase_{MainPhase::NotWatching};
  std::atomic<bool> busyExpired_{false};
  int busyTimerFd_ = -1;
  bool busyTimerArmed_ = false;  // the main loop's side only
  uint64_t busyDeadlineMs_ = 0;  // the main loop's side only: when the armed timer runs out
  int watchedFd_ = -1;           // the main loop's side only
  uint64_t waitBeganMs_ = 0;     // the main loop's side only: when its last wait began
  bool shortWaits_ = false;      // the main loop's side only: its last wait was short
  bool nodeHasMore_ = false;     // the main loop's last read took a whole chunk; its side only

  int wakeFd_ = -1;
  std::atomic<bool> closing_{false};
  bool open_ = false;
  std::thread io_;

};

}  // namespace korval
