#include "posix/link/tnc_devices.h"

#include <cstdlib>

#include "posix/link/network_tnc.h"
#include "posix/link/termios_serial_line.h"
#include "tnc/serial_tnc.h"
#include "tnc/tnc_link.h"

namespace korval {

namespace {
constexpr int kSerialPortCount = 4;
}

std::string SerialDevicePath(int port) {
  const std::string variable = "KORVAL_COM" + std::to_string(port);
  if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0') return path;
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<TncDevice> MakeTncDevice(int port, EventWait& events) {
  if (port >= kFirstPort && port <= kSerialPortCount) {
    return std::make_unique<SerialTnc>(std::make_unique<TermiosSerialLine>(SerialDevicePath(port)), events);
  }
  if (port == kNetworkTncPort) {
    const char* node = std::getenv("KORVAL_TFX");
    return std::make_unique<NetworkTnc>(node != nullptr ? node : "", events);
  }
  return nullptr;
}

}  // namespace korval
