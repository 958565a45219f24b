/*
 * Joins the POSIX parts: one clock shared by event wait, console and speaker, console input
 * feeding the wait, and a console callback that requests shutdown.
 */
#include "posix/posix_platform.h"

#include <cstdlib>

namespace korval {

PosixPlatform::PosixPlatform()
    : events_(clock_),
      console_(clock_, [this] { signals_.RequestShutdown(); }),
      speaker_(clock_, ParseSoundSetting(std::getenv("KORVAL_SOUND"))),
      memory_(std::getenv("KORVAL_MEMORY")) {
  events_.SetInputSource(&console_);
}

PosixPlatform::~PosixPlatform() {
  console_.Stop();
  signals_.RestoreInteractive();
}

std::unique_ptr<PosixPlatform> MakePosixPlatform() { return std::make_unique<PosixPlatform>(); }

}  // namespace korval
