#include "posix/posix_event_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "posix/process_signals.h"

namespace korval {

PosixEventWait::PosixEventWait(Clock& clock) : clock_(clock) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the wake-up pipe");
  readFd_ = fds[0];
  writeFd_ = fds[1];
  process_signals::SetWakeFd(writeFd_);
}

PosixEventWait::~PosixEventWait() {
  process_signals::SetWakeFd(-1);
  close(readFd_);
  close(writeFd_);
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

  pollfd fds[3] = {{readFd_, POLLIN, 0}, {-1, POLLIN, 0}, {-1, 0, 0}};
  const bool input = source_ != nullptr && source_->InputFd() >= 0;
  if (input) fds[1].fd = source_->InputFd();
  WaitWatch* const watch = watch_;
  short watchEvents = 0;
  if (watch != nullptr) fds[2].fd = watch->WatchBegins(watchEvents);
  fds[2].events = watchEvents;
  // poll passes over negative descriptors: the input's slot stays even when there is none.
  const nfds_t count = fds[2].fd >= 0 ? 3 : input ? 2 : 1;
  const int ready = poll(fds, count, timeout);
  if (watch != nullptr) watch->WatchEnds(ready > 0 && fds[2].fd >= 0 ? fds[2].revents : 0);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeWakeUp();
  if (ready >= 0 && input && fds[1].revents == 0) source_->InputFoundEmpty();
  // EINTR: a signal arrived; its handler also wrote to the pipe, and the caller looks again.
}

}  // namespace korval
