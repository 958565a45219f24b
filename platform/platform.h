#pragma once
// Everything the program takes from the machine, passed by reference from the composition root.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/signals.h"
#include "platform/speaker.h"

namespace korval {

class EventWait {
 public:
  virtual ~EventWait() = default;
  // Blocks until console input is pending, Wake() was called, or timeoutMs passed (-1: no limit).
  virtual void WaitForActivity(int timeoutMs) = 0;
  // Thread-safe: background readers call this when they stored received bytes.
  virtual void Wake() = 0;
};

struct Platform {
  Console& console;
  Clock& clock;
  Speaker& speaker;
  Memory& memory;
  Signals& signals;
  EventWait& events;
};

}  // namespace korval
