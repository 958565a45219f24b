#pragma once
// Signals for tests: a test asks for the shutdown that SIGTERM or SIGHUP would ask for.
#include "platform/signals.h"

namespace korval {

class FakeSignals : public Signals {
 public:
  void IgnoreInteractive() override { ignoring_ = true; }
  void RestoreInteractive() override { ignoring_ = false; }
  bool ShutdownRequested() override { return shutdown_; }

  void RequestShutdown() { shutdown_ = true; }
  bool IgnoringInteractive() const { return ignoring_; }

 private:
  bool ignoring_ = false;
  bool shutdown_ = false;
};

}  // namespace korval
