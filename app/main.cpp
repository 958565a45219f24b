// KORVAL: the DX cluster terminal. Everything is built and run from StartUp.
#include "app/startup.h"
#include "posix/link/tnc_devices.h"
#include "posix/posix_platform.h"
#include "posix/printer/posix_printer.h"
#include "posix/posix_shell.h"

int main() {
  auto machine = korval::MakePosixPlatform();
  korval::Platform platform = machine->platform();
  korval::EventWait& events = platform.events;
  korval::PosixPrinter printer(korval::PosixPrinter::TargetFromEnvironment());
  korval::PosixShell shell;
  korval::Devices devices{[&events](int port) { return korval::MakeTncDevice(port, events); }, printer, &shell};
  return korval::StartUp(platform, ".", std::move(devices));
}
