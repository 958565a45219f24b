#pragma once
// Waiting without burning CPU: poll() on the terminal input and a self-pipe. Wake() writes to the
// pipe, so reader threads and signal handlers can end a wait; the console's own deadlines (an
// unfinished escape sequence, the next mouse auto-repeat) shorten it.
#include <cstdint>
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
};

class PosixEventWait : public EventWait {
 public:
  explicit PosixEventWait(Clock& clock);
  ~PosixEventWait() override;
  PosixEventWait(const PosixEventWait&) = delete;
  PosixEventWait& operator=(const PosixEventWait&) = delete;

  void SetInputSource(const InputSource* source) { source_ = source; }
  void WaitForActivity(int timeoutMs) override;
  // Thread-safe and async-signal-safe.
  void Wake() override;

 private:
  void DrainPipe();

  Clock& clock_;
  const InputSource* source_ = nullptr;
  int readFd_ = -1;
  int writeFd_ = -1;
};

}  // namespace korval
