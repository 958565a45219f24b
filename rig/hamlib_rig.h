#pragma once
// The rig on Hamlib. Every Hamlib call runs on the rig's own thread: the main loop only queues a
// tune request and reads the last known state, so a radio that is off, a serial port that waits
// for its timeouts or a rigctld that hangs never holds the program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/settings.h"
#include "rig/rig.h"

namespace korval {

struct HamlibRigSetup {
  uint32_t model = 0;  // Hamlib model number; 2 is a rigctld on the network
  std::string port;    // serial device or host:port; empty: the model's own default
  uint32_t speed = 0;  // serial speed; 0: the model's own
};

// How often the radio is asked, and how long it may take.
struct HamlibRigTiming {
  uint32_t pollMs = 300;    // the state follows a radio changed by hand within this and a call
  uint32_t retryMs = 3000;  // a radio that does not answer is tried again after this
  // A rigctld answers at once or not at all: its calls wait this long (Hamlib's own default for
  // the network is ten seconds, six times over). Serial models keep the timeouts of their makers.
  uint32_t networkTimeoutMs = 1000;
};

// The setup of the RIG, RIGPORT and RIGSPEED settings.
HamlibRigSetup RigSetupOf(const Settings& settings);

// Starts the rig's thread, which opens the radio and polls it. `changed` is called on that thread
// whenever the state changes or a fault waits to be taken (EventWait::Wake fits). Model 0 is no
// rig: the result is null. Never fails: a model Hamlib does not know, a port that cannot be
// opened and a radio that does not answer are faults of the rig, not of the program.
std::unique_ptr<Rig> OpenHamlibRig(const HamlibRigSetup& setup, std::function<void()> changed,
                                   HamlibRigTiming timing = {});

}  // namespace korval
