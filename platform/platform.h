#pragma once
// Everything the program takes from the machine, passed by reference from the composition root.
#include <cstdint>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/signals.h"
#include "platform/speaker.h"

namespace korval {

// A descriptor the waiting thread serves itself while it waits: bytes that would otherwise come
// through a thread of their own, which costs both threads a wake-up for every line received.
class WaitWatch {
 public:
  virtual ~WaitWatch() = default;
  // On the waiting thread, before its wait: the descriptor and the poll events to watch, or -1.
  // `identity` changes whenever the descriptor is a new one, though its number may be an old one's
  // (a reconnect): a wait that keeps descriptors registered between its waits registers it again.
  virtual int WatchBegins(short& events, uint64_t& identity) = 0;
  // On the waiting thread, after that wait: what poll told of the descriptor (0: not ready).
  virtual void WatchEnds(short revents) = 0;
};

class EventWait {
 public:
  virtual ~EventWait() = default;
  // One watch at a time, set and taken away (nullptr) by the waiting thread. False: this wait
  // serves none, and the owner keeps reading on its own thread.
  virtual bool SetWatch(WaitWatch*) { return false; }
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
