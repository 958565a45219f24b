// KORVAL: the DX cluster terminal. Everything is built and run from StartUp.
#include "app/startup.h"
#include "platform/posix_platform.h"

int main() {
  auto machine = korval::MakePosixPlatform();
  korval::Platform platform = machine->platform();
  return korval::StartUp(platform, ".");
}
