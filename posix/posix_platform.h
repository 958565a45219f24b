#pragma once
// The real machine: owns every POSIX implementation and hands them out as one Platform. Built
// once in main; its destruction gives the terminal and the signal handlers back.
#include <memory>

#include "posix/alsa_speaker.h"
#include "platform/platform.h"
#include "posix/posix_clock.h"
#include "posix/posix_console.h"
#include "posix/posix_event_wait.h"
#include "posix/posix_memory.h"
#include "posix/posix_signals.h"

namespace korval {

class PosixPlatform {
 public:
  // Reads KORVAL_SOUND and KORVAL_MEMORY from the environment.
  PosixPlatform();
  ~PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Platform platform() { return Platform{console_, clock_, speaker_, memory_, signals_, events_}; }
  PosixConsole& console() { return console_; }

 private:
  PosixClock clock_;
  PosixEventWait events_;
  PosixSignals signals_;
  PosixConsole console_;
  AlsaSpeaker speaker_;
  PosixMemory memory_;
};

std::unique_ptr<PosixPlatform> MakePosixPlatform();

}  // namespace korval
