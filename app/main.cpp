// KORVAL: the DX cluster terminal. Everything is built and run from StartUp.
#include <unistd.h>

#include <cstdio>

#include "app/startup.h"
#include "posix/link/tnc_devices.h"
#include "posix/posix_platform.h"
#include "posix/printer/posix_printer.h"

namespace {

constexpr int kExitStopped = 1;

// A full-screen program painted into a pipe or a file helps nobody, and its keys could never come.
bool OnATerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

}  // namespace

int main() {
  if (!OnATerminal()) {
    std::printf("*** KORVAL needs a terminal: its standard input and output must be one...program aborted\n");
    return kExitStopped;
  }
  auto machine = korval::MakePosixPlatform();
  korval::Platform platform = machine->platform();
  korval::EventWait& events = platform.events;
  korval::PosixPrinter printer(korval::PosixPrinter::TargetFromEnvironment());
  korval::Devices devices{[&events](int port) { return korval::MakeTncDevice(port, events); }, printer};
  return korval::StartUp(platform, ".", std::move(devices));
}
