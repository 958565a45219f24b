// KORVAL: the DX cluster terminal. Everything is built and run from StartUp.
#include "app/startup.h"
#include "platform/link/tnc_devices.h"
#include "platform/posix_platform.h"

int main() {
  auto machine = korval::MakePosixPlatform();
  korval::Platform platform = machine->platform();
  korval::EventWait& events = platform.events;
  return korval::StartUp(platform, ".", [&events](int port) { return korval::MakeTncDevice(port, events); });
}
