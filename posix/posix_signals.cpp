/*
 * Ignores the keyboard's signals on request and later puts back the actions found before, while
 * handler installation and shutdown requests are passed on to process_signals.
 */
#include "posix/posix_signals.h"

#include <signal.h>

#include <array>

#include "posix/process_signals.h"

namespace korval {

namespace {
constexpr std::array<int, 3> kInteractiveSignals = {SIGINT, SIGQUIT, SIGTSTP};
}

struct PosixSignals::SavedActions {
  bool ignoring = false;
  std::array<struct sigaction, kInteractiveSignals.size()> previous{};
};

PosixSignals::PosixSignals() : saved_(std::make_unique<SavedActions>()) { process_signals::InstallHandlers(); }

PosixSignals::~PosixSignals() {
  RestoreInteractive();
  process_signals::RemoveHandlers();
}

void PosixSignals::IgnoreInteractive() {
  // A second pass would save SIG_IGN as the previous action, and the restore would then leave the
  // signals ignored.
  if (saved_->ignoring) return;
  struct sigaction ignore{};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  for (std::size_t i = 0; i < kInteractiveSignals.size(); ++i) {
    sigaction(kInteractiveSignals[i], &ignore, &saved_->previous[i]);
  }
  saved_->ignoring = true;
}

void PosixSignals::RestoreInteractive() {
  // Only the first restore acts: PosixPlatform's destructor calls this, and this class's own
  // destructor then calls it again.
  if (!saved_->ignoring) return;
  for (std::size_t i = 0; i < kInteractiveSignals.size(); ++i) {
    sigaction(kInteractiveSignals[i], &saved_->previous[i], nullptr);
  }
  saved_->ignoring = false;
}

bool PosixSignals::ShutdownRequested() { return process_signals::ShutdownRequested(); }

void PosixSignals::RequestShutdown() { process_signals::RequestShutdown(); }

}  // namespace korval
