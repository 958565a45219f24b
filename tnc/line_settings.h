#pragma once
// The line settings a link is opened with, as KORVAL.CFG gives them.
#include <cstdint>

#include "platform/ascii.h"

namespace korval {

constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;
constexpr uint8_t kCan = 24;  // Ctrl-X: the TNC drops its pending line

struct LineSettings {
  int speed = 9600;       // bit/s
  int dataBits = 8;       // 5-8
  char parity = 'K';      // 'K' none, 'U' odd, 'G' even
  int stopBits = 1;       // 1 or 2
  char handshake = 'K';   // 'K' none, 'H' RTS/CTS+DSR, 'S' XON/XOFF
};

}  // namespace korval
