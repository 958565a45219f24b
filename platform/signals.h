#pragma once
// Process signals: Ctrl-C, Ctrl-\ and Ctrl-Z do nothing while the program runs (the PC's
// Ctrl-Break rule); SIGTERM and SIGHUP ask for the orderly shutdown.
namespace korval {

class Signals {
 public:
  virtual ~Signals() = default;
  virtual void IgnoreInteractive() = 0;    // remembers the previous handlers
  virtual void RestoreInteractive() = 0;   // puts them back
  virtual bool ShutdownRequested() = 0;    // SIGTERM or SIGHUP arrived
};

}  // namespace korval
