#pragma once
// Waiting without burning CPU: epoll on the terminal input, a self-pipe and the watch's descriptor,
// which stay registered from one wait to the next (a wait then costs the kernel one look at the
// descriptor that woke it, not a registration and two looks at each). Wake() writes to the
// pipe, so reader threads and signal handlers can end a wait; the console's own deadlines (an
// unfinished escape sequence, the next mouse auto-repeat) shorten it. While a wake-up byte waits
// in the pipe unread, further Wakes write nothing: a network thread handing over a burst piece by
// piece to a busy main loop costs one write per wait, not one per piece.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/platform.h"

namespace korval {

// What the event wait needs to know of the terminal input.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual int InputFd() const = 0;  // -1 while there is none to watch
  virtual bool HasBufferedInput() const = 0;
  virtual std::optional<uint64_t> NextInputDeadlineMs() const = 0;  // monotonic ms
  // The wait just ended with the input found empty: the next look at it may skip its poll (a
  // key that comes meanwhile is found by the look after, or ends the next wait at once).
  virtual void InputFoundEmpty() {}
};

class PosixEventWait : public EventWait {
 public:
  explicit PosixEventWait(Clock& clock);
  ~PosixEventWait() override;
  PosixEventWait(const PosixEventWait&) = delete;
  PosixEventWait& operator=(const PosixEventWait&) = delete;

  void SetInputSource(InputSource* source);
  void WaitForActivity(int timeoutMs) override;
  bool SetWatch(WaitWatch* watch) override;
  // Thread-safe and async-signal-safe.
  void Wake() override;

  // For the test of the wake-up handshake: runs on the waiting thread between its two steps of
  // taking a wake-up, reading the pipe empty and letting the next Wake write again.
  void SetBetweenTakeStepsForTest(std::function<void()> hook) { betweenTakeSteps_ = std::move(hook); }

 private:
  // A descriptor kept in the epoll set between waits, under its tag.
  struct Registered {
    int fd = -1;
    uint32_t events = 0;
    uint64_t identity = 0;
    bool watchable = true;  // false: epoll can't watch it (a regular file), which is always ready
  };
  bool Keep(Registered& slot, uint32_t tag, int fd, uint32_t events, uint64_t identity);
  void DrainPipe();
  void TakeWakeUp();

  Clock& clock_;
  InputSource* source_ = nullptr;
  WaitWatch* watch_ = nullptr;
  int readFd_ = -1;
  int writeFd_ = -1;
  int epollFd_ = -1;
  Registered input_;
  Registered watched_;
  // A wake-up byte is in the pipe, or about to be, and the waiter has not taken it: see TakeWakeUp.
  std::atomic<bool> wakePending_{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "Wake runs in signal handlers");
  std::function<void()> betweenTakeSteps_;
};

}  // namespace korval
