#pragma once
// The real devices behind the TNC ports: COM1-COM4 on the serial devices named by KORVAL_COM1 ...
// KORVAL_COM4 (default /dev/ttyS0 ... /dev/ttyS3), port 5 the network TNC whose default node
// is KORVAL_TFX (host:port; unset means the TNC is not resident).
#include <memory>
#include <string>

#include "platform/platform.h"
#include "tnc/tnc_device.h"

namespace korval {

// The device path of COM1-COM4 as the environment names it.
std::string SerialDevicePath(int port);

// nullptr for a port outside 1-5.
std::unique_ptr<TncDevice> MakeTncDevice(int port, EventWait& events);

}  // namespace korval
