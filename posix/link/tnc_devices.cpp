/*
 * Chooses the device behind a TNC port number and reads its settings from the environment.
 * MakeTncDevice wraps a TermiosSerialLine in a SerialTnc for the serial ports and builds a
 * NetworkTnc for the network port, reading the variables anew at each call.
 */
#include "posix/link/tnc_devices.h"

#include <cstdlib>

#include "posix/link/network_tnc.h"
#include "posix/link/termios_serial_line.h"
#include "tnc/serial_tnc.h"
#include "tnc/tnc_link.h"

namespace korval {

namespace {
constexpr int kSerialPortCount = 4;
constexpr long kMaxTrialSeconds = 24L * 60 * 60;
constexpr int kMsPerSecond = 1000;

// Milliseconds of a whole number of seconds, or `fallbackMs` when the text is not one.
int SecondsSetting(const char* text, int fallbackMs) {
  if (text == nullptr || *text == '\0') return fallbackMs;
  long seconds = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    // Signs, spaces and decimal points are refused too, so "-5", " 7" and "2.5" all give the
    // fallback.
    if (*c < '0' || *c > '9') return fallbackMs;
    seconds = seconds * 10 + (*c - '0');
    // Checked after each digit, so seconds cannot overflow however long the text is. The largest
    // value, 86400, becomes 86,400,000 ms, which fits an int.
    if (seconds > kMaxTrialSeconds) return fallbackMs;
  }
  return seconds < 1 ? fallbackMs : static_cast<int>(seconds) * kMsPerSecond;
}
}  // namespace

NetworkTncOptions NetworkTncOptionsFrom(const char* quietSeconds, const char* answerSeconds) {
  NetworkTncOptions options;
  options.keepAliveSilenceMs = SecondsSetting(quietSeconds, options.keepAliveSilenceMs);
  options.keepAliveAnswerMs = SecondsSetting(answerSeconds, options.keepAliveAnswerMs);
  return options;
}

std::string SerialDevicePath(int port) {
  const std::string variable = "KORVAL_COM" + std::to_string(port);
  if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0') return path;
  // Ports count from 1 and the ttyS devices from 0, so port 1 is /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<TncDevice> MakeTncDevice(int port, EventWait& events) {
  if (port >= kFirstPort && port <= kSerialPortCount) {
    return std::make_unique<SerialTnc>(std::make_unique<TermiosSerialLine>(SerialDevicePath(port)), events);
  }
  if (port == kNetworkTncPort) {
    const char* node = std::getenv("KORVAL_TFX");
    return std::make_unique<NetworkTnc>(
        node != nullptr ? node : "", events,
        NetworkTncOptionsFrom(std::getenv("KORVAL_LINK_QUIET_SECONDS"), std::getenv("KORVAL_LINK_ANSWER_SECONDS")));
  }
  return nullptr;
}

}  // namespace korval
