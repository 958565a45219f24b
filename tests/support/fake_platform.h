#pragma once
// The whole fake machine for a test: one line builds a fresh world, platform() hands it to the
// code under test as the real program hands over the POSIX one.
#include "platform/platform.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_console.h"
#include "tests/support/fake_event_wait.h"
#include "tests/support/fake_memory.h"
#include "tests/support/fake_signals.h"
#include "tests/support/fake_speaker.h"

namespace korval {

struct FakePlatform {
  FakePlatform() {
    events.AddSource([this] { return signals.ShutdownRequested(); });
  }
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  Platform platform() { return Platform{console, clock, speaker, memory, signals, events}; }

  FakeClock clock;
  FakeConsole console{clock};
  FakeSpeaker speaker{clock};
  FakeMemory memory;
  FakeSignals signals;
  FakeEventWait events{clock, console};
};

}  // namespace korval
