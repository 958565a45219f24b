#pragma once
// Signals on POSIX: SIGINT, SIGQUIT and SIGTSTP ignored while the program runs (Ctrl-C,
// Ctrl-backslash and Ctrl-Z change nothing), SIGTERM and SIGHUP ask for the orderly shutdown and wake the event
// wait, crash signals give the terminal back before the process dies.
#include <memory>

#include "platform/signals.h"

namespace korval {

class PosixSignals : public Signals {
 public:
  PosixSignals();   // installs the shutdown, resize and crash handlers
  ~PosixSignals() override;  // puts every handler back
  PosixSignals(const PosixSignals&) = delete;
  PosixSignals& operator=(const PosixSignals&) = delete;

  void IgnoreInteractive() override;
  void RestoreInteractive() override;
  bool ShutdownRequested() override;
  // The terminal went away (input closed): the same orderly shutdown as SIGHUP.
  void RequestShutdown();

 private:
  struct SavedActions;
  std::unique_ptr<SavedActions> saved_;
};

}  // namespace korval
