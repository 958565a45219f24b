// KORVAL: the DX cluster terminal. Everything is built and run from StartUp.
#include "app/startup.h"
#include "posix/link/tnc_devices.h"
#include "posix/posix_platform.h"
#include "posix/printer/posix_printer.h"
#include "posix/threaded_alarm_queue.h"

int main() {
  auto machine = korval::MakePosixPlatform();
  korval::Platform platform = machine->platform();
  korval::EventWait& events = platform.events;
  korval::PosixPrinter printer(korval::PosixPrinter::TargetFromEnvironment());
  korval::ThreadedAlarmQueue alarms(platform.speaker, platform.clock);
  korval::Devices devices{[&events](int port) { return korval::MakeTncDevice(port, events); }, printer, &alarms};
  return korval::StartUp(platform, ".", std::move(devices));
}
