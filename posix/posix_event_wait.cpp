#include "posix/posix_event_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "posix/process_signals.h"

namespace korval {
namespace {
// What an epoll event is, told by its data.
enum Tag : uint32_t { kPipeTag, kInputTag, kWatchTag };
}  // namespace

PosixEventWait::PosixEventWait(Clock& clock) : clock_(clock) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the wake-up pipe");
  readFd_ = fds[0];
  writeFd_ = fds[1];
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event pipe{};
  pipe.events = EPOLLIN;
  pipe.data.u32 = kPipeTag;
  if (epollFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, readFd_, &pipe) != 0) {
    if (epollFd_ >= 0) close(epollFd_);
    close(readFd_);
    close(writeFd_);
    throw std::runtime_error("cannot create the event wait's epoll set");
  }
  process_signals::SetWakeFd(writeFd_);
}

PosixEventWait::~PosixEventWait() {
  process_signals::SetWakeFd(-1);
  close(epollFd_);
  close(readFd_);
  close(writeFd_);
}

// A new watch numbers its descriptors afresh.
bool PosixEventWait::SetWatch(WaitWatch* watch) {
  Keep(watched_, kWatchTag, -1, 0, 0);
  watch_ = watch;
  return true;
}

void PosixEventWait::SetInputSource(InputSource* source) {
  Keep(input_, kInputTag, -1, 0, 0);
  source_ = source;
}

// Keeps `slot` registered as `fd` watched for `events` (fd -1: nothing). A descriptor closed since
// it was registered has left the set by itself; one that epoll can't watch is always ready, as
// poll() finds it: false.
bool PosixEventWait::Keep(Registered& slot, uint32_t tag, int fd, uint32_t events, uint64_t identity) {
  if (slot.fd == fd && slot.events == events && slot.identity == identity) return slot.watchable;
  if (slot.fd >= 0 && slot.watchable) epoll_ctl(epollFd_, EPOLL_CTL_DEL, slot.fd, nullptr);
  slot = Registered{fd, events, identity, true};
  if (fd < 0) return true;
  epoll_event event{};
  event.events = events;
  event.data.u32 = tag;
  if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0) return true;
  if (errno == EEXIST && epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &event) == 0) return true;
  slot.watchable = false;
  return false;
}

void PosixEventWait::Wake() {
  // Whatever the waker published before this is seen by the waiter's look after its wait: either
  // its byte ends the wait, or the pending one does and TakeWakeUp's exchange reads ours.
  if (wakePending_.exchange(true, std::memory_order_acq_rel)) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(writeFd_, &byte, 1);  // a full pipe already wakes
}

// The pipe is read empty first, and only then may the next Wake write again. The other order
// would lose a wake-up: a Wake between the two would write a byte that the read then swallows,
// leaving the flag set over an empty pipe, and every later Wake would write nothing while the
// waiter sleeps. In this order a Wake between the two writes nothing, and what it published is
// seen by the caller's look after this wait (the exchange below reads its store).
void PosixEventWait::TakeWakeUp() {
  DrainPipe();
  if (betweenTakeSteps_) betweenTakeSteps_();
  wakePending_.exchange(false, std::memory_order_acq_rel);
}

void PosixEventWait::DrainPipe() {
  // A read that does not fill the buffer has emptied the pipe: no second read to learn that.
  char buffer[64];
  while (read(readFd_, buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {
  }
}

void PosixEventWait::WaitForActivity(int timeoutMs) {
  if (source_ != nullptr && source_->HasBufferedInput()) return;

  int timeout = timeoutMs < 0 ? -1 : timeoutMs;
  if (source_ != nullptr) {
    if (const auto deadline = source_->NextInputDeadlineMs()) {
      const uint64_t now = clock_.MonotonicMs();
      const int untilDeadline = *deadline <= now ? 0 : static_cast<int>(std::min<uint64_t>(*deadline - now, INT32_MAX));
      timeout = timeout < 0 ? untilDeadline : std::min(timeout, untilDeadline);
    }
  }

  const int inputFd = source_ != nullptr ? source_->InputFd() : -1;
  const bool input = inputFd >= 0;
  short inputReady = Keep(input_, kInputTag, inputFd, input ? uint32_t{EPOLLIN} : 0U, 0) ? 0 : POLLIN;
  WaitWatch* const watch = watch_;
  short watchEvents = 0;
  uint64_t identity = 0;
  const int watchFd = watch != nullptr ? watch->WatchBegins(watchEvents, identity) : -1;
  // poll's event bits are epoll's on Linux.
  short watchReady = Keep(watched_, kWatchTag, watchFd, static_cast<uint16_t>(watchEvents), identity) ? 0 : watchEvents;
  if (inputReady != 0 || watchReady != 0) timeout = 0;

  epoll_event events[3];
  const int ready = epoll_wait(epollFd_, events, 3, timeout);
  bool wakeUp = false;
  for (int i = 0; i < ready; ++i) {
    const auto revents = static_cast<short>(events[i].events);
    if (events[i].data.u32 == kPipeTag) wakeUp = (revents & POLLIN) != 0;
    if (events[i].data.u32 == kInputTag) inputReady = revents;
    if (events[i].data.u32 == kWatchTag) watchReady = revents;
  }
  if (watch != nullptr) watch->WatchEnds(watchFd >= 0 ? watchReady : 0);
  if (wakeUp) TakeWakeUp();
  if (ready >= 0 && input && inputReady == 0) source_->InputFoundEmpty();
  // EINTR: a signal arrived; its handler also wrote to the pipe, and the caller looks again.
}

}  // namespace korval
